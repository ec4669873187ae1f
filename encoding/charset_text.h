#pragma once
// Decoding of mail text in a named character set to UTF-16. The name itself
// is tried first (UTF-8, EUC-JP, ISO-2022-JP, KOI8-U and every other set the
// converter knows); only a name it does not know falls back to the code page
// of the charset table. Windows-1252 is decoded with the system's own table,
// so its five undefined bytes keep their control characters.

#include <string>
#include <string_view>

#include "platform/api/code_pages.h"

namespace vellumite {

std::u16string DecodeCharsetText(std::string_view charset, std::string_view bytes,
                                 CodePageConverter& converter);

// Windows-1252, byte for byte.
std::u16string DecodeWindows1252(std::string_view bytes);

}  // namespace vellumite
