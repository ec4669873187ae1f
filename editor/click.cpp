/*
 * Turns a point of the stacked letter into a caret position kept in the edit context. The hit test
 * runs first, and the line and column then in the context are bounds-checked before the line's
 * cells are read. A hit on a cursor stop stays or moves one step right; any other hit is replaced
 * by the nearest stop of the same row.
 */
#include "editor/click.h"

#include <algorithm>
#include <limits>

#include "document/edit/movement.h"
#include "document/edit/rows.h"
#include "document/model/queries.h"
#include "render/paint/rows.h"

namespace vellumite {

void ClickToCursorStop(EditContext& ctx, int32_t x, int32_t y) {
  HitTest(ctx, x, y);
  const Document& doc = ctx.Doc();
  if (ctx.cursorLine < 0 || static_cast<uint32_t>(ctx.cursorLine) >= doc.LineCount()) return;
  const Line& line = doc.lines[static_cast<size_t>(ctx.cursorLine)];
  if (ctx.cursorColumn < 0 || static_cast<uint32_t>(ctx.cursorColumn) >= line.Count()) return;
  const int32_t row = RowOf(ctx, ctx.cursorLine, ctx.cursorColumn);
  if (row < 0) return;
  const Cell& hit = line.cells[static_cast<size_t>(ctx.cursorColumn)];
  if (IsCursorStop(hit.code)) {
    // A click on the right half of a glyph puts the caret after it.
    const bool glyph = IsAtom(hit.code) && hit.code != LineEnd && hit.code != Placeholder;
    // Cell x runs on along the unbroken line, so the row's start is added: x 30 in a row starting
    // at 200 is 230.
    const int32_t target = x + ctx.rows[static_cast<size_t>(row)].xStart;
    // Doubling avoids halving an odd width, and the exact middle stays before the glyph. The row's
    // last cell never steps right, as the caret could land in the next row.
    if (glyph && 2 * (target - hit.x) > hit.width && ctx.cursorColumn < RowLastCell(ctx, row) &&
        !IsFrameDelimiter(doc, ctx.cursorLine, ctx.cursorColumn)) {
      MoveRight(ctx);
    }
    return;
  }

  const VisualRow& visual = ctx.rows[static_cast<size_t>(row)];
  const uint32_t end = std::min(RowEnd(ctx, static_cast<uint32_t>(row)), line.Count());
  int64_t bestDistance = std::numeric_limits<int64_t>::max();
  int32_t best = -1;
  for (uint32_t i = visual.firstCell; i < end; ++i) {
    const Cell& cell = line.cells[i];
    if (!IsCursorStop(cell.code)) continue;
    // The distance from the point to the cell's box in the stacked letter.
    const int64_t left = int64_t{cell.x} - visual.xStart, top = int64_t{cell.y} + visual.yOffset;
    // Zero while the point is within the box's width: a box from 10 to 18 gives 0 for x 15 and 7
    // for x 25.
    const int64_t dx = std::max<int64_t>({0, left - x, int64_t{x} - (left + cell.width)});
    const int64_t dy = std::max<int64_t>({0, top - y, int64_t{y} - (top + cell.height)});
    const int64_t distance = dx * dx + dy * dy;
    // On a tie the earlier cell wins.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int32_t>(i);
    }
  }
  if (best >= 0) ctx.SetCursor(ctx.cursorLine, best);
}

}  // namespace vellumite
