/*
 * Answers where a display row ends, which row shows a cell and how far down a row lies, all from
 * the row list of the edit context. A line may be wrapped over several rows, so a row's end is
 * found from its successor.
 */
#include "render/paint/rows.h"

#include <algorithm>

namespace vellumite {

uint32_t RowEnd(const EditContext& context, uint32_t row) {
  const VisualRow& current = context.rows[row];
  if (row + 1 < context.RowCount() && context.rows[row + 1].line == current.line)
    return context.rows[row + 1].firstCell;
  const Document& doc = context.Doc();
  // A row whose line no longer exists yields its own first cell, which makes its range empty.
  return current.line < doc.LineCount() ? doc.lines[current.line].Count() : current.firstCell;
}

int32_t RowOf(const EditContext& context, int32_t line, int32_t column) {
  if (line < 0 || column < 0) return -1;
  // Rows are in letter order: the last row that starts at or before the cell.
  const auto after = std::upper_bound(context.rows.begin(), context.rows.end(), std::make_pair(line, column),
                                      [](const std::pair<int32_t, int32_t>& key, const VisualRow& row) {
                                        if (key.first != static_cast<int32_t>(row.line))
                                          return key.first < static_cast<int32_t>(row.line);
                                        return key.second < static_cast<int32_t>(row.firstCell);
                                      });
  if (after == context.rows.begin()) return -1;
  // If a line's rows start at cells 0, 10 and 20, column 12 stops the search at the row starting
  // at 20, and one step back gives the row starting at 10.
  const auto found = after - 1;
  // When the line has no row, the step back lands in an earlier line.
  if (static_cast<int32_t>(found->line) != line) return -1;
  return static_cast<int32_t>(found - context.rows.begin());
}

int32_t StackedRowTop(const EditContext& context, uint32_t row) {
  // A row number past the end gives the height of all rows with their gaps; heights 20 and 30 put
  // the tops at 0 and 21.
  int64_t top = 0;
  for (uint32_t i = 0; i < row && i < context.RowCount(); ++i) top += int64_t{context.rows[i].height} + 1;
  return static_cast<int32_t>(top);
}

}  // namespace vellumite
