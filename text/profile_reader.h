#pragma once
// Our reader of initialisation-style files ("[Section]" lines and
// "key=value" lines), in place of the platform's profile reader.
//
// Section and key names match without regard to case; the first section and
// the first key of a name win; blanks around names and values are trimmed and
// one pair of matching outer quotes is dropped; lines starting with ";" never
// match. Values are cut at 1023 units. A file starting with the UTF-16LE
// byte-order mark is read as UTF-16LE, any other as Windows-1252.

#include <optional>
#include <string>

namespace vellumite {

inline constexpr size_t kProfileValueLimit = 1023;
// The largest profile file taken: the texts of every error and warning, many
// times over.
inline constexpr size_t kProfileFileBytes = size_t{1} << 20;

// The decoded text of the profile file at `path`, read by the readers of data
// files; none when it does not exist. Raises SExceptionIO with the path when
// it exists but cannot be taken: 3001 when it cannot be opened or is not a
// regular file (a FIFO, a device), 3002 when it cannot be read, 3005 when it
// is larger than kProfileFileBytes.
std::optional<std::u16string> ReadProfileFile(const std::string& path);

// The value of `key` in `section` of the file at `path`; `defaultValue` when
// the file, the section or the key is missing, and also when the file cannot
// be taken as ReadProfileFile says (callers that must tell the user why read
// the file with ReadProfileFile). A key present with an empty value gives "".
std::u16string ReadProfileString(const std::string& path, std::u16string_view section,
                                 std::u16string_view key, std::u16string_view defaultValue);

// The same over a file's content already in memory.
std::u16string ReadProfileStringFromText(std::u16string_view content, std::u16string_view section,
                                         std::u16string_view key, std::u16string_view defaultValue);

// Decodes a profile file's bytes (UTF-16LE with byte-order mark, else
// Windows-1252).
std::u16string DecodeProfileBytes(std::string_view bytes);

}  // namespace vellumite
