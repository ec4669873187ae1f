#pragma once
// Our reader of initialisation-style files ("[Section]" lines and
// "key=value" lines), in place of the platform's profile reader.
//
// Section and key names match without regard to case; the first section and
// the first key of a name win; blanks around names and values are trimmed and
// one pair of matching outer quotes is dropped; lines starting with ";" never
// match. Values are cut at 1023 units. A file starting with the UTF-16LE
// byte-order mark is read as UTF-16LE, any other as Windows-1252.

#include <string>

namespace vellumite {

inline constexpr size_t kProfileValueLimit = 1023;

// The value of `key` in `section` of the file at `path`; `defaultValue` when
// the file, the section or the key is missing. A key present with an empty
// value gives "".
std::u16string ReadProfileString(const std::string& path, std::u16string_view section,
                                 std::u16string_view key, std::u16string_view defaultValue);

// The same over a file's content already in memory.
std::u16string ReadProfileStringFromText(std::u16string_view content, std::u16string_view section,
                                         std::u16string_view key, std::u16string_view defaultValue);

// Decodes a profile file's bytes (UTF-16LE with byte-order mark, else
// Windows-1252).
std::u16string DecodeProfileBytes(std::string_view bytes);

}  // namespace vellumite
