#pragma once
// The hand-made designs of the fixed symbol glyphs, one per size class.

#include <cstdint>
#include <span>

#include "document/model/codes.h"

namespace vellumite {

struct SymbolDesign {
  CellCode code;
  const char* size16;
  const char* size14;  // null: the size-16 design (same width)
  const char* size12;
};

// The double-struck codes 60165..60170 are drawn as the bold letters k, C,
// N, Q, R, Z.
constexpr bool IsDoubleStruck(CellCode code) { return code >= 60165 && code <= 60170; }
constexpr char16_t DoubleStruckLetter(CellCode code) { return u"kCNQRZ"[code - 60165]; }

// The double and triple contour integrals: signs (5 columns of ink each)
// this far apart inside one oval, which spans them all.
constexpr int32_t kContourSignStep = 4;
constexpr int32_t ContourIntegralInkWidth(int32_t signs) { return kContourSignStep * (signs - 1) + 5; }

// The empty columns a glyph gets on each side so that it never touches its
// neighbours: on the left when its strokes reach its first column (or pass
// it), on the right when they reach the last column of its table width.
// Text in a design (and the double-struck letters) counts with the ink the
// current font gives it. The width tables and the painter both follow it.
struct SideBearing {
  int32_t left = 0;
  int32_t right = 0;
};
SideBearing SymbolSideBearing(CellCode code, int32_t size, int32_t tableWidth);
// Forgets the measured ink (after the font source changed).
void ResetSideBearingCache();

// Every fixed glyph, in code order.
std::span<const SymbolDesign> SymbolDesigns();
// The design of `code` at size 16, 14 or 12; null when there is none.
const char* FindSymbolDesign(CellCode code, int32_t size);

}  // namespace vellumite
