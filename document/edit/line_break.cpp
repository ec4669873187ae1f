/*
 * Breaks a line in one of three ways: at column 0 an empty line goes in above, on the LineEnd one
 * goes in below, and elsewhere the cells from the caret on move to a new line. Each way also adds
 * a row and sets the cursor before the shared FinishEdit.
 */
#include "document/edit/line_break.h"

#include <vector>

#include "document/edit/line_scan.h"
#include "document/edit/rows.h"
#include "document/model/primitives.h"
#include "document/model/queries.h"
#include "render/layout.h"
#include "render/metrics.h"

namespace vellumite {

void BreakLine(EditContext& ctx) {
  Document& doc = ctx.Doc();
  const int32_t line = ctx.cursorLine;
  // At the end of a formula zone the line breaks after the zone.
  if (ctx.cursorColumn > 0 && CodeAt(doc, line, ctx.cursorColumn) == FormulaClose) {
    ctx.SetCursor(line, ctx.cursorColumn + 1);
  }
  const int32_t column = ctx.cursorColumn;
  const int32_t count = CellCount(doc, line);
  if (column == 0) {
    InsertLine(doc, line);
    InsertCell(doc, line, 0, MakeLineEndCell());
    AddLineRow(ctx, line);
    ctx.SetCursor(line + 1, ctx.cursorColumn);
  } else if (column >= count - 1) {
    InsertLine(doc, line + 1);
    InsertCell(doc, line + 1, 0, MakeLineEndCell());
    AddLineRow(ctx, line + 1);
    ctx.SetCursor(line + 1, 0);
  } else {
    if (IsInFormula(doc, line, column)) return;
    // Copied before the cells are removed. The copy includes the old LineEnd, so only the
    // shortened line needs a new one.
    const std::vector<Cell> tail(doc.lines[line].cells.begin() + column, doc.lines[line].cells.end());
    InsertLine(doc, line + 1);
    InsertCells(doc, line + 1, 0, tail);
    RemoveCells(doc, line, column, count - column);
    Cell lineEnd = MakeLineEndCell();
    const Cell& before = doc.lines[line].cells[column - 1];
    // Pens, not x values: a cell may stand off its pen (the triangle does).
    lineEnd.x = before.x - TopLevelOffsetX(before.code) + before.width;
    InsertCell(doc, line, column, lineEnd);
    // Brings the tail's first pen to 0: if it stood at 120, each moved cell shifts by -120.
    const int32_t tailPen = tail.front().x - TopLevelOffsetX(tail.front().code);
    ShiftCells(doc, line + 1, 0, static_cast<int32_t>(tail.size()), -tailPen, 0);
    AddLineRow(ctx, line + 1);
    ctx.SetCursor(line + 1, 0);
  }
  FinishEdit(ctx);
}

}  // namespace vellumite
