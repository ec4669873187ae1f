#pragma once
// The fixed glyph designs are written as short stroke lists, one string per
// glyph and size class, so a reader can check them against the pixels:
//
//   M x,y            move the pen
//   L x,y x,y ...    lines from the pen through the points (end point not inked)
//   l x,y x,y ...    single lines, the points taken in pairs
//   p x,y x,y ...    single ink pixels
//   o x,y x,y ...    one polyline through the points
//   t C x,y          the character C in the normal font at the cell's size
//
// Coordinates are offsets from the glyph's stroke origin. A bare point
// continues the command before it.

#include <cstdint>
#include <string_view>

#include "render/canvas/canvas.h"

namespace vellumite {

// Issues the design's operations with (originX, originY) added to every
// point; `size` is the font height of its text. A design that does not parse
// raises std::invalid_argument (the designs are constants; a test reads them all).
void DrawDesign(Canvas& canvas, std::string_view design, int32_t originX, int32_t originY, int32_t size);

// Pixels `from` to `to` (inclusive) of a row or column, drawn from `from`.
// Strokes drawn one after the other, each from beside where the last ended,
// are one smooth stroke at a zoom, so a shape drawn run by run is drawn end
// to end.
void DrawRun(Canvas& canvas, Point from, Point to);

// Checks the syntax only.
bool DesignParses(std::string_view design);

}  // namespace vellumite
