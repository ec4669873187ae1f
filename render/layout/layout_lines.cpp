/*
 * Walks a line's cells from left to right, setting plain cells at size 16 around a fixed axis at y
 * 8 and passing formula zones to LayoutGroupWithin through the pen, axis and cell index in
 * doc.layout.
 */
#include "render/layout/layout_internal.h"
#include "render/layout/top_level.h"
#include "render/metrics.h"

namespace vellumite {

// A final LineEnd stays outside, so a zone without a closer cannot take it in: 5 cells ending in
// LineEnd give 4.
int32_t ZoneLimit(const Line& line) {
  const int32_t count = static_cast<int32_t>(line.cells.size());
  return count > 0 && line.cells.back().code == LineEnd ? count - 1 : count;
}

TopLevelEnd PlaceTopLevel(Document& doc, int32_t line, int32_t from, int32_t to, int32_t x) {
  std::vector<Cell>& cells = doc.lines[line].cells;
  const int32_t zoneLimit = ZoneLimit(doc.lines[line]);
  int32_t i = from;
  while (i < to) {
    Cell& cell = cells[i];
    if (cell.code == FormulaOpen && i < zoneLimit) {
      doc.layout.lineIndex = line;
      doc.layout.penX = x;
      doc.layout.axisY = 8;
      doc.layout.cellIndex = i;
      const PlacedGroup zone = LayoutGroupWithin(doc, 16, zoneLimit);
      x += zone.box.width;
      // The zone is bounded by zoneLimit, not `to`, so the returned index can lie past `to`.
      i = doc.layout.cellIndex;
      continue;
    }
    ClearFormulaSpace(cell);
    if (cell.size != 16) MeasureCell(cell, cell.code, 16);
    // The offset shifts only this cell; the pen advances by the width alone.
    cell.x = x + TopLevelOffsetX(cell.code);
    cell.y = 8 - cell.height / 2;
    cell.axis = 8;
    x += cell.width;
    ++i;
  }
  return TopLevelEnd{i, x};
}

void LayoutLine(Document& doc, int32_t line) {
  if (line < 0 || static_cast<uint32_t>(line) >= doc.LineCount()) return;
  PlaceTopLevel(doc, line, 0, static_cast<int32_t>(doc.lines[line].cells.size()), 0);
}

void LayoutLines(Document& doc) {
  for (uint32_t line = 0; line < doc.LineCount(); ++line) LayoutLine(doc, static_cast<int32_t>(line));
}

}  // namespace vellumite
