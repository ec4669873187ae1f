#pragma once
// The painters of the glyphs the program draws itself. Each receives the
// canvas, the cell (code, size, box, axis) and the offset (dx, dy) that
// turns the cell's line coordinates into canvas coordinates, and issues only
// the drawing operations of the canvas.

#include <cstdint>

#include "document/model/cell.h"
#include "render/canvas/canvas.h"

namespace vellumite {

// Symbol glyphs 60101..60199: double-struck letters as bold text, the big
// operators stretched to the cell's size, every other code to the fixed
// design of its size class (16, 14, 12; other sizes draw nothing).
void PaintSymbolGlyph(Canvas& canvas, const Cell& cell, int32_t dx, int32_t dy);
// Delimiter glyphs 60201..60223, following the box's height.
void PaintDelimiter(Canvas& canvas, const Cell& cell, int32_t dx, int32_t dy);
// Accent codes 60356..60367, following the box's width.
void PaintAccent(Canvas& canvas, const Cell& cell, int32_t dx, int32_t dy);
void PaintRadicalSign(Canvas& canvas, const Cell& cell, int32_t dx, int32_t dy);
void PaintRule(Canvas& canvas, const Cell& cell, int32_t dx, int32_t dy);

// The corner and size of a glyph on the canvas: X, Y, W, H, the size s and
// the rightmost column R = X + W - 1. W leaves out the formula space a
// layout set after the cell.
struct GlyphFrame {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
  int32_t s = 0;
  int32_t r = 0;
  GlyphFrame(const Cell& cell, int32_t dx, int32_t dy)
      : x(cell.x + dx),
        y(cell.y + dy),
        w(cell.width - cell.spaceAfter),
        h(cell.height),
        s(cell.size),
        r(x + w - 1) {}
};

}  // namespace vellumite
