#include "text/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <utility>

#include "text/errors.h"
#include "text/file_descriptor.h"

namespace vellumite {
namespace {

SafeWriteFailureHook& FailureHook() {
  static SafeWriteFailureHook hook;
  return hook;
}

// Large files are written in pieces, and the writeback of each piece is
// started at once: the disk then works while the rest is still being copied,
// and the closing fsync waits only for the last piece. Starting the writeback
// is a hint whose failure changes nothing; the fsync still decides.
constexpr size_t kWritebackPiece = size_t{1} << 20;

void StartWriteback(int fd, size_t from, size_t count) {
#ifdef __linux__
  ::sync_file_range(fd, static_cast<off_t>(from), static_cast<off_t>(count), SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
  (void)from;
  (void)count;
#endif
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The name of a safe write's temporary file: this prefix and six characters.
constexpr const char* kTemporaryPrefix = ".vellumite-";

bool FlockRetried(int fd, int operation) {
  int result;
  do {
    result = ::flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

}  // namespace

SafeWriteFailureHook SetSafeWriteFailureHook(SafeWriteFailureHook hook) {
  SafeWriteFailureHook previous = std::move(FailureHook());
  FailureHook() = std::move(hook);
  return previous;
}

bool SafeWriteStepFails(SafeWriteStep step, const std::string& path) {
  const SafeWriteFailureHook& hook = FailureHook();
  if (hook && hook(step, path)) {
    errno = step == SafeWriteStep::Write ? ENOSPC : EIO;
    return true;
  }
  return false;
}

bool WriteInPieces(int fd, std::string_view bytes, const std::string& path, size_t& written,
                   size_t& started) {
  while (!bytes.empty()) {
    if (SafeWriteStepFails(SafeWriteStep::Write, path)) return false;
    const size_t piece = std::min(bytes.size(), kWritebackPiece);
    if (!WriteAll(fd, bytes.data(), piece)) return false;
    bytes.remove_prefix(piece);
    written += piece;
    if (written - started >= kWritebackPiece) {
      StartWriteback(fd, started, written - started);
      started = written;
    }
  }
  return true;
}

bool SyncDirectoryOf(const std::string& path) {
  if (SafeWriteStepFails(SafeWriteStep::SyncDirectory, path)) return false;
  int fd = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

bool SyncFile(const std::string& path) {
  if (SafeWriteStepFails(SafeWriteStep::Sync, path)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  bool synced = ::fsync(fd) == 0;
  if (::close(fd) != 0) synced = false;
  return synced;
}

bool SyncFiles(const std::vector<std::string>& paths) {
  // Each file on its own: a sync of the whole file system would also wait
  // for everything else written on it meanwhile.
  for (const std::string& path : paths)
    if (!SyncFile(path)) return false;
  return true;
}

void SafeWriteFile(const std::string& path, std::string_view bytes, unsigned mode) {
  SafeFileWriter writer(path, mode);
  writer.Write(bytes);
  writer.Commit();
}

SafeFileWriter::SafeFileWriter(std::string path, unsigned mode, const std::string& temporaryFolder)
    : path_(std::move(path)) {
  const std::string folder = temporaryFolder.empty() ? DirectoryOf(path_) : temporaryFolder;
  // mkostemp creates the file with O_EXCL and mode 0600 under a name no one
  // can guess beforehand; the short name leaves room for any target name.
  // The lock is taken after the creation: a sweep of an other process may
  // have removed the file in between, and then a new one is made.
  for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
    temporary_ = folder + "/" + kTemporaryPrefix + "XXXXXX";
    const int fd =
        SafeWriteStepFails(SafeWriteStep::Open, path_) ? -1 : ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd < 0) break;
    struct stat held, named;
    if (FlockRetried(fd, LOCK_EX) && ::fstat(fd, &held) == 0 && ::lstat(temporary_.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      fd_ = fd;
    } else {
      ::close(fd);
    }
  }
  if (fd_ < 0) RaiseFileError(kErrorFileCreate, path_);
  if (mode != 0600 && ::fchmod(fd_, mode) != 0) Fail();
}

SafeFileWriter::~SafeFileWriter() {
  if (fd_ < 0) return;
  ::unlink(temporary_.c_str());
  ::close(fd_);
}

void SafeFileWriter::Fail() {
  ::unlink(temporary_.c_str());
  ::close(fd_);
  fd_ = -1;
  RaiseFileError(kErrorFileWrite, path_);
}

void SafeFileWriter::Write(std::string_view bytes) {
  if (fd_ < 0) RaiseFileError(kErrorFileWrite, path_);
  if (!WriteInPieces(fd_, bytes, path_, written_, writebackStarted_)) Fail();
}

void SafeFileWriter::Commit() {
  if (fd_ < 0) RaiseFileError(kErrorFileWrite, path_);
  if (SafeWriteStepFails(SafeWriteStep::Sync, path_) || ::fsync(fd_) != 0) Fail();
  // Renamed while still locked: a sweep never takes the file for abandoned.
  if (SafeWriteStepFails(SafeWriteStep::Rename, path_) || ::rename(temporary_.c_str(), path_.c_str()) != 0)
    Fail();
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!closed || !SyncDirectoryOf(path_)) RaiseFileError(kErrorFileWrite, path_);
}

void RemoveAbandonedTemporaries(const std::string& path) {
  const std::string folder = DirectoryOf(path);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
  if (!dir) return;
  const std::string_view prefix = kTemporaryPrefix;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
    const int fd =
        ::openat(::dirfd(dir.get()), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held, named;
    // A writer holds its lock until its file is renamed or removed, so a file
    // whose lock is free belongs to nobody any more.
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(::dirfd(dir.get()), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino)
      ::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
    ::close(fd);
  }
}

}  // namespace vellumite
