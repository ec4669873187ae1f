#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "document/model/codes.h"
#include "tex/tex_document.h"
#include "text/utf.h"

namespace vellumite {

namespace {

// The most columns of any matrix in the codes.
size_t WidestMatrix(std::u16string_view codes) {
  std::vector<size_t> open;  // columns of each matrix being read, innermost last
  size_t widest = 0;
  for (const CellCode code : codes) {
    if (code == MatrixOpen) {
      open.push_back(0);
    } else if (code == ColumnOpen && !open.empty()) {
      widest = std::max(widest, ++open.back());
    } else if (code == MatrixClose && !open.empty()) {
      open.pop_back();
    } else if (code == LineEnd) {
      open.clear();
    }
  }
  return widest;
}

// Every character beyond ASCII in the text, once each, in code point order; a
// lone surrogate counts as U+FFFD, as it is written out.
std::set<char32_t> CharactersBeyondAscii(std::u16string_view text) {
  std::set<char32_t> characters;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit < 0x80) continue;
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      characters.insert(0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      characters.insert(unit >= 0xD800 && unit <= 0xDFFF ? char32_t{0xFFFD} : char32_t{unit});
    }
  }
  return characters;
}

// One character as UTF-16.
std::u16string Utf16Of(char32_t point) {
  if (point < 0x10000) return std::u16string(1, static_cast<char16_t>(point));
  point -= 0x10000;
  return {static_cast<char16_t>(0xD800 + (point >> 10)), static_cast<char16_t>(0xDC00 + (point & 0x3FF))};
}

std::u16string CodePointHex(char32_t point) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(point));
  return Utf8ToUtf16(hex);
}

}  // namespace

std::u16string TeXPreamble(std::u16string_view codes, std::u16string_view body) {
  codes = codes.substr(0, codes.find(u'\0'));
  const std::set<char32_t> beyondAscii = CharactersBeyondAscii(body);
  const bool cyrillic = std::any_of(beyondAscii.begin(), beyondAscii.end(),
                                    [](char32_t c) { return c >= 0x400 && c <= 0x4FF; });
  // T1 for \textquotedbl and the text forms of < > | { }, T2A beside it for
  // Cyrillic letters (with cmap, so that the PDF's text holds them, not the
  // font's codes), txfonts for the double and triple contour integrals.
  std::u16string text = u"\\documentclass{article}\r\n";
  text += cyrillic ? u"\\usepackage{cmap}\r\n\\usepackage[T2A,T1]{fontenc}\r\n"
                   : u"\\usepackage[T1]{fontenc}\r\n";
  text +=
      u"\\usepackage[utf8]{inputenc}\r\n"
      u"\\usepackage{amsmath}\r\n"
      u"\\usepackage{amssymb}\r\n"
      u"\\usepackage{textcomp}\r\n"
      u"\\usepackage{txfonts}\r\n";
  // The matrix environment holds 10 columns unless told otherwise.
  if (const size_t columns = WidestMatrix(codes); columns > 10)
    text += u"\\setcounter{MaxMatrixCols}{" + Utf8ToUtf16(std::to_string(columns)) + u"}\r\n";
  // A character that the fonts loaded here cannot set (Cyrillic, CJK, Greek
  // with accents...) would stop TeX; each one the input encoding does not
  // know is printed as a boxed question mark instead.
  for (const char32_t character : beyondAscii) {
    text += u"\\ifcsname u8:\\detokenize{" + Utf16Of(character) +
            u"}\\endcsname\\else\\DeclareUnicodeCharacter{" + CodePointHex(character) +
            u"}{\\fbox{?}}\\fi\r\n";
  }
  text += u"\\begin{document}\r\n";
  return text;
}

}  // namespace vellumite
