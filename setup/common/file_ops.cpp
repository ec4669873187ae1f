/*
 * Creates folders, installs files and removes files or whole trees, with failure reported as
 * false. Both install functions write through SafeWriteFile and turn its SException into that
 * result. RemoveTreeAt opens the top folder and RemoveInside empties it recursively, naming
 * entries relative to open descriptors instead of by full path.
 */
#include "setup/common/file_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "store/safe_write.h"
#include "text/errors.h"
#include "text/file_bytes.h"

namespace vellumite::setup {

namespace {

// Takes over dirFd and closes it on every return. A failed entry does not stop the loop: the rest
// is still removed and the result is false.
bool RemoveInside(int dirFd) {
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    ::close(dirFd);
    return false;
  }
  // The names are collected first, because deleting entries while readdir walks the folder could
  // make it miss some.
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  bool ok = true;
  for (const std::string& name : names) {
    struct stat info {};
    // Looks at the link itself, so a link to a folder is unlinked below like a file.
    if (::fstatat(dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
      continue;
    }
    if (S_ISDIR(info.st_mode)) {
      // O_NOFOLLOW makes the open fail if the entry has become a link since the check above.
      const int child = ::openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child < 0 || !RemoveInside(child)) ok = false;
      if (::unlinkat(dirfd(dir), name.c_str(), AT_REMOVEDIR) != 0) ok = false;
    } else if (::unlinkat(dirfd(dir), name.c_str(), 0) != 0) {
      ok = false;
    }
  }
  ::closedir(dir);
  return ok;
}

}  // namespace

bool IsRealDirectory(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool MakeDirectories(const std::string& dir) {
  // The search starts at 1 to pass over a leading slash: "/a/b/" tries "/a", "/a/b" and "/a/b/".
  for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    const std::string part = dir.substr(0, slash);
    // EEXIST is also what a plain file at this place gives; a later mkdir or the final check then
    // fails.
    if (!part.empty() && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  // lstat follows a link when the path ends in a slash, so trailing slashes must go before the
  // check.
  std::string last = dir;
  while (last.size() > 1 && last.back() == '/') last.pop_back();
  // Parents may be links (/home is one on some systems); the folder itself
  // must be real, so nothing is installed through a planted link.
  return IsRealDirectory(last);
}

bool InstallFile(const std::string& source, const std::string& target, unsigned mode) {
  try {
    // The source is read whole before the write starts, so a failed read leaves the target as it
    // was.
    SafeWriteFile(target, ReadFileBytes(source), mode);
    return true;
  } catch (const SException&) {
    return false;
  }
}

bool InstallText(std::string_view bytes, const std::string& target, unsigned mode) {
  try {
    SafeWriteFile(target, bytes, mode);
    return true;
  } catch (const SException&) {
    return false;
  }
}

bool RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return true;
  return errno == ENOENT;
}

bool DirectoryIsEmpty(int dirFd) {
  // A descriptor of its own, so the caller's position is left alone.
  const int own = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) return true;
  DIR* dir = ::fdopendir(own);
  if (!dir) {
    ::close(own);
    return true;
  }
  bool empty = true;
  while (dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      empty = false;
      break;
    }
  }
  ::closedir(dir);
  return empty;
}

bool RemoveTreeAt(int parentFd, const std::string& name) {
  // Fails for a link, a plain file or a missing name, and the result is then false. RemoveInside
  // closes this descriptor.
  const int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool inside = RemoveInside(fd);
  return ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0 && inside;
}

}  // namespace vellumite::setup
