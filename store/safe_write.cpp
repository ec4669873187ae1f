#include "store/safe_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "store/stored_file.h"
#include "text/errors.h"
#include "text/file_bytes.h"
#include "text/file_descriptor.h"

namespace vellumite {
namespace {

SafeWriteFailureHook& FailureHook() {
  static SafeWriteFailureHook hook;
  return hook;
}

// True when the test seam asks this step to fail; errno is set as a real
// failure would set it.
bool Injected(SafeWriteStep step, const std::string& path) {
  const SafeWriteFailureHook& hook = FailureHook();
  if (hook && hook(step, path)) {
    errno = step == SafeWriteStep::Write ? ENOSPC : EIO;
    return true;
  }
  return false;
}

// The units as little-endian bytes: on a little-endian machine the units'
// own memory, elsewhere a swapped copy kept in `swapped`.
std::string_view LittleEndianBytes(std::u16string_view units, std::string& swapped) {
  if constexpr (std::endian::native == std::endian::little) {
    return std::string_view(reinterpret_cast<const char*>(units.data()), units.size() * 2);
  } else {
    swapped.resize(units.size() * 2);
    for (size_t i = 0; i < units.size(); ++i) {
      swapped[2 * i] = static_cast<char>(units[i] & 0xFF);
      swapped[2 * i + 1] = static_cast<char>(units[i] >> 8);
    }
    return swapped;
  }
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

// Appends `bytes` in pieces at `written` bytes into the file, starting the
// writeback of each whole piece; `started` counts the bytes whose writeback
// was started.
bool WriteInPieces(int fd, std::string_view bytes, const std::string& path, size_t& written,
                   size_t& started) {
  while (!bytes.empty()) {
    if (Injected(SafeWriteStep::Write, path)) return false;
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

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool SyncDirectory(const std::string& path) {
  if (Injected(SafeWriteStep::SyncDirectory, path)) return false;
  int fd = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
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

bool Exists(const std::string& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0;
}

}  // namespace

std::string TemporaryName(const std::string& path) { return path + "t"; }
std::string BackupName(const std::string& path) { return path + "p"; }

SafeWriteFailureHook SetSafeWriteFailureHook(SafeWriteFailureHook hook) {
  SafeWriteFailureHook previous = std::move(FailureHook());
  FailureHook() = std::move(hook);
  return previous;
}

bool SafeWrite(const std::string& path, std::u16string_view units) {
  const std::string temporary = TemporaryName(path);
  std::string swapped;
  const std::string_view bytes = LittleEndianBytes(units, swapped);

  int fd = Injected(SafeWriteStep::Open, path)
               ? -1
               : ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) RaiseFileError(kErrorFileOpen, path);
  // A temporary file left by an earlier run keeps its mode through O_TRUNC.
  size_t done = 0, started = 0;
  bool written = ::fchmod(fd, 0600) == 0 && WriteInPieces(fd, bytes, path, done, started);
  // Without the sync the rename could reach the disk before the data does,
  // and a power loss would leave an empty file under the target name.
  written = written && !Injected(SafeWriteStep::Sync, path) && ::fsync(fd) == 0;
  if (::close(fd) != 0) written = false;
  if (!written) {
    ::unlink(temporary.c_str());
    RaiseFileError(kErrorFileWrite, path);
  }

  // POSIX rename replaces the target atomically: there is no moment without a
  // complete file under its name.
  if (Injected(SafeWriteStep::Rename, path) || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // A backup left by an interrupted write of an earlier run is stale now.
  const std::string backup = BackupName(path);
  if (Exists(backup)) std::remove(backup.c_str());
  return SyncDirectory(path);
}

void SafeWriteFile(const std::string& path, std::string_view bytes, unsigned mode) {
  SafeFileWriter writer(path, mode);
  writer.Write(bytes);
  writer.Commit();
}

SafeFileWriter::SafeFileWriter(std::string path, unsigned mode) : path_(std::move(path)) {
  // mkostemp creates the file with O_EXCL and mode 0600 under a name no one
  // can guess beforehand; the short name leaves room for any target name.
  // The lock is taken after the creation: a sweep of an other process may
  // have removed the file in between, and then a new one is made.
  for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
    temporary_ = DirectoryOf(path_) + "/" + kTemporaryPrefix + "XXXXXX";
    const int fd = Injected(SafeWriteStep::Open, path_) ? -1 : ::mkostemp(temporary_.data(), O_CLOEXEC);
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
  if (Injected(SafeWriteStep::Sync, path_) || ::fsync(fd_) != 0) Fail();
  // Renamed while still locked: a sweep never takes the file for abandoned.
  if (Injected(SafeWriteStep::Rename, path_) || ::rename(temporary_.c_str(), path_.c_str()) != 0) Fail();
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!closed || !SyncDirectory(path_)) RaiseFileError(kErrorFileWrite, path_);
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

bool PatchUnitsInPlace(const std::string& path, size_t fileUnits, std::span<const UnitPatch> patches) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat status;
  bool written = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                 static_cast<uint64_t>(status.st_size) == uint64_t{fileUnits} * 2;
  for (size_t i = 0; written && i < patches.size(); ++i) {
    const UnitPatch& patch = patches[i];
    if (patch.position >= fileUnits || Injected(SafeWriteStep::PatchWrite, path)) {
      written = false;
      break;
    }
    const char bytes[2] = {static_cast<char>(patch.unit & 0xFF), static_cast<char>(patch.unit >> 8)};
    written = WriteAllAt(fd, bytes, 2, static_cast<off_t>(patch.position * 2));
  }
  // The size is unchanged, so syncing the data is enough to make the units
  // durable; the time stamps may follow later.
  written = written && !Injected(SafeWriteStep::PatchSync, path) && ::fdatasync(fd) == 0;
  if (::close(fd) != 0) written = false;
  return written;
}

bool AppendUnitsInPlace(const std::string& path, size_t fileUnits, std::u16string_view units,
                        std::span<const UnitPatch> patches) {
  if (units.empty()) return PatchUnitsInPlace(path, fileUnits, patches);
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat status;
  std::string swapped;
  const std::string_view bytes = LittleEndianBytes(units, swapped);
  bool written = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                 static_cast<uint64_t>(status.st_size) == uint64_t{fileUnits} * 2 &&
                 !Injected(SafeWriteStep::AppendWrite, path) &&
                 WriteAllAt(fd, bytes.data(), bytes.size(), static_cast<off_t>(fileUnits * 2)) &&
                 !Injected(SafeWriteStep::PatchSync, path) && ::fdatasync(fd) == 0;
  if (::close(fd) != 0) written = false;
  return written && PatchUnitsInPlace(path, fileUnits + units.size(), patches);
}

void WriteNewFileUnsynced(const std::string& path, std::u16string_view units) {
  const int fd = Injected(SafeWriteStep::Open, path)
                     ? -1
                     : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) RaiseFileError(kErrorFileOpen, path);
  std::string swapped;
  size_t done = 0, started = 0;
  bool written = WriteInPieces(fd, LittleEndianBytes(units, swapped), path, done, started);
  if (::close(fd) != 0) written = false;
  if (!written) {
    ::unlink(path.c_str());
    RaiseFileError(kErrorFileWrite, path);
  }
}

bool SyncFile(const std::string& path) {
  if (Injected(SafeWriteStep::Sync, path)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  bool synced = ::fsync(fd) == 0;
  if (::close(fd) != 0) synced = false;
  return synced;
}

bool SyncDirectoryOf(const std::string& path) { return SyncDirectory(path); }

bool SyncFiles(const std::vector<std::string>& paths) {
  // Each file on its own: a sync of the whole file system would also wait
  // for everything else written on it meanwhile.
  for (const std::string& path : paths)
    if (!SyncFile(path)) return false;
  return true;
}

bool HoldsStoredHeader(const std::string& path) {
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  // Only the header is looked at: a copy may be large.
  std::u16string units(kHeaderUnits, u'\0');
  try {
    const FileDescriptor copy = OpenRegularFile(path);
    const ssize_t got = ReadFull(copy.Get(), units.data(), kHeaderUnits * 2);
    units.resize(got < 0 ? 0 : static_cast<size_t>(got) / 2);
  } catch (const SExceptionIO&) {
    return false;  // an unreadable copy is no copy
  }
  if constexpr (std::endian::native != std::endian::little) {
    for (char16_t& unit : units) unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
  }
  return HeaderAccepted(units);
}

bool RecoverStoredFile(const std::string& path) {
  if (Exists(path)) return true;
  for (const std::string& candidate : {TemporaryName(path), BackupName(path)}) {
    if (!HoldsStoredHeader(candidate)) continue;
    if (::rename(candidate.c_str(), path.c_str()) != 0) RaiseFileError(kErrorFileOpen, path);
    SyncDirectory(path);
    return true;
  }
  return false;
}

}  // namespace vellumite
