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
#include <memory>
#include <string>
#include <utility>

#include "store/stored_file.h"
#include "text/errors.h"
#include "text/file_bytes.h"
#include "text/file_descriptor.h"

namespace vellumite {
namespace {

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

bool Exists(const std::string& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0;
}

}  // namespace

std::string TemporaryName(const std::string& path) { return path + "t"; }
std::string BackupName(const std::string& path) { return path + "p"; }

bool SafeWrite(const std::string& path, std::u16string_view units) {
  const std::string temporary = TemporaryName(path);
  std::string swapped;
  const std::string_view bytes = LittleEndianBytes(units, swapped);

  int fd = SafeWriteStepFails(SafeWriteStep::Open, path)
               ? -1
               : ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) RaiseFileError(kErrorFileOpen, path);
  // A temporary file left by an earlier run keeps its mode through O_TRUNC.
  size_t done = 0, started = 0;
  bool written = ::fchmod(fd, 0600) == 0 && WriteInPieces(fd, bytes, path, done, started);
  // Without the sync the rename could reach the disk before the data does,
  // and a power loss would leave an empty file under the target name.
  written = written && !SafeWriteStepFails(SafeWriteStep::Sync, path) && ::fsync(fd) == 0;
  if (::close(fd) != 0) written = false;
  if (!written) {
    ::unlink(temporary.c_str());
    RaiseFileError(kErrorFileWrite, path);
  }

  // POSIX rename replaces the target atomically: there is no moment without a
  // complete file under its name.
  if (SafeWriteStepFails(SafeWriteStep::Rename, path) || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // A backup left by an interrupted write of an earlier run is stale now.
  const std::string backup = BackupName(path);
  if (Exists(backup)) std::remove(backup.c_str());
  return SyncDirectoryOf(path);
}

bool PatchUnitsInPlace(const std::string& path, size_t fileUnits, std::span<const UnitPatch> patches) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat status;
  bool written = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                 static_cast<uint64_t>(status.st_size) == uint64_t{fileUnits} * 2;
  for (size_t i = 0; written && i < patches.size(); ++i) {
    const UnitPatch& patch = patches[i];
    if (patch.position >= fileUnits || SafeWriteStepFails(SafeWriteStep::PatchWrite, path)) {
      written = false;
      break;
    }
    const char bytes[2] = {static_cast<char>(patch.unit & 0xFF), static_cast<char>(patch.unit >> 8)};
    written = WriteAllAt(fd, bytes, 2, static_cast<off_t>(patch.position * 2));
  }
  // The size is unchanged, so syncing the data is enough to make the units
  // durable; the time stamps may follow later.
  written = written && !SafeWriteStepFails(SafeWriteStep::PatchSync, path) && ::fdatasync(fd) == 0;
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
                 !SafeWriteStepFails(SafeWriteStep::AppendWrite, path) &&
                 WriteAllAt(fd, bytes.data(), bytes.size(), static_cast<off_t>(fileUnits * 2)) &&
                 !SafeWriteStepFails(SafeWriteStep::PatchSync, path) && ::fdatasync(fd) == 0;
  if (::close(fd) != 0) written = false;
  return written && PatchUnitsInPlace(path, fileUnits + units.size(), patches);
}

void WriteNewFileUnsynced(const std::string& path, std::u16string_view units) {
  const int fd = SafeWriteStepFails(SafeWriteStep::Open, path)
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
    SyncDirectoryOf(path);
    return true;
  }
  return false;
}

}  // namespace vellumite