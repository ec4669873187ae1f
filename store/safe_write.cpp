#include "store/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "store/stored_file.h"
#include "text/errors.h"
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

bool WriteInPieces(int fd, std::string_view bytes, const std::string& path) {
  size_t done = 0;
  size_t started = 0;  // bytes whose writeback has been started
  while (done < bytes.size()) {
    if (Injected(SafeWriteStep::Write, path)) return false;
    const size_t piece = std::min(bytes.size() - done, kWritebackPiece);
    if (!WriteAll(fd, bytes.data() + done, piece)) return false;
    done += piece;
    if (done - started >= kWritebackPiece) {
      StartWriteback(fd, started, done - started);
      started = done;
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
  bool written = ::fchmod(fd, 0600) == 0 && WriteInPieces(fd, bytes, path);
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
  // mkostemp creates the file with O_EXCL and mode 0600 under a name no one
  // can guess beforehand; the short name leaves room for any target name.
  std::string temporary = DirectoryOf(path) + "/.vellumite-XXXXXX";
  const int fd = Injected(SafeWriteStep::Open, path) ? -1 : ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) RaiseFileError(kErrorFileCreate, path);
  bool written = (mode == 0600 || ::fchmod(fd, mode) == 0) && WriteInPieces(fd, bytes, path) &&
                 !Injected(SafeWriteStep::Sync, path) && ::fsync(fd) == 0;
  if (::close(fd) != 0) written = false;
  written =
      written && !Injected(SafeWriteStep::Rename, path) && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!written) {
    ::unlink(temporary.c_str());
    RaiseFileError(kErrorFileWrite, path);
  }
  if (!SyncDirectory(path)) RaiseFileError(kErrorFileWrite, path);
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
  bool written = WriteInPieces(fd, LittleEndianBytes(units, swapped), path);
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

bool RecoverStoredFile(const std::string& path) {
  if (Exists(path)) return true;
  for (const std::string& candidate : {TemporaryName(path), BackupName(path)}) {
    struct stat status;
    if (::lstat(candidate.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    std::u16string units;
    try {
      units = ReadWholeFile(candidate);
    } catch (const SExceptionIO&) {
      continue;  // an unreadable copy is no copy: try the next one
    }
    if (!HeaderAccepted(units)) continue;
    if (::rename(candidate.c_str(), path.c_str()) != 0) RaiseFileError(kErrorFileOpen, path);
    SyncDirectory(path);
    return true;
  }
  return false;
}

}  // namespace vellumite
