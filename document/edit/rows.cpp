/*
 * Converts between display rows and cells, and keeps the table ctx.rows matched to the document's
 * lines. The lookups accept row numbers outside the table, and several also limit their results to
 * the cells that exist, as the table can lag behind an edit. Adding or removing lines renumbers
 * the table at once with provisional rows, and FinishEdit then wraps properly and clamps the
 * cursor.
 */
#include "document/edit/rows.h"

#include <algorithm>

#include "document/edit/line_scan.h"
#include "render/layout.h"

namespace vellumite {

int32_t LastRow(const EditContext& ctx) { return static_cast<int32_t>(ctx.RowCount()) - 1; }

int32_t RowLine(const EditContext& ctx, int32_t row) {
  // 0 is also a real line, so a caller that must tell the two apart has to check the row itself.
  if (row < 0 || row > LastRow(ctx)) return 0;
  return static_cast<int32_t>(ctx.rows[row].line);
}

int32_t RowFirst(const EditContext& ctx, int32_t row) {
  if (row < 0 || row > LastRow(ctx)) return 0;
  return static_cast<int32_t>(ctx.rows[row].firstCell);
}

int32_t RowLastCell(const EditContext& ctx, int32_t row) {
  const int32_t line = RowLine(ctx, row);
  const int32_t lastCell = std::max(0, CellCount(ctx.Doc(), line) - 1);
  if (row + 1 <= LastRow(ctx) && RowLine(ctx, row + 1) == line) {
    // If the line's next row starts at cell 12, this row ends at 11. The clamp keeps the index
    // inside the line when the table no longer fits its cells.
    return std::clamp(RowFirst(ctx, row + 1) - 1, 0, lastCell);
  }
  return lastCell;
}

int32_t XHit(const EditContext& ctx, int32_t row, int32_t x) {
  const int32_t line = RowLine(ctx, row);
  const int32_t end = RowLastCell(ctx, row);
  // Must come before the table is indexed below; the lookups above accept a bad row.
  if (row < 0 || row > LastRow(ctx)) return end;
  const int32_t target = x + ctx.rows[row].xStart;
  const auto& cells = ctx.Doc().lines[line].cells;
  for (int32_t i = std::min(RowFirst(ctx, row), end); i <= end; ++i) {
    const Cell& cell = cells[i];
    if (cell.code == FormulaOpen) continue;
    // Both edges count and the first match wins, so a point on the edge between two cells goes to
    // the earlier one.
    if (cell.x <= target && target <= cell.x + cell.width) return i;
  }
  return end;
}

void SetCursorAtRow(EditContext& ctx, int32_t column, int32_t row) {
  const Document& doc = ctx.Doc();
  if (row < 0 || row > LastRow(ctx) || ctx.rows[row].line >= doc.LineCount()) {
    const int32_t last = static_cast<int32_t>(doc.LineCount()) - 1;
    ctx.SetCursor(last, CellCount(doc, last) - 1);
    return;
  }
  const int32_t line = RowLine(ctx, row);
  // Added in 64 bits so that a very large column cannot overflow before it is cut to the line's
  // last cell. A negative column counts as 0.
  const int64_t wanted = static_cast<int64_t>(RowFirst(ctx, row)) + std::max(column, 0);
  ctx.SetCursor(line, static_cast<int32_t>(std::min<int64_t>(wanted, CellCount(doc, line) - 1)));
}

void AddLineRow(EditContext& ctx, int32_t line) { AddLineRows(ctx, line, 1); }

void RemoveLineRows(EditContext& ctx, int32_t line) { RemoveLineRows(ctx, line, 1); }

void AddLineRows(EditContext& ctx, int32_t line, int32_t count) {
  if (count <= 0) return;
  const auto key = static_cast<uint32_t>(line);
  const auto place =
      static_cast<size_t>(std::find_if(ctx.rows.begin(), ctx.rows.end(),
                                       [key](const VisualRow& row) { return row.line >= key; }) -
                          ctx.rows.begin());
  // Only the line numbers change here; the later rows keep their old yOffset until they are
  // stacked again.
  for (size_t i = place; i < ctx.rows.size(); ++i) ctx.rows[i].line += static_cast<uint32_t>(count);
  std::vector<VisualRow> added(static_cast<size_t>(count));
  int32_t y = 0;
  if (place > 0) y = ctx.rows[place - 1].yOffset + ctx.rows[place - 1].height + 1;
  for (int32_t i = 0; i < count; ++i) {
    VisualRow& row = added[static_cast<size_t>(i)];
    row.line = key + static_cast<uint32_t>(i);
    row.firstCell = 0;
    row.width = 1;
    row.height = 17;
    // Each provisional row stands below the one before it.
    row.yOffset = y;
    y = row.yOffset + row.height + 1;
  }
  ctx.rows.insert(ctx.rows.begin() + static_cast<std::ptrdiff_t>(place), added.begin(), added.end());
}

void RemoveLineRows(EditContext& ctx, int32_t line, int32_t count) {
  if (count <= 0) return;
  const auto first = static_cast<uint32_t>(line);
  const auto end = first + static_cast<uint32_t>(count);
  std::erase_if(ctx.rows, [first, end](const VisualRow& row) { return row.line >= first && row.line < end; });
  for (auto& row : ctx.rows) {
    if (row.line >= end) row.line -= static_cast<uint32_t>(count);
  }
}

void ClampCursor(EditContext& ctx) {
  const Document& doc = ctx.Doc();
  const int32_t lines = static_cast<int32_t>(doc.LineCount());
  int32_t line = std::max(ctx.cursorLine, 0);
  int32_t column = ctx.cursorColumn;
  // A line past the end gives the letter's last cell, not the same column in the last line. This
  // needs a document with at least one line.
  if (line >= lines) {
    line = lines - 1;
    column = CellCount(doc, line) - 1;
  }
  ctx.SetCursor(line, std::clamp(column, 0, std::max(0, CellCount(doc, line) - 1)));
}

void FinishEdit(EditContext& ctx, int32_t editedLine) {
  // The cells a selection named may have moved: edits end without one.
  ctx.Doc().selection.Clear();
  // The default of -1 fails this test, so an edit that names no line has the whole letter wrapped.
  if (editedLine >= 0 && editedLine < static_cast<int32_t>(ctx.Doc().LineCount())) {
    RewrapLines(ctx, static_cast<uint32_t>(editedLine), 1);
  } else {
    WrapRows(ctx);
  }
  ClampCursor(ctx);
  ctx.modified = true;
}

}  // namespace vellumite
