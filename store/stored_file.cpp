#include "store/stored_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <new>

#include "text/errors.h"

namespace vellumite {

size_t FileUnits(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) RaiseFileError(kErrorFileOpen, path);
  return static_cast<size_t>(status.st_size) / 2;
}

std::u16string ReadWholeFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) RaiseFileError(kErrorFileOpen, path);
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    RaiseFileError(kErrorFileRead, path);
  }
  std::string bytes;
  try {
    bytes.resize(static_cast<size_t>(status.st_size));
  } catch (const std::bad_alloc&) {
    ::close(fd);
    RaiseMemoryError();
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      RaiseFileError(kErrorFileRead, path);
    }
    if (got == 0) break;  // the file shrank meanwhile: keep what was there
    done += static_cast<size_t>(got);
  }
  ::close(fd);

  std::u16string units(done / 2, u'\0');
  if constexpr (std::endian::native == std::endian::little) {
    if (!units.empty()) std::memcpy(units.data(), bytes.data(), units.size() * 2);
  } else {
    for (size_t i = 0; i < units.size(); ++i) {
      units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
  }
  return units;
}

bool HeaderAccepted(std::u16string_view units) {
  if (units.size() < kHeaderUnits || units[0] != kSignature0 || units[1] != kSignature1) return false;
  return (units[2] == kMajorVersion && units[3] == kMinorVersion) || units[2] == 0;
}

void CheckHeader(std::u16string_view units, const std::string& path) {
  if (!HeaderAccepted(units)) RaiseFileError(kErrorFileFormat, path);
}

std::u16string ReadStoredFile(const std::string& path) {
  RecoverStoredFile(path);
  if (FileUnits(path) < kHeaderUnits) RaiseFileError(kErrorFileFormat, path);
  std::u16string units = ReadWholeFile(path);
  CheckHeader(units, path);
  return units;
}

bool StoredFileExists(const std::string& path) { return RecoverStoredFile(path); }

UnitReader::UnitReader(std::u16string_view units, std::string path, size_t position)
    : units_(units), path_(std::move(path)), position_(position) {
  if (position_ > units_.size()) Fail();
}

void UnitReader::Fail() const { RaiseFileError(kErrorFileFormat, path_); }

char16_t UnitReader::Unit() {
  if (position_ >= units_.size()) Fail();
  return units_[position_++];
}

uint32_t UnitReader::Number32() {
  if (Remaining() < 2) Fail();
  uint32_t high = units_[position_];
  uint32_t low = units_[position_ + 1];
  position_ += 2;
  return (high << 16) | low;
}

bool UnitReader::Flag() { return Unit() == 1; }

std::u16string UnitReader::Text() {
  size_t end = units_.find(u'\0', position_);
  if (end == std::u16string_view::npos) Fail();
  std::u16string text(units_.substr(position_, end - position_));
  position_ = end + 1;
  return text;
}

bool UnitReader::TryText(std::u16string& text) {
  size_t end = units_.find(u'\0', position_);
  if (end == std::u16string_view::npos) return false;
  text.assign(units_.substr(position_, end - position_));
  position_ = end + 1;
  return true;
}

void UnitReader::SkipText() {
  size_t end = units_.find(u'\0', position_);
  if (end == std::u16string_view::npos) Fail();
  position_ = end + 1;
}

std::u16string_view UnitReader::Rest() {
  std::u16string_view rest = units_.substr(position_);
  position_ = units_.size();
  return rest;
}

void UnitReader::Skip(size_t count) {
  if (count > Remaining()) Fail();
  position_ += count;
}

void UnitWriter::Header() {
  units_.push_back(kSignature0);
  units_.push_back(kSignature1);
  units_.push_back(kMajorVersion);
  units_.push_back(kMinorVersion);
}

void UnitWriter::Number32(uint32_t number) {
  units_.push_back(static_cast<char16_t>(number >> 16));
  units_.push_back(static_cast<char16_t>(number & 0xFFFF));
}

void UnitWriter::Text(std::u16string_view text) {
  // A text never holds its own terminator: a 0 inside would end it early and
  // shift every field after it, so the text is cut there.
  size_t zero = text.find(u'\0');
  units_.append(text.substr(0, zero));
  units_.push_back(u'\0');
}

void UnitWriter::Text(const std::optional<std::u16string>& text) {
  if (text) {
    Text(std::u16string_view(*text));
  } else {
    units_.push_back(u'\0');
  }
}

}  // namespace vellumite
