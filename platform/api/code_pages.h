#pragma once
// Conversion of 8-bit and multi-byte mail text to UTF-16, by character-set
// name or by Windows code-page number. A byte sequence that the character set
// cannot decode becomes U+FFFD and conversion goes on; conversion never stops
// early.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellumite {

class CodePageConverter {
 public:
  virtual ~CodePageConverter() = default;
  // The text decoded with the character set of that name (as mail names it:
  // "UTF-8", "EUC-JP", "koi8-u"...), or nothing when the name is unknown.
  virtual std::optional<std::u16string> DecodeNamed(std::string_view charset, std::string_view bytes) = 0;
  // The text decoded with a Windows code page (932, 936, 949, 950, 874,
  // 1250..1258, 20866, 28592), or nothing when the page is not supported.
  virtual std::optional<std::u16string> DecodeCodePage(uint32_t codePage, std::string_view bytes) = 0;
};

// The process-wide converter, set once at start-up (iconv's in the client;
// tests set their own). Not owned; it may be used from any thread. Raises
// std::logic_error when none is installed.
CodePageConverter& CurrentCodePages();
void SetCodePages(CodePageConverter* converter);

}  // namespace vellumite
