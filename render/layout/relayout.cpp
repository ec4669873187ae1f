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

// The pen at which a top-level cell was placed: its x without the placement
// offset it was given.
int32_t PenAt(const Cell& cell) { return cell.x - TopLevelOffsetX(cell.code); }

// The pen right after a top-level cell.
int32_t PenAfter(const std::vector<Cell>& cells, int32_t index) {
  if (index < 0) return 0;
  return PenAt(cells[index]) + cells[index].width;
}

}  // namespace

void RelayoutAfterInsert(Document& doc, int32_t line, int32_t first, int32_t count) {
  if (line < 0 || static_cast<uint32_t>(line) >= doc.LineCount()) return;
  std::vector<Cell>& cells = doc.lines[line].cells;
  const int32_t lineCount = static_cast<int32_t>(cells.size());
  if (first < 0 || first >= lineCount || count < 0) return;
  const int32_t insertEnd = static_cast<int32_t>(std::min<int64_t>(int64_t{first} + count, lineCount));

  // With no cells inserted, cells were removed before `first`: a zone that
  // starts at `first` is unchanged and only moves with the rest of the line.
  const bool removal = count == 0;
  const int32_t zone = removal && cells[first].code == FormulaOpen ? -1 : ZoneAround(cells, first);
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
  if (removal) {
    // Close the gap: the rest of the line starts at the pen again.
    ShiftCells(doc, line, first, lineCount - first, pen - PenAt(cells[first]), 0);
    return;
  }
  const TopLevelEnd placed = PlaceTopLevel(doc, line, first, insertEnd, pen);
  ShiftCells(doc, line, placed.index, lineCount - placed.index, placed.x - pen, 0);
}

}  // namespace vellumite
