#include "document/edit/deleting.h"

#include <vector>

#include "document/edit/extend_support.h"
#include "document/edit/line_scan.h"
#include "document/edit/make_cell.h"
#include "document/edit/rows.h"
#include "document/model/primitives.h"
#include "document/model/queries.h"
#include "render/layout.h"
#include "render/metrics.h"

namespace vellumite {
namespace {

// The cursor must be on a LineEnd with another line below it; DeleteForward has ruled out the
// letter's last line.
void JoinNextLine(EditContext& ctx) {
  Document& doc = ctx.Doc();
  const int32_t line = ctx.cursorLine;
  const int32_t column = ctx.cursorColumn;
  // Taken before the LineEnd is removed, because the joined cells are placed from here.
  const int32_t x = doc.lines[line].cells[column].x;
  const std::vector<Cell> next = doc.lines[line + 1].cells;
  RemoveCells(doc, line, column, 1);
  InsertCells(doc, line, column, next);
  // The next line's cells move from its pen to the pen of the LineEnd they
  // replace; each keeps its own offset from the pen.
  const int32_t nextPen = next.empty() ? 0 : next.front().x - TopLevelOffsetX(next.front().code);
  // If the LineEnd stood at x 300 and the next line's first cell at 12 with an offset of 2, the
  // pen was 10; a shift of 290 puts that cell at 302.
  ShiftCells(doc, line, column, static_cast<int32_t>(next.size()), x - nextPen, 0);
  RemoveLine(doc, line + 1);
  RemoveLineRows(ctx, line + 1);
}

// Has three outcomes: the formula zone goes with its only cell, a slot's only cell becomes a
// Placeholder, or the cell is simply removed and the cursor then stands on what followed it.
void DeleteAtom(EditContext& ctx) {
  Document& doc = ctx.Doc();
  const int32_t line = ctx.cursorLine;
  const int32_t c = ctx.cursorColumn;
  const int32_t count = CellCount(doc, line);
  const CellCode before = CodeAt(doc, line, c - 1);
  const CellCode after = CodeAt(doc, line, c + 1);
  // With the zone's markers at 4 and 6 and the atom at 5, three cells go from 4, and the cursor
  // moves back to 4.
  if (c > 0 && c < count - 1 && before == FormulaOpen && after == FormulaClose) {
    // The zone would be empty: it goes with its only cell.
    RemoveCells(doc, line, c - 1, 3);
    ctx.SetCursor(ctx.cursorLine, c - 1);
    RelayoutAfterInsert(doc, line, c - 1, 0);
    return;
  }
  if (c > 0 && IsOpener(before) && after == CloserOf(before)) {
    ReplaceCell(doc, line, c, MakeCell(Placeholder, 0));
    RelayoutAfterInsert(doc, line, c, 1);
    return;
  }
  RemoveCell(doc, line, c);
  // Inside a zone the zone is laid out again; outside, the rest closes up.
  RelayoutAfterInsert(doc, line, c, 0);
}

// Follows the same three outcomes as DeleteAtom, but for the whole range from the opener at the
// cursor to its closer.
void DeleteStructure(EditContext& ctx) {
  Document& doc = ctx.Doc();
  const int32_t line = ctx.cursorLine;
  const int32_t c = ctx.cursorColumn;
  const int32_t close = CloserIndex(doc, line, c);
  // Without a matching closer the extent is unknown, so no cell is touched.
  if (close < 0) return;
  const CellCode before = CodeAt(doc, line, c - 1);
  const CellCode after = CodeAt(doc, line, close + 1);
  if (c > 0 && before == FormulaOpen && after == FormulaClose) {
    // A structure at 5 to 9 in a zone marked at 4 and 10 gives 9 - 5 + 3 = 7 cells, from 4 to 10.
    RemoveCells(doc, line, c - 1, close - c + 3);
    ctx.SetCursor(ctx.cursorLine, c - 1);
    RelayoutAfterInsert(doc, line, c - 1, 0);
    return;
  }
  if (c > 0 && IsOpener(before) && after == CloserOf(before)) {
    RemoveCells(doc, line, c, close - c + 1);
    InsertCell(doc, line, c, MakeCell(Placeholder, 0));
    RelayoutAfterInsert(doc, line, c, 1);
    return;
  }
  RemoveCells(doc, line, c, close - c + 1);
  RelayoutAfterInsert(doc, line, c, 0);
}

// A structure whose slots hold nothing but their Placeholders (its frame
// delimiters, Rule and radical sign are no content).
bool IsEmptyStructure(const Document& doc, int32_t line, int32_t open) {
  const int32_t close = CloserIndex(doc, line, open);
  if (close < 0) return false;
  for (int32_t i = open + 1; i < close; ++i) {
    const CellCode code = CodeAt(doc, line, i);
    if (IsAtom(code) && code != Placeholder && IsContentPosition(doc, line, i)) return false;
  }
  return true;
}

}  // namespace

void DeleteForward(EditContext& ctx) {
  Document& doc = ctx.Doc();
  // Comes first so that the codes below are read at a valid position.
  ClampCursor(ctx);
  const int32_t line = ctx.cursorLine;
  const int32_t c = ctx.cursorColumn;
  const int32_t count = CellCount(doc, line);
  const bool lastLine = line == static_cast<int32_t>(doc.LineCount()) - 1;
  if ((lastLine && c >= count - 1) || IsFrameDelimiter(doc, line, c)) return;
  const CellCode code = CodeAt(doc, line, c);
  if (code == LineEnd) {
    JoinNextLine(ctx);
    // No line is passed, because the join removes a line instead of changing just one.
    FinishEdit(ctx);
    return;
  } else if (code == Placeholder) {
    return;
  } else if (IsAtom(code)) {
    // An atom between a structure's markers is part of its frame.
    if (!IsContentPosition(doc, line, c)) return;
    DeleteAtom(ctx);
  } else if (IsStructureOpener(code)) {
    DeleteStructure(ctx);
  } else {
    return;  // a closer, a part's opener or a drawn marker
  }
  FinishEdit(ctx, line);
}

void DeleteBackward(EditContext& ctx) {
  Document& doc = ctx.Doc();
  ClampCursor(ctx);
  const int32_t line = ctx.cursorLine;
  const int32_t c = ctx.cursorColumn;
  if ((line == 0 && c == 0) || IsFrameDelimiter(doc, line, c)) return;
  if (c == 0) {
    ctx.SetCursor(line - 1, CellCount(doc, line - 1) - 1);
    DeleteForward(ctx);
    return;
  }
  const CellCode b = CodeAt(doc, line, c - 1);
  if (b == Placeholder || IsSlotOpener(b)) {
    // In an empty slot of a structure with nothing typed in it yet, the
    // structure goes, as it would from just after it.
    const int32_t open = InnermostStructure(doc, line, c);
    if (open < 0 || !IsEmptyStructure(doc, line, open)) return;
    ctx.SetCursor(ctx.cursorLine, open);
    DeleteForward(ctx);
    return;
  }
  if (IsAtom(b)) {
    if (IsFrameDelimiter(doc, line, c - 1) || !IsContentPosition(doc, line, c - 1)) return;
    ctx.SetCursor(ctx.cursorLine, c - 1);
    DeleteForward(ctx);
  } else if (IsCloser(b) && IsStructureOpener(OpenerOf(b))) {
    const int32_t open = OpenerIndex(doc, line, c - 1);
    if (open < 0) return;
    ctx.SetCursor(ctx.cursorLine, open);
    DeleteForward(ctx);
  }
}

}  // namespace vellumite
