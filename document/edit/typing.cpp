#include "document/edit/typing.h"

#include "document/edit/line_scan.h"
#include "document/edit/make_cell.h"
#include "document/edit/rows.h"
#include "document/model/grammar.h"
#include "document/model/primitives.h"
#include "document/model/queries.h"
#include "render/layout.h"
#include "render/metrics.h"

namespace vellumite {

void TypeCode(EditContext& ctx, CellCode code) {
  Document& doc = ctx.Doc();
  const int32_t line = ctx.cursorLine;
  int32_t column = ctx.cursorColumn;
  // A code of no class (an unused marker below the openers) has no place in
  // a letter, though an input method may send it as a character.
  if (!IsClassAtom(code) || code == Placeholder || !IsContentPosition(doc, line, column)) return;
  const Cell cell = MakeCell(code, 16);
  // An empty slot's Placeholder is replaced, also from a caret just behind it.
  const int32_t placeholder = SlotPlaceholderAt(doc, line, column);
  if (placeholder >= 0) {
    column = placeholder;
    ReplaceCell(doc, line, column, cell);
  } else {
    InsertCell(doc, line, column, cell);
  }
  RelayoutAfterInsert(doc, line, column, 1);
  ctx.SetCursor(ctx.cursorLine, column + 1);
  FinishEdit(ctx, line);
}

void ReplaceAtCursor(EditContext& ctx, CellCode code) {
  Document& doc = ctx.Doc();
  const int32_t line = ctx.cursorLine;
  const int32_t column = ctx.cursorColumn;
  const CellCode old = CodeAt(doc, line, column);
  if (!IsAtom(old) || !IsClassAtom(code) || code == Placeholder) return;
  const bool frame = IsFrameDelimiter(doc, line, column);
  if (frame && !IsDelimiter(code)) return;
  const Cell cell = MakeCell(code, 0);
  if (frame || IsInFormula(doc, line, column)) {
    ReplaceCell(doc, line, column, cell);
    RelayoutAfterInsert(doc, line, column, 1);
  } else {
    // Plain text: the rest of the line closes up to the old cell's pen, then
    // the new cell is placed and pushes it on by its own width. Pens, not
    // x values: a cell may stand off its pen (the triangle does).
    const auto& cells = doc.lines[line].cells;
    const int32_t oldPen = cells[column].x - TopLevelOffsetX(cells[column].code);
    const int32_t nextPen = cells[column + 1].x - TopLevelOffsetX(cells[column + 1].code);
    ReplaceCell(doc, line, column, cell);
    ShiftCells(doc, line, column + 1, CellCount(doc, line) - column - 1, oldPen - nextPen, 0);
    RelayoutAfterInsert(doc, line, column, 1);
  }
  FinishEdit(ctx, line);
}

}  // namespace vellumite
