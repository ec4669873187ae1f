#include <algorithm>

#include "render/layout/layout_internal.h"
#include "render/layout/top_level.h"
#include "render/metrics.h"

namespace vellumite {
namespace {

// The formula zone that holds index f (f on its opener or closer included),
// or -1.
int32_t ZoneAround(const std::vector<Cell>& cells, int32_t f) {
  if (cells[f].code == FormulaOpen) return f;
  for (int32_t i = f - 1; i >= 0; --i) {
    if (cells[i].code == FormulaOpen) return i;
    if (cells[i].code == FormulaClose) return -1;
  }
  return -1;
}

// The pen right after a top-level cell: its right edge without the
// placement offset it was given.
int32_t PenAfter(const std::vector<Cell>& cells, int32_t index) {
  if (index < 0) return 0;
  const Cell& cell = cells[index];
  return cell.x + cell.width - TopLevelOffsetX(cell.code);
}

}  // namespace

void RelayoutAfterInsert(Document& doc, int32_t line, int32_t first, int32_t count) {
  if (line < 0 || static_cast<uint32_t>(line) >= doc.LineCount()) return;
  std::vector<Cell>& cells = doc.lines[line].cells;
  const int32_t lineCount = static_cast<int32_t>(cells.size());
  if (first < 0 || first >= lineCount || count <= 0) return;
  const int32_t insertEnd = static_cast<int32_t>(std::min<int64_t>(int64_t{first} + count, lineCount));

  const int32_t zone = ZoneAround(cells, first);
  if (zone >= 0 && zone < ZoneLimit(doc.lines[line])) {
    // Inside a zone: lay out the whole zone again and move what follows by
    // the change of its width.
    const int32_t oldWidth = cells[zone].width;
    const TopLevelEnd placed = PlaceTopLevel(doc, line, zone, zone + 1, PenAfter(cells, zone - 1));
    int32_t dx = cells[zone].width - oldWidth;
    int32_t rest = placed.index;
    if (rest < insertEnd) {
      // The insertion runs on past the zone's end: those cells are new too.
      const TopLevelEnd tail = PlaceTopLevel(doc, line, rest, insertEnd, placed.x);
      dx += tail.x - placed.x;
      rest = tail.index;
    }
    ShiftCells(doc, line, rest, lineCount - rest, dx, 0);
    return;
  }
  const int32_t pen = PenAfter(cells, first - 1);
  const TopLevelEnd placed = PlaceTopLevel(doc, line, first, insertEnd, pen);
  ShiftCells(doc, line, placed.index, lineCount - placed.index, placed.x - pen, 0);
}

}  // namespace vellumite
