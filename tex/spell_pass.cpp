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
  return pieces;
}

}  // namespace vellumite::tex_detail
