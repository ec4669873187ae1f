/*
 * Paints the cells of the rows in view in two passes over ForVisibleCells, characters through
 * TextChar and shapes through PaintSpecialCell. Both passes move a cell from line coordinates to
 * view coordinates by the row's start and offset and the scroll position. PaintSpecialCell picks
 * the painter by code, and a code that no branch takes draws nothing.
 */
#include <algorithm>

#include "render/glyphs/glyphs.h"
#include "render/paint/paint.h"
#include "render/paint/rows.h"

namespace vellumite {

void PaintSpecialCell(Canvas& canvas, const Cell& cell, int32_t dx, int32_t dy, bool showEmptySlots) {
  const CellCode code = cell.code;
  if (code == LineEnd) return;
  if (code == Placeholder) {
    if (!showEmptySlots) return;
    const GlyphFrame g(cell, dx, dy);
    // With g.y 10 and g.h 20 the box runs from y 13 to y 26, so it is lower than the cell.
    canvas.FrameRect(g.x, g.y + 3, g.r, g.y + g.h - 4);
    return;
  }
  if (IsDelimiter(code)) {
    PaintDelimiter(canvas, cell, dx, dy);
  } else if (code >= kFirstSymbolGlyph && code <= 60300) {
    // 60200 and 60224..60300 have no design and draw nothing.
    if (IsSymbolGlyph(code)) PaintSymbolGlyph(canvas, cell, dx, dy);
  } else if (code >= 60351 && code <= 60400) {
    PaintAccent(canvas, cell, dx, dy);
  } else if (code == RadicalSign) {
    PaintRadicalSign(canvas, cell, dx, dy);
  } else if (code == Rule) {
    PaintRule(canvas, cell, dx, dy);
  }
}

namespace {

// Calls visit(row, cell) for the cells of every row that overlaps the view.
template <typename Visit>
void ForVisibleCells(const LetterView& view, Visit&& visit) {
  const EditContext& context = *view.context;
  const Document& doc = context.Doc();
  const int64_t viewTop = view.vScroll;
  // Widened to 64 bits before adding, so a large scroll position cannot overflow.
  const int64_t viewBottom = int64_t{view.vScroll} + view.viewHeight;
  int64_t top = 0;
  for (uint32_t r = 0; r < context.RowCount(); ++r) {
    const VisualRow& row = context.rows[r];
    const int64_t bottom = top + row.height;
    // Both ranges exclude their end: a row from 0 with height 20 is out of view once viewTop is
    // 20.
    const bool visible = top < viewBottom && bottom > viewTop;
    if (visible && row.line < doc.LineCount()) {
      const Line& line = doc.lines[row.line];
      // Clamped to the line's cell count, so a row that reaches past its line cannot index outside
      // the cells.
      const uint32_t end = std::min(RowEnd(context, r), line.Count());
      for (uint32_t i = row.firstCell; i < end; ++i) visit(row, line.cells[i]);
    }
    // Rows are stacked with one pixel between them.
    top = bottom + 1;
    if (top >= viewBottom) break;
  }
}

}  // namespace

void PaintCells(Canvas& canvas, const LetterView& view) {
  if (view.context == nullptr || !view.context->document) return;
  ForVisibleCells(view, [&](const VisualRow& row, const Cell& cell) {
    if (cell.code != Placeholder && cell.code != 0 && cell.code <= kLastOrdinary)
      canvas.TextChar(cell.x - row.xStart - view.hScroll, cell.y + row.yOffset - view.vScroll, cell.size,
                      static_cast<char16_t>(cell.code));
  });
  ForVisibleCells(view, [&](const VisualRow& row, const Cell& cell) {
    // Takes what the first pass left out, except code 0, which neither pass paints.
    if (cell.code > kLastOrdinary || cell.code == Placeholder)
      PaintSpecialCell(canvas, cell, -view.hScroll - row.xStart, row.yOffset - view.vScroll,
                       view.showEmptySlots);
  });
}

}  // namespace vellumite
