// Shift with Home and End.

#include "document/edit/extend.h"
#include "document/edit/extend_support.h"
#include "document/edit/movement.h"
#include "document/edit/rows.h"
#include "document/model/queries.h"

namespace vellumite {
namespace {

// A position inside a zone moves back to the zone's FormulaOpen, so that a selection starting
// there takes in the opening marker; outside a zone it stays as it is.
Position ZoneStart(const Document& doc, Position at) {
  const int32_t open = ZoneOpenOf(doc, at.line, at.column);
  return open >= 0 ? Position{at.line, open} : at;
}

}  // namespace

void ExtendEnd(EditContext& ctx) {
  Document& doc = ctx.Doc();
  const Position o = CursorOf(ctx);
  const int32_t row = RowOf(ctx, o.line, o.column);
  const int32_t rowEnd = RowLastCell(ctx, row);
  // The cursor already stands on the row's last cell or past it, so neither cursor nor selection
  // changes.
  if (o.column >= rowEnd) return;
  if (doc.selection.Empty()) {
    // Selection ends are inclusive while the cursor stands before a cell, so a cursor going to
    // rowEnd selects up to rowEnd - 1.
    SetSelection(doc, ZoneStart(doc, o), Position{o.line, rowEnd - 1});
    ctx.SetCursor(ctx.cursorLine, rowEnd);
    return;
  }
  const Position start = SelectionStart(doc);
  const Position end = SelectionEnd(doc);
  const int32_t startRow = RowOf(ctx, start.line, start.column);
  const int32_t endRow = RowOf(ctx, end.line, end.column);
  // The selection may stop at the end of one row while the cursor already stands on the first cell
  // of the next; that still counts as extending from the end.
  const bool rowAfterEnd = row == endRow + 1 && o.column == RowFirst(ctx, row);
  if ((row == endRow && startRow != row) || rowAfterEnd) {
    MoveEnd(ctx);
    SetSelection(doc, start, CellBefore(doc, CursorOf(ctx)));
  } else if (row == startRow && endRow != row) {
    // The cursor is at the upper edge of a selection over several rows, so the start moves right
    // and the end stays.
    MoveEnd(ctx);
    SetSelection(doc, CursorOf(ctx), end);
  } else if (startRow == endRow) {
    MoveEnd(ctx);
    const Position n = CursorOf(ctx);
    // The cursor stood on the start, so moving right gives up the old cells. With 3..6 selected
    // and the cursor going from 3 to 10, the selection becomes 7..9; landing on 7 leaves nothing
    // selected.
    if (o == start) {
      const bool rowHoldsEnd = RowLastCell(ctx, row) - RowFirst(ctx, row) + 1 == end.column + 1;
      if (rowHoldsEnd || (n.line == end.line && n.column == end.column + 1)) {
        ClearSelection(doc);
      } else {
        SetSelection(doc, ZoneStart(doc, CellAfter(doc, end)), CellBefore(doc, n));
      }
    } else {
      SetSelection(doc, ZoneStart(doc, start), CellBefore(doc, n));
    }
  }
}

void ExtendHome(EditContext& ctx) {
  Document& doc = ctx.Doc();
  const Position o = CursorOf(ctx);
  const int32_t row = RowOf(ctx, o.line, o.column);
  if (o.column <= RowFirst(ctx, row)) return;
  if (doc.selection.Empty()) {
    // From inside a zone the selection runs to the FormulaClose, since it may not hold part of the
    // zone.
    const int32_t close = ZoneCloseOf(doc, o.line, o.column);
    const Position end = close >= 0 ? Position{o.line, close} : CellBefore(doc, o);
    MoveHome(ctx);
    SetSelection(doc, CursorOf(ctx), end);
    return;
  }
  const Position start = SelectionStart(doc);
  const Position end = SelectionEnd(doc);
  const int32_t startRow = RowOf(ctx, start.line, start.column);
  const int32_t endRow = RowOf(ctx, end.line, end.column);
  if (row == startRow && endRow != row) {
    MoveHome(ctx);
    SetSelection(doc, CursorOf(ctx), end);
  } else if (row == endRow && startRow != row) {
    MoveHome(ctx);
    // The end is inclusive, so the cursor steps left of the row start to supply it, and MoveRight
    // then steps forward again.
    MoveLeft(ctx);
    SetSelection(doc, start, CursorOf(ctx));
    MoveRight(ctx);
  } else if (startRow == endRow) {
    MoveHome(ctx);
    Position last = end;
    // The cursor stood at the far end, so the selection flips to the cells before the old start:
    // 4..6 with the cursor on 7 becomes 0..3. From the start itself, 4..6 would grow to 0..6. A
    // start in column 0 has no cells before it, so the selection is cleared.
    if (o != start) {
      if (start.column == 0) {
        ClearSelection(doc);
        return;
      }
      last = CellBefore(doc, start);
    }
    // A last cell inside a zone is pushed out to the zone's closer, unless it is a closer already.
    if (doc.lines[last.line].cells[last.column].code != FormulaClose) {
      const int32_t close = ZoneCloseOf(doc, last.line, last.column);
      if (close >= 0) last.column = close;
    }
    SetSelection(doc, CursorOf(ctx), last);
  }
}

}  // namespace vellumite
