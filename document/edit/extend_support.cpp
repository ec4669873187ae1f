/*
 * Turns a finished cursor movement into a new selection. The two extending functions take the old
 * position o and read the new one from the cursor, so the cursor has to be moved before they are
 * called. They compare the rows of the cursor and of the selection's ends, then columns within a
 * row, to decide which end moves, whether the selection flips over, or whether it is cleared. Both
 * ends are inclusive cells, and an end that falls inside a formula zone is generally pushed to one
 * of the zone's markers, at times taking the cursor along.
 */
#include "document/edit/extend_support.h"

#include "document/edit/line_scan.h"
#include "document/edit/rows.h"
#include "document/model/queries.h"

namespace vellumite {

Position CursorOf(const EditContext& ctx) { return Position{ctx.cursorLine, ctx.cursorColumn}; }

// The clamp comes after the move because callers pass computed columns, such as the one past a
// closer.
void SetCursor(EditContext& ctx, Position at) {
  ctx.SetCursor(at.line, at.column);
  ClampCursor(ctx);
}

Position SelectionStart(const Document& doc) {
  return Position{static_cast<int32_t>(doc.selection.startLine),
                  static_cast<int32_t>(doc.selection.startColumn)};
}

Position SelectionEnd(const Document& doc) {
  return Position{static_cast<int32_t>(doc.selection.endLine), static_cast<int32_t>(doc.selection.endColumn)};
}

// Climbs from group to group, passing over slots and zones. ParentOf of an opener is the group
// around it, so the index falls with each step and the loop ends.
int32_t InnermostStructure(const Document& doc, int32_t line, int32_t index) {
  for (int32_t group = ParentOf(doc, line, index); group >= 0; group = ParentOf(doc, line, group)) {
    const CellCode code = CodeAt(doc, line, group);
    if (IsStructureOpener(code) && code != FormulaOpen) return group;
  }
  return -1;
}

int32_t ZoneOpenOf(const Document& doc, int32_t line, int32_t index) {
  // Without this test the search by code could find the marker of another zone on the same line.
  if (!IsInFormula(doc, line, index)) return -1;
  return FindCode(doc, line, index, FormulaOpen, true);
}

int32_t ZoneCloseOf(const Document& doc, int32_t line, int32_t index) {
  if (!IsInFormula(doc, line, index)) return -1;
  return FindCode(doc, line, index, FormulaClose, false);
}

namespace {

bool InZone(const Document& doc, Position at) { return ZoneOpenOf(doc, at.line, at.column) >= 0; }

// The end of a range that stops before n: the cell before it, or, when n
// lies in a zone, that zone's FormulaClose with the cursor put past it.
Position EndBefore(EditContext& ctx, Position n) {
  const Document& doc = ctx.Doc();
  const int32_t close = ZoneCloseOf(doc, n.line, n.column);
  if (close >= 0) {
    // The cursor moves too, so that it stays directly behind the inclusive end: a zone closing at
    // 8 gives end 8 and cursor 9.
    SetCursor(ctx, Position{n.line, close + 1});
    return Position{n.line, close};
  }
  return CellBefore(doc, n);
}

// n as the start of a range: moved back to its zone's FormulaOpen.
Position StartAt(const Document& doc, Position n) {
  const int32_t open = ZoneOpenOf(doc, n.line, n.column);
  return open >= 0 ? Position{n.line, open} : n;
}

int32_t RowOfPosition(const EditContext& ctx, Position at) { return RowOf(ctx, at.line, at.column); }

}  // namespace

// Expects the cursor to be at its new place already. Depending on where it landed, the start moves
// towards the end, the selection flips to the far side of the end, or the end moves forward.
void ExtendForward(EditContext& ctx, Position o) {
  Document& doc = ctx.Doc();
  const Position n = CursorOf(ctx);
  if (doc.selection.Empty()) {
    if (InZone(doc, o)) {
      const Position start{o.line, ZoneOpenOf(doc, o.line, o.column)};
      SetSelection(doc, start, EndBefore(ctx, n));
    } else {
      SetSelection(doc, o, CellBefore(doc, n));
    }
    return;
  }
  Position start = SelectionStart(doc);
  const Position end = SelectionEnd(doc);
  const int32_t endRow = RowOfPosition(ctx, end);
  const int32_t nRow = RowOfPosition(ctx, n);
  if (nRow < endRow) {
    const int32_t close = ZoneCloseOf(doc, n.line, n.column);
    // The start shrinks towards the end. Inside a zone it goes past the closer, which drops the
    // whole zone instead of keeping its second half.
    SetSelection(doc, close >= 0 ? Position{n.line, close + 1} : n, end);
  } else if (nRow == endRow && n.line == end.line) {
    if (n.column <= end.column) {
      SetSelection(doc, StartAt(doc, n), end);
    } else if (n.column == end.column + 1) {
      ClearSelection(doc);
    } else {
      // The cursor passed the end, so the selection now begins behind it: end 6 and cursor 10 give
      // 7..9.
      const Position after = CellAfter(doc, end);
      SetSelection(doc, after, EndBefore(ctx, n));
    }
  } else {
    // The old position was in the end's row and not past the end, so the selection flips to start
    // after the end. An end on the row's last cell clears it instead.
    if (RowOfPosition(ctx, o) == endRow && o.line == end.line && o.column <= end.column) {
      if (end.column >= RowLastCell(ctx, endRow)) {
        ClearSelection(doc);
        return;
      }
      start = CellAfter(doc, end);
    }
    const Position last = EndBefore(ctx, n);
    if (last == start && !InZone(doc, n)) {
      ClearSelection(doc);
      return;
    }
    SetSelection(doc, start, last);
  }
}

// The mirror of ExtendForward, also called after the movement. Here a cursor before the start
// moves the start or flips the selection, and one after the start pulls the end back.
void ExtendBackward(EditContext& ctx, Position o) {
  Document& doc = ctx.Doc();
  Position n = CursorOf(ctx);
  if (doc.selection.Empty()) {
    if (InZone(doc, n)) {
      n = StartAt(doc, n);
      // The cursor goes to the FormulaOpen as well, so that it matches the start of the new
      // selection.
      SetCursor(ctx, n);
    }
    const int32_t close = ZoneCloseOf(doc, o.line, o.column);
    const Position end = close >= 0 ? Position{o.line, close} : CellBefore(doc, o);
    SetSelection(doc, n, end);
    return;
  }
  const Position start = SelectionStart(doc);
  const Position end = SelectionEnd(doc);
  const int32_t startRow = RowOfPosition(ctx, start);
  const int32_t nRow = RowOfPosition(ctx, n);
  if (nRow < startRow) {
    SetSelection(doc, StartAt(doc, n), end);
  } else if (nRow > startRow || n.line != start.line) {
    // The cursor is still below the start's row, so the start holds and the end follows the
    // cursor.
    SetSelection(doc, start, EndBefore(ctx, n));
  } else if (n.column == start.column) {
    ClearSelection(doc);
  } else if (n.column < start.column) {
    // The cursor crossed the start within its row: with 5..9 selected and the cursor now on 2, the
    // selection becomes 2..4.
    SetSelection(doc, StartAt(doc, n), CellBefore(doc, start));
  } else {
    SetSelection(doc, start, EndBefore(ctx, n));
  }
}

}  // namespace vellumite
