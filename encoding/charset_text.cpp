/*
 * Decodes bytes of a named character set through a chain of attempts: the program's Windows-1252
 * table, the converter by name, the converter by code page, and Windows-1252 again, which needs no
 * converter and so ends the chain with text for unknown names too.
 */
#include "encoding/charset_text.h"

#include "encoding/charset_code_page.h"
#include "text/windows1252.h"

namespace vellumite {
namespace {

bool NamesWindows1252(std::string_view charset) {
  const std::string normalised = NormaliseCharsetName(charset);
  return normalised == "windows1252" || normalised == "cp1252" || normalised == "xcp1252";
}

}  // namespace

std::u16string DecodeWindows1252(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (const char c : bytes) out.push_back(Windows1252ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

std::u16string DecodeCharsetText(std::string_view charset, std::string_view bytes,
                                 CodePageConverter& converter) {
  if (NamesWindows1252(charset)) return DecodeWindows1252(bytes);
  if (std::optional<std::u16string> text = converter.DecodeNamed(charset, bytes)) return std::move(*text);
  const uint32_t codePage = CharsetCodePage(charset);
  // For 1252 the converter is passed over, as the last line decodes that page without it.
  if (codePage != 1252) {
    if (std::optional<std::u16string> text = converter.DecodeCodePage(codePage, bytes))
      return std::move(*text);
  }
  return DecodeWindows1252(bytes);
}

}  // namespace vellumite
