#pragma once
// The HTML form of a letter for mail programs that know nothing of its
// mathematics: the text as it stands, and every formula a PNG picture painted
// by the letter renderer, with its TeX as the picture's alternative text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/html_text.h"

namespace vellumite {

struct FormulaPicture {
  std::string contentId;  // without the angle brackets
  std::string fileName;   // "formula1.png", ...
  std::string png;        // the encoded picture
  std::string tex;        // UTF-8, the formula's TeX
  int32_t width = 0;
  int32_t height = 0;
};

struct HtmlLetter {
  std::string html;  // a whole UTF-8 document referring to the pictures by "cid:"
  std::vector<FormulaPicture> pictures;
};

// Paints through the current font source. `idDomain` ends every content id
// ("formula1." + unique + "@" + domain).
HtmlLetter LetterAsHtml(std::u16string_view codes, std::string_view unique, std::string_view idDomain);

}  // namespace vellumite
