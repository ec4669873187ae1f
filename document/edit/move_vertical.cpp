// Up and down: between the parts of the structure around the caret, and
// otherwise by display rows and pages.

#include "document/edit/line_scan.h"
#include "document/edit/movement.h"
#include "document/edit/rows.h"
#include "document/model/queries.h"

namespace vellumite {
namespace {

// The part of `parts` with the given opener code, or an empty part.
Part PartWithCode(const Document& doc, int32_t line, const std::vector<Part>& parts, CellCode code) {
  // The empty part is recognised by its negative `open`, which VerticalStep turns into -1.
  for (const Part& part : parts) {
    if (CodeAt(doc, line, part.open) == code) return part;
  }
  return Part{};
}

// The move inside the structure opening at `s` for a caret at c; -1 when the
// structure gives none.
int32_t VerticalStep(const Document& doc, int32_t line, int32_t s, int32_t c, bool down) {
  const CellCode kind = CodeAt(doc, line, s);
  if (kind == MatrixOpen) {
    const MatrixShape shape = MatrixAt(doc, line, s);
    int32_t column = 0, row = 0;
    if (!EntryOf(shape, c, column, row)) return -1;
    const auto& entries = shape.entries[column];
    // The column stays the same. At the top or bottom entry the answer is -1, which lets Vertical
    // try the structure further out.
    const int32_t next = down ? row + 1 : row - 1;
    if (next < 0 || next >= static_cast<int32_t>(entries.size())) return -1;
    return entries[next].open + 1;
  }
  const std::vector<Part> parts = PartsOf(doc, line, s);
  CellCode from = 0;
  for (const Part& part : parts) {
    if (part.Contains(c)) from = CodeAt(doc, line, part.open);
  }
  // The caret lies in none of the parts, so there is no slot to move from.
  if (from == 0) return -1;
  CellCode to = 0;
  // Over, base and under are neighbours in that order: down from the over part gives the base, and
  // a second step gives the under part. If the structure lacks the wanted part, the lookup below
  // yields -1.
  if (kind == DecorOpen) {
    if (down)
      to = from == OverOpen ? BaseOpen : (from == BaseOpen ? UnderOpen : 0);
    else
      to = from == UnderOpen ? BaseOpen : (from == BaseOpen ? OverOpen : 0);
  } else if (kind == FractionOpen) {
    to = down ? (from == NumeratorOpen ? DenominatorOpen : 0) : (from == DenominatorOpen ? NumeratorOpen : 0);
  } else if (kind == IndicesOpen) {
    to = down ? (from == SuperscriptOpen ? SubscriptOpen : 0) : (from == SubscriptOpen ? SuperscriptOpen : 0);
  }
  // Kinds without a branch above, such as roots and brackets, also end here and leave the move to
  // the structure around them.
  if (to == 0) return -1;
  const Part target = PartWithCode(doc, line, parts, to);
  return target.open < 0 ? -1 : target.open + 1;
}

// Tries the structures around the caret from the innermost outwards and takes the first that
// offers a slot in the wanted direction; failing that, it moves by display row. With a fraction
// inside another's numerator, down from the inner denominator finds nothing in the inner fraction
// and goes to the outer denominator.
void Vertical(EditContext& ctx, bool down) {
  const Document& doc = ctx.Doc();
  const int32_t line = ctx.cursorLine;
  const int32_t c = ctx.cursorColumn;
  const int32_t row = RowOf(ctx, line, c);
  // At a row's first cell the structures are skipped. MoveRight depends on this: it puts the
  // cursor there before calling MoveDown to be sure of a row step.
  if (c != RowFirst(ctx, row)) {
    int32_t s = EnclosingStructure(doc, line, c);
    while (s >= 0) {
      // `c` stays the original caret while `s` moves outwards, so each outer structure can tell
      // which of its parts holds the caret.
      const int32_t target = VerticalStep(doc, line, s, c, down);
      if (target >= 0) {
        ctx.SetCursor(ctx.cursorLine, target);
        return;
      }
      s = EnclosingStructure(doc, line, s);
    }
  }
  if (down)
    RowDown(ctx);
  else
    RowUp(ctx);
}

// The caret's x within its row, as the row steps keep it.
int32_t RowX(const EditContext& ctx, int32_t row) {
  const Document& doc = ctx.Doc();
  const Cell& cell = doc.lines[ctx.cursorLine].cells[ctx.cursorColumn];
  // Taking off xStart makes the value row-relative, and XHit adds the target row's own xStart
  // back. The extra 2 moves the point off a shared edge: if cells span 0 to 10 and 10 to 20, x 10
  // would hit the first, 12 hits the second.
  return cell.x - (row <= LastRow(ctx) ? ctx.rows[row].xStart : 0) + 2;
}

void GoToRow(EditContext& ctx, int32_t row, int32_t x) {
  const int32_t column = XHit(ctx, row, x);
  ctx.SetCursor(RowLine(ctx, row), column);
  ClampCursor(ctx);
}

// The first row whose y range holds y, or -1.
int32_t RowAtY(const EditContext& ctx, int32_t y) {
  for (int32_t i = 0; i <= LastRow(ctx); ++i) {
    const VisualRow& row = ctx.rows[i];
    // Both ends count as inside, so a row at 0 with height 17 holds 0 to 17. A point between two
    // rows belongs to neither.
    if (row.yOffset <= y && y <= row.yOffset + row.height) return i;
  }
  return -1;
}

}  // namespace

void MoveDown(EditContext& ctx) { Vertical(ctx, true); }

void MoveUp(EditContext& ctx) {
  if (ctx.cursorLine == 0 && ctx.cursorColumn == 0) return;
  Vertical(ctx, false);
}

void RowDown(EditContext& ctx) {
  const int32_t row = RowOf(ctx, ctx.cursorLine, ctx.cursorColumn);
  if (row >= LastRow(ctx)) return;
  GoToRow(ctx, row + 1, RowX(ctx, row));
}

void RowUp(EditContext& ctx) {
  const int32_t row = RowOf(ctx, ctx.cursorLine, ctx.cursorColumn);
  if (row <= 0 || row > LastRow(ctx)) return;
  GoToRow(ctx, row - 1, RowX(ctx, row));
}

void MoveHome(EditContext& ctx) {
  const int32_t row = RowOf(ctx, ctx.cursorLine, ctx.cursorColumn);
  // RowLine and RowFirst answer 0 for a row that does not exist; the line check keeps a cell index
  // from being applied to a different line.
  if (RowLine(ctx, row) == ctx.cursorLine) ctx.SetCursor(ctx.cursorLine, RowFirst(ctx, row));
  ClampCursor(ctx);
}

void MoveEnd(EditContext& ctx) {
  const int32_t row = RowOf(ctx, ctx.cursorLine, ctx.cursorColumn);
  if (RowLine(ctx, row) == ctx.cursorLine) ctx.SetCursor(ctx.cursorLine, RowLastCell(ctx, row));
  ClampCursor(ctx);
}

void PageDown(EditContext& ctx) {
  const int32_t row = RowOf(ctx, ctx.cursorLine, ctx.cursorColumn);
  if (row >= LastRow(ctx)) return;
  const Cell& cell = ctx.Doc().lines[ctx.cursorLine].cells[ctx.cursorColumn];
  // The cell's top in document coordinates, moved down by one view height. If no row holds that
  // point, as beyond the end, the last row is taken.
  const int32_t target = cell.y + ctx.rows[row].yOffset + ctx.viewHeight;
  const int32_t x = RowX(ctx, row);
  const int32_t found = RowAtY(ctx, target);
  GoToRow(ctx, found >= 0 ? found : LastRow(ctx), x);
}

void PageUp(EditContext& ctx) {
  const int32_t row = RowOf(ctx, ctx.cursorLine, ctx.cursorColumn);
  if (row <= 0 || row > LastRow(ctx)) return;
  // Less than one view height from the top there is no full page to go up, so the first row is the
  // target.
  if (ctx.rows[row].yOffset < ctx.viewHeight) {
    GoToRow(ctx, 0, 2);
    return;
  }
  // Measured from the row's top, not from the cell: offset 900 with a view height of 600 gives
  // 303. Unlike PageDown, the horizontal position is not kept, and the cursor goes near the row's
  // start.
  const int32_t target = ctx.rows[row].yOffset - ctx.viewHeight + 3;
  int32_t found = RowAtY(ctx, target);
  if (found < 0) {
    // The target falls in a gap between rows: take the last row that starts
    // above it, so Page Up still moves up by about a page.
    found = 0;
    for (int32_t i = 0; i < row; ++i) {
      if (ctx.rows[i].yOffset <= target) found = i;
    }
  }
  GoToRow(ctx, found, 2);
}

// Walks the rows from the top, adding up heights plus one as it goes, until one holds y, then
// looks for the best cell among that row's cells.
void HitTest(EditContext& ctx, int32_t x, int32_t y) {
  const Document& doc = ctx.Doc();
  int32_t top = 0;
  for (int32_t i = 0; i <= LastRow(ctx); ++i) {
    const VisualRow& row = ctx.rows[i];
    const int32_t line = RowLine(ctx, i);
    if (top <= y && y <= top + row.height && line < static_cast<int32_t>(doc.LineCount())) {
      // Right of the row's content the caret goes to the row's end.
      if (x > row.width) {
        ctx.SetCursor(line, RowLastCell(ctx, i));
        ClampCursor(ctx);
        return;
      }
      const int32_t target = x + row.xStart;
      const auto& cells = doc.lines[line].cells;
      int32_t best = -1;
      int32_t fallback = -1;
      for (int32_t k = RowFirst(ctx, i); k <= RowLastCell(ctx, i); ++k) {
        const Cell& cell = cells[k];
        if (cell.code == FormulaOpen || IsCloser(cell.code)) continue;
        if (!(cell.x <= target && target <= cell.x + cell.width)) continue;
        const int32_t cellTop = cell.y + row.yOffset;
        const bool holdsY = cellTop <= y && y <= cellTop + cell.height;
        if (holdsY && IsCursorStop(cell.code)) {
          // Where boxes nest, the narrowest one wins: if boxes 80 and 10 wide both hold the point,
          // the 10 is taken. Equal widths keep the earlier cell.
          if (best < 0 || cell.width < cells[best].width) best = k;
        } else if (!holdsY) {
          // Cells that match x but lie above or below the point are kept in reserve, the last one
          // found winning.
          fallback = k;
        }
      }
      const int32_t chosen = best >= 0 ? best : fallback;
      if (chosen >= 0) {
        ctx.SetCursor(line, chosen);
        return;
      }
      // No cell matched, so y becomes the top of the following row and the next pass tries that
      // row with the same x.
      y = top + row.height + 1;
    }
    top += row.height + 1;
  }
  // Reached when y is in no row or the last row gave no cell.
  ctx.SetCursor(RowLine(ctx, LastRow(ctx)), RowLastCell(ctx, LastRow(ctx)));
  ClampCursor(ctx);
}

}  // namespace vellumite
