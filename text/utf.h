#pragma once
// Conversions between the UTF-16 texts of the system and UTF-8 (paths,
// terminal output, the command-line tool). Invalid input becomes U+FFFD.
// And the UTF-16LE bytes of the stored files, the language files and the
// letter's private block read as units.

#include <cstddef>
#include <string>
#include <string_view>

namespace vellumite {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// The little-endian units of `bytes`, unchecked; an odd last byte (a cut
// unit) is dropped.
std::u16string DecodeUtf16Le(std::string_view bytes);
void AppendUtf16Le(std::u16string& out, std::string_view bytes);

// The most of a text a list row, a caption or a window title shows: more
// than any of them can hold, and little enough to lay out at once (a
// received Subject may run to megabytes).
inline constexpr size_t kMaxShownTextUnits = 2000;
// The start of `text` that is shown, never ending inside a surrogate pair.
std::u16string_view ShownStart(std::u16string_view text);

}  // namespace vellumite
