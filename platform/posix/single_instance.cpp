#include "platform/posix/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "text/file_descriptor.h"

namespace vellumite {

namespace {

bool PrivateDirectory(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & 077) == 0;
}

}  // namespace

InstanceLock AcquireInstanceLock(const std::string& directory) {
  if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return InstanceLock::Unavailable;
  // A directory someone else made (in /tmp, say) could hold a lock taken by
  // another user and keep this user's client from ever starting.
  if (!PrivateDirectory(directory)) return InstanceLock::Unavailable;
  std::string path = directory;
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path += "Vellumite-5D3C1B72.lock";
  // Opening an existing file this way changes nothing in it, not even its
  // times, so a second copy touches no file.
  const int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return InstanceLock::Unavailable;
  if (!LockExclusiveNoWait(fd)) {
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    return held ? InstanceLock::HeldByOther : InstanceLock::Unavailable;
  }
  // The descriptor stays open for the life of the process: that is the lock.
  return InstanceLock::Acquired;
}

std::string UserRuntimeDirectory() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
    if (PrivateDirectory(runtime)) return runtime;
  }
  return "/tmp/vellumite-" + std::to_string(geteuid());
}

}  // namespace vellumite
