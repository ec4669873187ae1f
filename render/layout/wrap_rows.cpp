/*
 * Breaks document lines into visual rows for the view width and stacks them with one pixel between
 * rows. WrapLine appends the rows of one line with the top of their extent still in yOffset; a
 * stacking pass, in StackRows or in RewrapLines, then turns that into the amount to add to a
 * cell's y. The rows stay sorted by line, which the binary search in RewrapLines depends on. Both
 * entry points also bring totalHeight and widestRow up to date.
 */
#include <algorithm>

#include "render/layout.h"
#include "render/layout/top_level.h"

namespace vellumite {
namespace {

// The vertical extent of a row, taken from its spaces, zones and LineEnd.
struct Extent {
  // Lets the first cell set both bounds: a lone cell at y 4 with height 8 gives 4..12, where
  // comparing with the initial zeros would give 0..12.
  bool any = false;
  int32_t top = 0;
  int32_t bottom = 0;
  void Add(const Cell& cell) {
    const int32_t cellBottom = cell.y + cell.height;
    top = any ? std::min(top, cell.y) : cell.y;
    bottom = any ? std::max(bottom, cellBottom) : cellBottom;
    any = true;
  }
};

// Index of the FormulaClose of the zone opening at `open`; an unterminated
// zone ends at the LineEnd (the last cell).
int32_t ZoneEnd(const std::vector<Cell>& cells, int32_t open, int32_t limit) {
  for (int32_t i = open + 1; i < limit; ++i) {
    if (cells[i].code == FormulaClose) return i;
  }
  return limit;
}

void AddRow(std::vector<VisualRow>& rows, uint32_t line, const std::vector<Cell>& cells, int32_t first,
            int32_t width, const Extent& extent) {
  VisualRow row;
  row.line = line;
  row.firstCell = static_cast<uint32_t>(first);
  // There is no cell to read when the line is empty or when the previous row broke at the line's
  // last cell.
  row.xStart = first < static_cast<int32_t>(cells.size()) ? cells[first].x : 0;
  row.width = width;
  row.yOffset = extent.top;  // made relative when the rows are stacked
  row.height = extent.bottom - extent.top;
  rows.push_back(row);
}

}  // namespace

// Scans from rowStart and remembers the latest space outside a zone as the place to break. When a
// later cell does not fit, the row is cut back to that space and the next row starts right after
// it. A break needs a candidate at or after rowStart, so every pass advances. Text without a space
// is not split and may run past viewWidth.
static void WrapLine(const Document& doc, uint32_t line, int32_t viewWidth, std::vector<VisualRow>& rows) {
  const std::vector<Cell>& cells = doc.lines[line].cells;
  const int32_t count = static_cast<int32_t>(cells.size());
  const int32_t zoneLimit = ZoneLimit(doc.lines[line]);
  int32_t rowStart = 0;
  int32_t i = 0;
  while (true) {
    int32_t width = 0;
    int32_t candidate = -1;
    int32_t candidateWidth = 0;
    Extent extent;
    Extent candidateExtent;
    bool ended = false;
    for (i = rowStart; i < count; ++i) {
      const Cell& cell = cells[i];
      if (cell.code == u' ') {
        candidate = i;
        // Taken before the space is added, so the space at the break does not count in the row's
        // width.
        candidateWidth = width;
        candidateExtent = extent;
        candidateExtent.Add(cell);
        // Reached after a long word with no earlier space, or in a run of spaces, which are not
        // checked for fit.
        if (width > viewWidth) {
          ended = true;  // the row ends with this space
          break;
        }
      } else if (candidate >= 0 && width + cell.width + 3 > viewWidth) {
        // With viewWidth 100 and width 90, a cell 7 wide still fits (exactly 100), while one 8
        // wide gives 101 and ends the row.
        ended = true;
        break;
      }
      width += cell.width;
      if (cell.code == FormulaOpen && i < zoneLimit) {
        extent.Add(cell);
        // The opener's width already covers the zone, so its inner cells are skipped and a space
        // among them is no place to break.
        i = ZoneEnd(cells, i, zoneLimit);
        // An unterminated zone continues at the LineEnd, which is scanned.
        if (i == zoneLimit) --i;
      } else if (cell.code == u' ') {
        extent.Add(cell);
      }
    }
    if (!ended) {
      // Ordinary characters add nothing to the extent, so the last cell gives a height to a row
      // without spaces or zones.
      if (count > 0) extent.Add(cells[count - 1]);
      AddRow(rows, line, cells, rowStart, width, extent);
      return;
    }
    AddRow(rows, line, cells, rowStart, candidateWidth, candidateExtent);
    rowStart = candidate + 1;
  }
}

static void StackRows(EditContext& ctx, size_t fromRow) {
  int32_t total = 0;
  int32_t widest = 0;
  for (size_t r = 0; r < ctx.rows.size(); ++r) {
    VisualRow& row = ctx.rows[r];
    // Until here yOffset holds the extent's top. A top of -4 at a stacked height of 17 becomes 21,
    // so a cell at y -4 lands at 17.
    if (r >= fromRow) row.yOffset = total - row.yOffset;
    total += row.height + 1;
    widest = std::max(widest, row.width);
  }
  ctx.totalHeight = total;
  ctx.widestRow = widest;
}

void WrapRows(EditContext& ctx) {
  ctx.rows.clear();
  const Document& doc = ctx.Doc();
  for (uint32_t line = 0; line < doc.LineCount(); ++line) WrapLine(doc, line, ctx.viewWidth, ctx.rows);
  StackRows(ctx, 0);
}

// Replaces only the rows of the given lines. Other lines keep their breaks, so a changed viewWidth
// calls for WrapRows instead.
void RewrapLines(EditContext& ctx, uint32_t firstLine, uint32_t lineCount) {
  const Document& doc = ctx.Doc();
  std::vector<VisualRow>& rows = ctx.rows;
  // Summed in 64 bits so that a large lineCount cannot wrap round and pass the range check below.
  const uint64_t endLine = uint64_t{firstLine} + lineCount;
  // Rows that do not belong to this document's lines (lines added or removed
  // since they were made) are rebuilt as a whole.
  if (rows.empty() || rows.back().line + 1 != doc.LineCount() || endLine > doc.LineCount()) {
    WrapRows(ctx);
    return;
  }
  if (lineCount == 0) return;
  const auto byLine = [](const VisualRow& row, uint64_t line) { return row.line < line; };
  const size_t first = static_cast<size_t>(
      std::lower_bound(rows.begin(), rows.end(), uint64_t{firstLine}, byLine) - rows.begin());
  const size_t last =
      static_cast<size_t>(std::lower_bound(rows.begin(), rows.end(), endLine, byLine) - rows.begin());

  int32_t before = 0;  // stacked height of the rows above the lines
  for (size_t r = 0; r < first; ++r) before += rows[r].height + 1;
  int32_t oldHeight = 0;
  for (size_t r = first; r < last; ++r) oldHeight += rows[r].height + 1;

  std::vector<VisualRow> fresh;
  for (uint64_t line = firstLine; line < endLine; ++line) {
    WrapLine(doc, static_cast<uint32_t>(line), ctx.viewWidth, fresh);
  }
  int32_t total = before;
  for (VisualRow& row : fresh) {
    row.yOffset = total - row.yOffset;
    total += row.height + 1;
  }
  // If one row of height 16 becomes two, this is 34 - 17, and the rows below move down by 17.
  const int32_t shift = (total - before) - oldHeight;
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(first),
             rows.begin() + static_cast<std::ptrdiff_t>(last));
  rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(first), fresh.begin(), fresh.end());
  int32_t widest = 0;
  // Goes over all rows because the widest one may have been among those replaced.
  for (size_t r = 0; r < rows.size(); ++r) {
    if (r >= first + fresh.size()) rows[r].yOffset += shift;
    widest = std::max(widest, rows[r].width);
  }
  ctx.totalHeight += shift;
  ctx.widestRow = widest;
}

}  // namespace vellumite
