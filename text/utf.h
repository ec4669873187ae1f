#pragma once
// Conversions between the UTF-16 texts of the system and UTF-8 (paths,
// terminal output, the command-line tool). Invalid input becomes U+FFFD.

#include <string>
#include <string_view>

namespace vellumite {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace vellumite
