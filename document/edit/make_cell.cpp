/*
 * Builds measured cells and refreshes the boxes of a whole line, leaving the measuring to
 * MeasureCell except for the Placeholder, whose box is set by hand.
 */
#include "document/edit/make_cell.h"

#include "render/layout.h"
#include "render/metrics.h"

namespace vellumite {

Cell MakeCell(CellCode code, int32_t size) {
  Cell cell;
  MeasureCell(cell, code, size);
  return cell;
}

Cell PlaceholderCell() {
  Cell cell;
  cell.size = 16;
  cell.axis = 8;
  cell.code = Placeholder;
  cell.height = 16;
  cell.width = NormalCharWidth(16, u'C');
  return cell;
}

void RemeasureAndLayoutLine(Document& doc, int32_t line) {
  if (line < 0 || line >= static_cast<int32_t>(doc.LineCount())) return;
  // Measuring comes first, as the layout needs current boxes.
  for (Cell& cell : doc.lines[line].cells) MeasureCell(cell, cell.code, cell.size);
  LayoutLine(doc, line);
}

}  // namespace vellumite
