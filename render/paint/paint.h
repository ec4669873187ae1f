#pragma once
// Painting a laid-out letter: the cells into the current target of a canvas,
// the whole letter area off screen, and the highlights and caret on top.

#include <cstdint>

#include "document/model/cell.h"
#include "render/canvas/canvas.h"
#include "render/canvas/pixel_buffer.h"
#include "render/canvas/raster_canvas.h"
#include "render/paint/letter_view.h"

namespace vellumite {

// Draws one cell whose code is above 60000 or is the Placeholder (shown as a
// box only with `showEmptySlots`).
void PaintSpecialCell(Canvas& canvas, const Cell& cell, int32_t dx, int32_t dy, bool showEmptySlots);

// Draws every cell of the rows that overlap the view: all ordinary text
// first, then all drawn cells, at bitmap coordinates (no +1 of the window).
void PaintCells(Canvas& canvas, const LetterView& view);

// A part of a laid-out letter as a picture: the rows of the stacked letter
// from `top`, `width` x `height` layout pixels.
struct WhiteArea {
  int32_t width = 0;
  int32_t height = 0;
  int32_t top = 0;
  bool showEmptySlots = false;
};
// The cells of the area in black on white, without highlights, at the
// canvas's zoom (the picture is zoom times as wide and high): the letter as
// the preview, the panels' results and the exported picture show it.
PixelBuffer PaintOnWhite(RasterCanvas& canvas, EditContext& context, const WhiteArea& area);

// The paint of the letter area: rebuilds the rows when the view size
// changed, composes the letter off screen on white, copies it to (1, 1) of
// the client area, applies the highlights, whitens the uncovered left column
// and top row. The canvas takes the view's zoom first, so the window surface
// it leaves is (view + 2) x zoom device pixels on each side.
void PaintLetter(RasterCanvas& canvas, LetterView& view);

// Paints the band [top, bottom) of the stacked letter again (the rows an
// edit changed), as PaintLetter would have painted it, and the highlights
// on top; the rest of the letter area keeps its pixels.
void PaintRows(RasterCanvas& canvas, LetterView& view, int32_t top, int32_t bottom);

// Removes the drawn highlights, recomputes them from the caret and the
// selection, draws them and places the caret.
void UpdateHighlights(Canvas& canvas, LetterView& view);
// Removes the drawn highlights (selection, caret neighbours, hover).
void RemoveHighlights(Canvas& canvas, LetterView& view);
// The same for the hover highlight at a window point.
void UpdateHover(Canvas& canvas, LetterView& view, int32_t mouseX, int32_t mouseY);
// Removes the hover highlight alone (the pointer left the letter area).
void RemoveHover(Canvas& canvas, LetterView& view);

// The boxes of an insertion point (row-relative); the caret box always has
// a place, the neighbours may be empty.
InsertionBoxes ComputeInsertionBoxes(const EditContext& context, Position position);
// The selection rectangles in row-relative x and stacked y; `count` gets 0
// to 3 rectangles.
std::array<Box, 3> ComputeSelectionBoxes(const EditContext& context, int32_t& count);

// Copies `bitmap` onto `target` at (x, y), every pixel of the key colour
// left transparent.
void DrawTransparentBitmap(PixelBuffer& target, const PixelBuffer& bitmap, int32_t x, int32_t y, Colour key);

}  // namespace vellumite
