// Shift with the arrow and page keys.

#include "document/edit/extend.h"

#include "document/edit/extend_support.h"
#include "document/edit/line_scan.h"
#include "document/edit/movement.h"
#include "document/edit/rows.h"
#include "document/model/queries.h"

namespace vellumite {
namespace {

// Puts the cursor past the structure that opens at `open`; false when its
// closer is missing.
bool PastStructureAt(EditContext& ctx, int32_t open) {
  const int32_t close = CloserIndex(ctx.Doc(), ctx.cursorLine, open);
  if (close < 0) return false;
  ctx.SetCursor(ctx.cursorLine, close + 1);
  return true;
}

}  // namespace

// The first half moves the cursor, the second turns the move into a selection. `o` is the cursor
// before the move, `n` the one after it, and `s` the first cell to take, which is pulled back
// where a whole structure or zone must be included. The selection's end is inclusive, hence
// CellBefore(n).
void ExtendRight(EditContext& ctx) {
  Document& doc = ctx.Doc();
  const Position o = CursorOf(ctx);
  const int32_t line = o.line;
  const int32_t c = o.column;
  Position s = o;
  const CellCode code = CodeAt(doc, line, c);
  if (IsOpener(code)) {
    // With the opener at 5 and its closer at 9, the cursor goes to 10 and a new selection covers 5
    // to 9.
    PastStructureAt(ctx, c);
  } else if (IsDelimiter(code) && c > 0 && IsFrameDelimiter(doc, line, c)) {
    // On a frame delimiter the whole structure is taken, so its opener is needed. It is one cell
    // back for the first delimiter, two back for a matrix's second one, and the parent when an
    // element has just closed.
    const CellCode before = CodeAt(doc, line, c - 1);
    int32_t open = -1;
    if (before == BracketOpen || before == MatrixOpen) {
      open = c - 1;
    } else if (before == ElementClose) {
      open = ParentOf(doc, line, c);
    } else if (IsDelimiter(before) && CodeAt(doc, line, c - 2) == MatrixOpen) {
      open = c - 2;
    }
    if (open >= 0 && PastStructureAt(ctx, open)) s.column = open;
  } else if (code == FormulaClose) {
    // Standing on the end of a zone takes all of it: for a zone from 3 to 8, `s` becomes 3 and the
    // cursor 9.
    const int32_t open = FindCode(doc, line, c, FormulaOpen, true);
    if (open >= 0) s.column = open;
    ctx.SetCursor(ctx.cursorLine, c + 1);
  } else if (IsCloser(code) || code == Placeholder) {
    // Shift+Right inside a slot takes the whole structure around it; where
    // the structure is a root, a bracket structure or a lone script, that
    // structure.
    int32_t open = EnclosingStructure(doc, line, c);
    if (open < 0) open = InnermostStructure(doc, line, c);
    if (open >= 0) PastStructureAt(ctx, open);
  } else {
    MoveRight(ctx);
  }
  ClampCursor(ctx);

  const Position n = CursorOf(ctx);
  if (doc.selection.Empty()) {
    // If the cursor could not move, nothing is selected; otherwise the cell before it would be
    // taken by mistake.
    if (n != o) SetSelection(doc, s, CellBefore(doc, n));
    return;
  }
  const Position start = SelectionStart(doc);
  const Position end = SelectionEnd(doc);
  if (o == start) {
    // The cursor is at the selection's start, so moving right shrinks it: 4..6 becomes 5..6, and
    // 4..4 is cleared because the cursor is then past the end.
    if (n.line == end.line && n.column > end.column) {
      ClearSelection(doc);
    } else {
      SetSelection(doc, n, end);
    }
  } else {
    // The cursor is at the far end, so the selection grows; its start moves back too when `s` lies
    // before it, as for a whole zone.
    SetSelection(doc, s < start ? s : start, CellBefore(doc, n));
  }
}

// Mirrors ExtendRight: the cursor after the move, `n`, is the first cell taken, and `t` is the
// last one. `t` starts as the cell before the old cursor and jumps to a closer when a whole
// structure or zone has to be included.
void ExtendLeft(EditContext& ctx) {
  Document& doc = ctx.Doc();
  const Position o = CursorOf(ctx);
  // At the very start of the letter there is no cell before the cursor to take.
  if (o.line == 0 && o.column == 0) return;
  const int32_t line = o.line;
  const int32_t c = o.column;
  Position t = CellBefore(doc, o);
  const CellCode before = c > 0 ? CodeAt(doc, line, c - 1) : 0;
  if (c > 0 && IsCloser(before)) {
    const int32_t open = OpenerIndex(doc, line, c - 1);
    if (open >= 0) ctx.SetCursor(ctx.cursorLine, open);
  } else if (before == FormulaOpen) {
    // Leaving a zone through its start takes the whole zone, including the part to the right of
    // the old cursor.
    ctx.SetCursor(ctx.cursorLine, c - 1);
    const int32_t close = FindCode(doc, line, c, FormulaClose, false);
    if (close >= 0) t = Position{line, close};
  } else if (c > 0 && IsOpener(before)) {
    // Leaving a slot to the left takes the whole structure, falling back to the innermost one as
    // ExtendRight does.
    int32_t open = EnclosingStructure(doc, line, c);
    if (open < 0) open = InnermostStructure(doc, line, c);
    const int32_t close = open >= 0 ? CloserIndex(doc, line, open) : -1;
    if (close >= 0) {
      ctx.SetCursor(ctx.cursorLine, open);
      t = Position{line, close};
    }
  } else if (c >= 2 && IsDelimiter(before) && CodeAt(doc, line, c - 2) == MatrixOpen) {
    const int32_t close = CloserIndex(doc, line, c - 2);
    if (close >= 0) {
      ctx.SetCursor(ctx.cursorLine, c - 2);
      t = Position{line, close};
    }
  } else if (c > 0 && IsFrameDelimiter(doc, line, c - 1)) {
    // A bracket's frame is only taken with its whole structure.
  } else {
    MoveLeft(ctx);
  }
  ClampCursor(ctx);

  const Position n = CursorOf(ctx);
  if (doc.selection.Empty()) {
    SetSelection(doc, n, t);
    return;
  }
  const Position start = SelectionStart(doc);
  Position end = SelectionEnd(doc);
  if (o == start) {
    // The end only moves outwards, when a whole structure reaches past it: with 4..5 selected in a
    // zone from 3 to 9 and the cursor at 4, the result is 3..9.
    if ((t.line == end.line && t.column > end.column) || t.line > end.line) end = t;
    SetSelection(doc, n, end);
  } else if (t == start || (n.line == start.line && n.column == 0)) {
    // Either the only selected cell was stepped over, or the cursor is at column 0 of the first
    // line, where no selected cell is left before it.
    ClearSelection(doc);
  } else {
    // The selection shrinks from its end: 4..6 with the cursor at 7 becomes 4..5.
    SetSelection(doc, start, CellBefore(doc, n));
  }
}

// Moves by a row only outside structures. On a closer it acts as a step to the right, and inside a
// structure it selects that structure whole, without regard to what was selected before, and
// leaves the cursor behind it.
void ExtendDown(EditContext& ctx) {
  Document& doc = ctx.Doc();
  if (RowOf(ctx, ctx.cursorLine, ctx.cursorColumn) >= LastRow(ctx)) return;
  if (IsCloser(CodeAt(doc, ctx.cursorLine, ctx.cursorColumn))) {
    ExtendRight(ctx);
    return;
  }
  const int32_t open = EnclosingStructure(doc, ctx.cursorLine, ctx.cursorColumn);
  const int32_t close = open >= 0 ? CloserIndex(doc, ctx.cursorLine, open) : -1;
  if (close >= 0) {
    SetSelection(doc, Position{ctx.cursorLine, open}, Position{ctx.cursorLine, close});
    ctx.SetCursor(ctx.cursorLine, close + 1);
    return;
  }
  // The old position is saved before the move, because ExtendForward needs it while the new one is
  // read from `ctx`.
  const Position o = CursorOf(ctx);
  MoveDown(ctx);
  ExtendForward(ctx, o);
}

// The counterpart of ExtendDown, except that after taking a whole structure the cursor is left on
// its opener, ready to go on upwards.
void ExtendUp(EditContext& ctx) {
  Document& doc = ctx.Doc();
  if (RowOf(ctx, ctx.cursorLine, ctx.cursorColumn) <= 0) return;
  if (IsCloser(CodeAt(doc, ctx.cursorLine, ctx.cursorColumn))) {
    ExtendLeft(ctx);
    return;
  }
  const int32_t open = EnclosingStructure(doc, ctx.cursorLine, ctx.cursorColumn);
  const int32_t close = open >= 0 ? CloserIndex(doc, ctx.cursorLine, open) : -1;
  if (close >= 0) {
    SetSelection(doc, Position{ctx.cursorLine, open}, Position{ctx.cursorLine, close});
    ctx.SetCursor(ctx.cursorLine, open);
    return;
  }
  const Position o = CursorOf(ctx);
  MoveUp(ctx);
  ExtendBackward(ctx, o);
}

// Unlike ExtendDown it has no special case for closers or structures; the cursor moves by a page
// and ExtendForward works out the selection.
void ExtendPageDown(EditContext& ctx) {
  if (RowOf(ctx, ctx.cursorLine, ctx.cursorColumn) >= LastRow(ctx)) return;
  const Position o = CursorOf(ctx);
  PageDown(ctx);
  ExtendForward(ctx, o);
}

void ExtendPageUp(EditContext& ctx) {
  if (RowOf(ctx, ctx.cursorLine, ctx.cursorColumn) <= 0) return;
  const Position o = CursorOf(ctx);
  PageUp(ctx);
  ExtendBackward(ctx, o);
}

}  // namespace vellumite
