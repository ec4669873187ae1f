#pragma once
// Windows-1252, the narrow character set of the system. Bytes 0x80..0x9F map as
// Windows maps them, the five it leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) to the control characters of the same value.

#include <cstdint>
#include <optional>

namespace vellumite {

char16_t Windows1252ToUnicode(uint8_t byte);
// The byte for a UTF-16 unit, or nothing when the character set lacks it.
std::optional<uint8_t> UnicodeToWindows1252(char16_t unit);

}  // namespace vellumite
