#pragma once
// The conventions every stored file of the system shares: the whole file is a
// run of 16-bit little-endian units; units 0-1 are the signature "FP", units
// 2-3 the version (written as 1, 0); texts are UTF-16 ended by one 0 (an
// absent text is the single unit 0); 32-bit numbers take two units, the high
// half first; flags are units where exactly 1 means set.
//
// Readers go through UnitReader, which never reads past the end of the file:
// a fixed field beyond the end or a text without its 0 raises error 3005.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/safe_write.h"

namespace vellumite {

inline constexpr char16_t kSignature0 = u'F';
inline constexpr char16_t kSignature1 = u'P';
inline constexpr char16_t kMajorVersion = 1;
inline constexpr char16_t kMinorVersion = 0;
inline constexpr size_t kHeaderUnits = 4;

// The size of the file in units (its byte size divided by 2, rounded down).
// Raises 3001 naming the path when the file cannot be examined.
size_t FileUnits(const std::string& path);

// The whole file as units; an odd last byte is dropped. Raises 3001 when the
// file cannot be opened or is not a regular file, and 3002 when it cannot be
// read.
std::u16string ReadWholeFile(const std::string& path);
std::u16string ReadWholeFile(const std::string& path, size_t maxUnits);

// True when the units start with the signature and an accepted version:
// major 1 with minor 0, or major 0 with any minor.
bool HeaderAccepted(std::u16string_view units);
// Raises 3005 naming the path unless HeaderAccepted.
void CheckHeader(std::u16string_view units, const std::string& path);

// The read of a stored file: recovers an interrupted write of an earlier run
// (RecoverStoredFile), refuses files shorter than 4 units and files whose
// header is not accepted with 3005, and answers all units.
std::u16string ReadStoredFile(const std::string& path);
// The same, refusing a file of more than `maxUnits` units before reading it
// with SExceptionFileTooLarge (3005 naming the file).
std::u16string ReadStoredFile(const std::string& path, size_t maxUnits);

// True when the stored file exists, after recovering an interrupted write.
bool StoredFileExists(const std::string& path);

// Bounds-checked reading of a stored file's units. Every read past the end
// raises 3005 naming the path.
class UnitReader {
 public:
  UnitReader(std::u16string_view units, std::string path, size_t position = kHeaderUnits);

  size_t Position() const { return position_; }
  size_t Size() const { return units_.size(); }
  size_t Remaining() const { return units_.size() - position_; }
  bool AtEnd() const { return position_ >= units_.size(); }
  const std::string& Path() const { return path_; }

  char16_t Unit();
  uint32_t Number32();  // high half first
  bool Flag();          // exactly 1 is set
  // The text up to its 0 (the 0 is consumed, not returned).
  std::u16string Text();
  // The same for readers that stop at a truncated record instead of failing:
  // false (nothing consumed) when the text has no 0 before the end.
  bool TryText(std::u16string& text);
  // The units from here to the end of the file.
  std::u16string_view Rest();
  void Skip(size_t count);
  void SkipText();

  [[noreturn]] void Fail() const;

 private:
  std::u16string_view units_;
  std::string path_;
  size_t position_;
};

// Building the units of a stored file.
class UnitWriter {
 public:
  UnitWriter() = default;
  explicit UnitWriter(size_t reserveUnits) { units_.reserve(reserveUnits); }

  // "FP", 1, 0.
  void Header();
  void Unit(char16_t unit) { units_.push_back(unit); }
  void Number32(uint32_t number);
  void Flag(bool set) { units_.push_back(set ? 1 : 0); }
  // The text followed by 0; an absent text is the single 0.
  void Text(std::u16string_view text);
  void Text(const std::optional<std::u16string>& text);
  void Text(const std::u16string& text) { Text(std::u16string_view(text)); }
  void Text(const char16_t* text) { Text(std::u16string_view(text)); }
  void Raw(std::u16string_view units) { units_.append(units); }
  void SetUnit(size_t position, char16_t unit) { units_.at(position) = unit; }

  size_t Size() const { return units_.size(); }
  const std::u16string& Units() const { return units_; }
  // The units built, handed over without a copy (the writer is empty after).
  std::u16string Take() { return std::move(units_); }

 private:
  std::u16string units_;
};

}  // namespace vellumite
