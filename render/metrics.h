#pragma once
// Character and symbol metrics: advance widths of ordinary characters in the
// Arial-compatible font, cached per size class, and the sizes of the cells the
// program draws itself. Widths come from CurrentFontSource().

#include <cstdint>

#include "document/model/cell.h"

namespace vellumite {

int32_t NormalCharWidth(int32_t size, char16_t character);
int32_t BoldCharWidth(int32_t size, char16_t character);

// Fills size, axis, code, x, y and, where a rule exists for the code, width
// and height.
void MeasureCell(Cell& cell, CellCode code, int32_t size);

// Width of a symbol glyph at size 16, 14 or 12.
int32_t SymbolWidthTable(CellCode code, int32_t size);

// Forgets the cached width tables (after a test installs another font source).
void ResetWidthCaches();

}  // namespace vellumite
