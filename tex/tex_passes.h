#pragma once
// The three passes of the TeX conversion, shared by their translation units:
// spelling, structure, decorations.

#include <string>
#include <string_view>
#include <vector>

#include "document/model/codes.h"

namespace vellumite::tex_detail {

// Codes that exist only inside the conversion, made by the matrix rewrite.
inline constexpr CellCode MatrixBodyBegin = 60434;
inline constexpr CellCode MatrixBodyEnd = 61434;
inline constexpr CellCode MatrixRowEnd = 61435;
// What the matrix rewrite leaves in the room it does not need.
inline constexpr CellCode Filler = 0;

// One input code after spelling: markers keep their code and carry no text;
// atoms carry the text they are written as.
struct Piece {
  CellCode code = Filler;
  bool joinsFormula = false;  // the atom before a zone that starts with a script
  bool inWord = false;        // a letter of a word a zone writes as text: as it stands
  std::u16string_view text;
  std::u16string_view before;  // written before the text ("\\text{" opening a word)
  std::u16string_view after;   // and after it ("}" closing one)
};

// A piece of a marker, which carries no text.
inline Piece MarkerPiece(CellCode code) {
  Piece piece;
  piece.code = code;
  return piece;
}

// Pass 1: every code with its spelling (texts point into the input or into the
// spelling table, which both outlive the pieces).
std::vector<Piece> SpellPass(std::u16string_view codes);

// Rewrites the column-major matrix that opens at `open` into rows, in place;
// false (nothing changed) when the region is not a well-formed matrix.
bool RewriteMatrix(std::vector<Piece>& pieces, size_t open);

// Pass 2: structures, zones and line ends. Decoration markers and accent codes
// stay in the text as single units for pass 3; `decorations` tells whether any
// did.
std::u16string StructurePass(std::vector<Piece>& pieces, bool& decorations);

// Pass 3: every decoration rewritten, innermost first.
std::u16string DecorationPass(std::u16string_view text);

}  // namespace vellumite::tex_detail
