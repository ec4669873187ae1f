#include <array>
#include <string>

#include "document/model/operator_names.h"
#include "tex/tex_passes.h"
#include "tex/tex_spelling.h"

namespace vellumite::tex_detail {

namespace {

bool IsScriptOpener(CellCode code) {
  return code == SuperscriptOpen || code == SubscriptOpen || code == UpperIndexOpen ||
         code == LowerIndexOpen || code == IndicesOpen;
}

// The empty delimiter prints nothing, except as a matrix delimiter, where
// "\left" and "\right" need TeX's empty delimiter.
bool IsMatrixDelimiter(std::u16string_view codes, size_t i) {
  return (i >= 1 && codes[i - 1] == MatrixOpen) ||
         (i >= 2 && codes[i - 2] == MatrixOpen && IsDelimiter(codes[i - 1]));
}

// Printable ASCII that TeX takes as it stands: the common case, looked up
// without the spelling table.
constexpr bool PassesAsItStands(CellCode code) {
  if (code < 32 || code > 126) return false;
  for (char special : std::string_view("\"#$%&^_`{|}~\\"))
    if (code == static_cast<unsigned char>(special)) return false;
  return true;
}

constexpr bool IsControlCharacter(CellCode code) { return code < 32 || (code >= 127 && code < 160); }

struct PlainAscii {
  bool table[128] = {};
  constexpr PlainAscii() {
    for (CellCode code = 0; code < 128; ++code) table[code] = PassesAsItStands(code);
  }
};
constexpr PlainAscii kPlainAscii;

// TeX's command of each operator name: "\\sin " for "sin".
struct OperatorCommands {
  std::array<std::u16string, kOperatorNames.size()> commands;
  OperatorCommands() {
    for (size_t i = 0; i < kOperatorNames.size(); ++i)
      commands[i] = u"\\" + std::u16string(kOperatorNames[i]) + u" ";
  }
};

std::u16string_view OperatorCommand(std::u16string_view name) {
  static const OperatorCommands table;
  for (size_t i = 0; i < kOperatorNames.size(); ++i)
    if (kOperatorNames[i] == name) return table.commands[i];
  return {};
}

// A letter of a word: Latin (with the accented letters), Cyrillic; not the
// letters a zone spells as commands (Greek, the h-bar, the A with ring).
bool IsWordLetter(CellCode code) {
  if (IsAsciiLetter(code)) return true;
  const bool latin = code >= 0xC0 && code <= 0x24F && code != 0xD7 && code != 0xF7;
  const bool cyrillic = code >= 0x400 && code <= 0x4FF;
  return (latin || cyrillic) && !TeXSpelling(code, true);
}

// Inside zones: a word space is kept as "\ "; a run of letters that is an
// operator name becomes TeX's operator ("\sin "), and a word is written as
// text: two or more letters between word spaces, or three or more between a
// word space and the zone's edge ("0 otherwise"). Single letters and letters
// side by side (a product "ab", also in "ab + c") stay mathematics.
void MarkZoneWords(std::u16string_view codes, std::vector<Piece>& pieces) {
  bool inZone = false;
  for (size_t i = 0; i < codes.size(); ++i) {
    const CellCode code = codes[i];
    if (code == FormulaOpen) inZone = true;
    if (code == FormulaClose || code == LineEnd) inZone = false;
    if (!inZone) continue;
    if (code == u' ') {
      pieces[i].text = u"\\ ";
      continue;
    }
    if (!IsWordLetter(code)) continue;
    size_t end = i;
    bool ascii = true;
    for (; end < codes.size() && IsWordLetter(codes[end]); ++end) ascii = ascii && IsAsciiLetter(codes[end]);
    const std::u16string_view word = codes.substr(i, end - i);
    const std::u16string_view command = ascii ? OperatorCommand(word) : std::u16string_view();
    if (!command.empty()) {
      pieces[i].text = command;
      for (size_t k = i + 1; k < end; ++k) pieces[k].text = {};
    } else if (word.size() >= 2) {
      const CellCode left = codes[i - 1];  // the zone's opener at least
      const CellCode right = end < codes.size() ? codes[end] : FormulaClose;
      const bool leftSpace = left == u' ', rightSpace = right == u' ';
      const bool leftEdge = left == FormulaOpen;
      const bool rightEdge = right == FormulaClose || right == LineEnd;
      const bool atEdge = word.size() >= 3 && ((leftSpace && rightEdge) || (leftEdge && rightSpace));
      if ((leftSpace && rightSpace) || atEdge) {
        pieces[i].before = u"\\text{";
        pieces[end - 1].after = u"}";
        for (size_t k = i; k < end; ++k) pieces[k].inWord = true;
      }
    }
    i = end - 1;
  }
}

}  // namespace

std::vector<Piece> SpellPass(std::u16string_view codes) {
  std::vector<Piece> pieces;
  pieces.reserve(codes.size());
  bool inZone = false;
  // A script at the start of a zone takes the atom before the zone as its
  // base, so that atom is written in math mode.
  auto joinsFormula = [&](size_t i) {
    return !inZone && i + 2 < codes.size() && codes[i + 1] == FormulaOpen && IsScriptOpener(codes[i + 2]);
  };
  for (size_t i = 0; i < codes.size(); ++i) {
    const CellCode code = codes[i];
    Piece piece;
    piece.code = code;
    if (code < 128 && kPlainAscii.table[code]) {
      piece.joinsFormula = joinsFormula(i);
      piece.text = codes.substr(i, 1);
    } else if (code == MatrixBodyBegin || code == MatrixBodyEnd || code == MatrixRowEnd) {
      // Unused in letters; inside the conversion they mean the matrix rows.
      piece.code = Filler;
    } else if (code == FormulaOpen) {
      inZone = true;
    } else if (code == FormulaClose || code == LineEnd) {
      inZone = false;
    } else if (IsAtom(code) && code != Placeholder) {
      piece.joinsFormula = joinsFormula(i);
      const bool math = inZone || piece.joinsFormula;
      if (code == DelimEmpty && !IsMatrixDelimiter(codes, i)) {
        piece.text = {};
      } else if (auto spelled = TeXSpelling(code, math)) {
        piece.text = *spelled;
      } else if (IsControlCharacter(code)) {
        // TeX rejects most control characters and reads the rest as spaces
        // or paragraph ends; none of them prints.
        piece.text = u" ";
      } else if (IsOrdinary(code)) {
        piece.text = codes.substr(i, 1);
      }
      // Codes of no class (60001..60100, 60200, 60224..60300) have no TeX
      // form and are left out.
    }
    pieces.push_back(piece);
  }
  MarkZoneWords(codes, pieces);
  return pieces;
}

}  // namespace vellumite::tex_detail
