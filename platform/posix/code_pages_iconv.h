#pragma once
// The code-page converter over iconv, with UTF-16LE as the target.

#include "platform/api/code_pages.h"

namespace vellumite {

class IconvCodePages : public CodePageConverter {
 public:
  std::optional<std::u16string> DecodeNamed(std::string_view charset, std::string_view bytes) override;
  std::optional<std::u16string> DecodeCodePage(uint32_t codePage, std::string_view bytes) override;
};

// The iconv name of a Windows code page, or nullptr for one not supported.
// Page 1252 has none: the converter decodes it with the system's own table,
// since iconv's form lacks the five bytes Windows maps to control characters.
const char* IconvNameOfCodePage(uint32_t codePage);

// Decodes `bytes` with the iconv character set `iconvName`; nothing when iconv
// does not know the name.
std::optional<std::u16string> DecodeWithIconv(const char* iconvName, std::string_view bytes);

}  // namespace vellumite
