#include "document/edit/delete_selection.h"

#include <vector>

#include "document/edit/line_scan.h"
#include "document/edit/make_cell.h"
#include "document/edit/rows.h"
#include "document/edit/selection.h"
#include "document/model/primitives.h"
#include "document/model/queries.h"
#include "render/layout.h"

namespace vellumite {
namespace {

// After cells were cut out of a zone at `at`: an emptied zone goes, an
// emptied slot gets its Placeholder back (the caret on it).
void MendAfterCut(EditContext& ctx, int32_t line, int32_t at) {
  Document& doc = ctx.Doc();
  const int32_t count = CellCount(doc, line);
  if (at <= 0 || at >= count) return;
  const CellCode before = CodeAt(doc, line, at - 1);
  const CellCode here = CodeAt(doc, line, at);
  if (before == FormulaOpen && here == FormulaClose) {
    RemoveCells(doc, line, at - 1, 2);
    ctx.SetCursor(ctx.cursorLine, at - 1);
  } else if (IsOpener(before) && here == CloserOf(before)) {
    InsertCell(doc, line, at, MakeCell(Placeholder, 0));
    ctx.SetCursor(ctx.cursorLine, at);
  }
}

// Removes the cells of lines start.line .. end.line between the two
// positions (end.column -1: nothing of the end line) and joins what is left.
void CutLines(EditContext& ctx, Position start, Position end) {
  Document& doc = ctx.Doc();
  const int32_t startCount = CellCount(doc, start.line);
  const auto& endCells = doc.lines[end.line].cells;
  const std::vector<Cell> tail(endCells.begin() + (end.column + 1), endCells.end());
  RemoveCells(doc, start.line, start.column, startCount - start.column);
  InsertCells(doc, start.line, start.column, tail);
  for (int32_t line = end.line; line > start.line; --line) {
    RemoveLine(doc, line);
    RemoveLineRows(ctx, line);
  }
  LayoutLine(doc, start.line);
}

}  // namespace

void DeleteSelection(EditContext& ctx) {
  Document& doc = ctx.Doc();
  NormaliseSelection(doc);
  if (doc.selection.Empty()) return;
  const Selection s = doc.selection;
  ClearSelection(doc);
  Position start{static_cast<int32_t>(s.startLine), static_cast<int32_t>(s.startColumn)};
  Position end{static_cast<int32_t>(s.endLine), static_cast<int32_t>(s.endColumn)};
  ctx.SetCursor(start.line, start.column);
  const int32_t lastLine = static_cast<int32_t>(doc.LineCount()) - 1;

  // A selected line end joins the next line; the letter's last one stays.
  if (end.column == CellCount(doc, end.line) - 1) {
    if (end.line == lastLine) {
      --end.column;
    } else {
      end = Position{end.line + 1, -1};
    }
  }
  int32_t edited = -1;  // the one line changed, when no line goes
  if (end.line == start.line) {
    edited = start.line;
    if (end.column < start.column) {
      FinishEdit(ctx);
      return;
    }
    const int32_t n = end.column - start.column + 1;
    if (IsInFormula(doc, start.line, start.column)) {
      RemoveCells(doc, start.line, start.column, n);
      MendAfterCut(ctx, start.line, start.column);
      LayoutLine(doc, start.line);
    } else {
      RemoveCells(doc, start.line, start.column, n);
      // Outside a zone the rest of the line closes up to the pen.
      RelayoutAfterInsert(doc, start.line, start.column, 0);
    }
  } else {
    CutLines(ctx, start, end);
  }
  FinishEdit(ctx, edited);
}

}  // namespace vellumite
