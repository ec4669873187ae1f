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

// Every fixed glyph, in code order.
std::span<const SymbolDesign> SymbolDesigns();
// The design of `code` at size 16, 14 or 12; null when there is none.
const char* FindSymbolDesign(CellCode code, int32_t size);

}  // namespace vellumite
