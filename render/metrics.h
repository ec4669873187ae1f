#pragma once
// Character and symbol metrics: advance widths of ordinary characters in the
// Arial-compatible font, cached per size class, and the sizes of the cells the
// program draws itself. Widths come from CurrentFontSource().

#include <cstdint>

#include "document/model/cell.h"
#include "platform/api/font_source.h"

namespace vellumite {

int32_t NormalCharWidth(int32_t size, char16_t character);
int32_t BoldCharWidth(int32_t size, char16_t character);

// Takes back the formula space a layout set after a cell, leaving its
// measured width.
inline void ClearFormulaSpace(Cell& cell) {
  cell.width -= cell.spaceAfter;
  cell.spaceAfter = 0;
}

// Fills size, axis, code, x, y and, where a rule exists for the code, width
// and height. `size` may be any stretched height; the 16-bit size and axis
// fields are clamped, width and height are computed in 32 bits.
void MeasureCell(Cell& cell, CellCode code, int32_t size);

// Width of a symbol glyph at size 16, 14 or 12, its side bearing included;
// -1 for a code without an entry and for any other size.
int32_t SymbolWidthTable(CellCode code, int32_t size);
// The same without the side bearing: the columns its design is drawn in.
int32_t SymbolDesignWidth(CellCode code, int32_t size);

// Width of a delimiter glyph (60201..60223) stretched to `size`, which may be
// any height a bracket structure or matrix reaches.
int32_t DelimiterWidth(CellCode code, int32_t size);

// The offset that placement at the top level of a line adds to the pen
// position: U+2206 stands one pixel to the right. Taken from the code, never
// from the cell's x, which holds the cell's last position.
int32_t TopLevelOffsetX(CellCode code);

// The first row with ink of ordinary text of that size, from the cell's
// top: the rows above it are the font's leading, where an accent over the
// text may reach without touching it. Cached per size.
int32_t TextInkTop(int32_t size);

// Forgets the cached width tables (after a test installs another font source).
void ResetWidthCaches();

// Makes `source` the current font source for the life of the object, with
// empty width caches; puts the previous source back (caches emptied again)
// at the end. For tests and tools.
class ScopedFontSource {
 public:
  explicit ScopedFontSource(FontSource& source);
  ~ScopedFontSource();
  ScopedFontSource(const ScopedFontSource&) = delete;
  ScopedFontSource& operator=(const ScopedFontSource&) = delete;

 private:
  FontSource* previous_;
};

}  // namespace vellumite
