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

// The UTF-8 sequence of every character beyond ASCII in the text, once each.
std::set<std::string> CharactersBeyondAscii(std::u16string_view text) {
  std::set<std::string> characters;
  std::vector<bool> seen(0x10000, false);
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit < 0x80 || seen[unit]) continue;
    const bool pair = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                      text[i + 1] <= 0xDFFF;
    if (!pair) seen[unit] = true;
    characters.insert(Utf16ToUtf8(text.substr(i, pair ? 2 : 1)));
    if (pair) ++i;
  }
  return characters;
}

// The code point of one well-formed UTF-8 sequence, in hexadecimal.
std::string CodePointHex(const std::string& sequence) {
  const auto lead = static_cast<unsigned char>(sequence[0]);
  char32_t point = sequence.size() == 2 ? lead & 0x1F : sequence.size() == 3 ? lead & 0x0F : lead & 0x07;
  for (size_t k = 1; k < sequence.size(); ++k)
    point = (point << 6) | (static_cast<unsigned char>(sequence[k]) & 0x3F);
  char hex[16];
  std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(point));
  return hex;
}

}  // namespace

std::u16string TeXPreamble(std::u16string_view codes, std::u16string_view body) {
  codes = codes.substr(0, codes.find(u'\0'));
  // T1 for \textquotedbl and the text forms of < > | { }, txfonts for the
  // double and triple contour integrals.
  std::u16string text =
      u"\\documentclass{article}\r\n"
      u"\\usepackage[T1]{fontenc}\r\n"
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
  for (const std::string& character : CharactersBeyondAscii(body)) {
    text += u"\\ifcsname u8:\\detokenize{" + Utf8ToUtf16(character) +
            u"}\\endcsname\\else\\DeclareUnicodeCharacter{" + Utf8ToUtf16(CodePointHex(character)) +
            u"}{\\fbox{?}}\\fi\r\n";
  }
  text += u"\\begin{document}\r\n";
  return text;
}

}  // namespace vellumite
