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

// The empty columns a glyph gets on each side so that it never touches its
// neighbours: on the left when its strokes reach its first column (or pass
// it), on the right when they reach the last column of its table width.
// The width tables and the painter both follow it.
struct SideBearing {
  int32_t left = 0;
  int32_t right = 0;
};
SideBearing SymbolSideBearing(CellCode code, int32_t size, int32_t tableWidth);

// Every fixed glyph, in code order.
std::span<const SymbolDesign> SymbolDesigns();
// The design of `code` at size 16, 14 or 12; null when there is none.
const char* FindSymbolDesign(CellCode code, int32_t size);

}  // namespace vellumite
