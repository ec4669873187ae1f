/*
 * Loads stored files as checked runs of 16-bit units, and decodes or builds the fields in them.
 * ReadStoredFile yields units whose header has passed; UnitReader walks them with one position
 * that only moves forward, and UnitWriter appends the same encodings in memory. Fields carry no
 * tags, so they must be read in the order they were written. The reader keeps only a view, so the
 * units must outlive it.
 */
#include "store/stored_file.h"

#include <sys/stat.h>

#include <bit>
#include <cstdint>
#include <cstring>

#include "text/errors.h"
#include "text/file_bytes.h"

namespace vellumite {

size_t FileUnits(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) RaiseFileError(kErrorFileOpen, path);
  return static_cast<size_t>(status.st_size) / 2;
}

std::u16string ReadWholeFile(const std::string& path) { return ReadWholeFile(path, SIZE_MAX / 2); }

std::u16string ReadWholeFile(const std::string& path, size_t maxUnits) {
  // One byte more than the units: an odd last byte is dropped as before.
  std::u16string units = ReadFileUnits(path, maxUnits > SIZE_MAX / 2 - 1 ? SIZE_MAX : maxUnits * 2 + 1);
  // Files are little-endian: on a big-endian machine the bytes 46 00 load as 0x4600 and are
  // swapped to 0x0046, 'F'.
  if constexpr (std::endian::native != std::endian::little) {
    for (char16_t& unit : units) unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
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

std::u16string ReadStoredFile(const std::string& path) { return ReadStoredFile(path, SIZE_MAX / 2); }

std::u16string ReadStoredFile(const std::string& path, size_t maxUnits) {
  // Recovery comes first, so the size and header checks see the file it leaves behind.
  RecoverStoredFile(path);
  if (FileUnits(path) < kHeaderUnits) RaiseFileError(kErrorFileFormat, path);
  std::u16string units = ReadWholeFile(path, maxUnits);
  CheckHeader(units, path);
  return units;
}

bool StoredFileExists(const std::string& path) { return RecoverStoredFile(path); }

UnitReader::UnitReader(std::u16string_view units, std::string path, size_t position)
    : units_(units), path_(std::move(path)), position_(position) {
  // Keeps position_ within the units; past the end, the unsigned subtraction in Remaining would
  // wrap to a huge count.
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
  // The units 0x0001, 0x0002 give 0x00010002, or 65538.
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
  // Compared with what remains, because position_ + count could overflow and pass.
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

namespace {

// The length of `text` up to its first 0 unit. Indexes of many thousand
// entries are built from texts that hold none, so four units are tested at
// a time.
size_t LengthBeforeZero(std::u16string_view text) {
  const char16_t* units = text.data();
  size_t i = 0;
  for (; i + 4 <= text.size(); i += 4) {
    uint64_t word;
    std::memcpy(&word, units + i, sizeof word);
    // Subtracting 1 turns a 0 unit into 0xFFFF, setting its top bit; "& ~word" discards units
    // whose top bit was already set. A borrow can wrongly flag a neighbour, but only when a real 0
    // lies below it, so the result is nonzero exactly when one of the four units is 0.
    if (((word - 0x0001000100010001ULL) & ~word & 0x8000800080008000ULL) != 0) break;
  }
  // Finds the exact place within the block that stopped the loop above, or tests the last one to
  // three units.
  for (; i < text.size(); ++i) {
    if (units[i] == 0) return i;
  }
  return text.size();
}

}  // namespace

void UnitWriter::Text(std::u16string_view text) {
  // A text never holds its own terminator: a 0 inside would end it early and
  // shift every field after it, so the text is cut there.
  units_.append(text.data(), LengthBeforeZero(text));
  units_.push_back(u'\0');
}

void UnitWriter::Text(const std::optional<std::u16string>& text) {
  if (text) {
    Text(std::u16string_view(*text));
  } else {
    // An absent text and an empty one are written alike, so a reader gets "" for both.
    units_.push_back(u'\0');
  }
}

}  // namespace vellumite
