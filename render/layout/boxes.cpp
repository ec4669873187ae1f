/*
 * Helpers that combine boxes and move or replace cells already in a line, so that a layout can
 * place its parts first and shift them later without measuring them again. Groups and derived
 * cells are addressed by index within the line doc.layout.lineIndex, which must be the line being
 * laid out when they are moved or stored.
 */
#include <algorithm>
#include <limits>

#include "document/model/primitives.h"
#include "document/model/queries.h"
#include "render/layout/layout_internal.h"
#include "render/metrics.h"

namespace vellumite {

int16_t ClampTo16(int32_t value) {
  return static_cast<int16_t>(
      std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

void UniteBoxes(Box& accumulated, const Box& added) {
  // An all-zero box means nothing is gathered yet; uniting with it would stretch the result to the
  // origin.
  if (accumulated.Empty()) {
    accumulated = added;
    return;
  }
  const int32_t left = std::min(accumulated.x, added.x);
  const int32_t top = std::min(accumulated.y, added.y);
  const int32_t right = std::max(accumulated.x + accumulated.width, added.x + added.width);
  const int32_t bottom = std::max(accumulated.y + accumulated.height, added.y + added.height);
  // {5, 5, 10, 10} and {12, 2, 10, 6} give edges 5, 2, 22 and 15, hence {5, 2, 17, 13}.
  accumulated = Box{left, top, right - left, bottom - top};
}

void ShiftCells(Document& doc, int32_t line, int32_t first, int32_t count, int32_t dx, int32_t dy) {
  if (line < 0 || static_cast<uint32_t>(line) >= doc.LineCount() || count <= 0) return;
  std::vector<Cell>& cells = doc.lines[line].cells;
  const int32_t begin = std::max<int32_t>(first, 0);
  // Added in 64 bits so that a large count cannot overflow before it is cut to the end of the
  // line.
  const int32_t end = static_cast<int32_t>(std::min<int64_t>(int64_t{first} + count, cells.size()));
  for (int32_t i = begin; i < end; ++i) {
    cells[i].x += dx;
    if (dy != 0) {
      cells[i].y += dy;
      // The axis moves with y, but stops at the 16-bit limits instead of wrapping.
      cells[i].axis = ClampTo16(int32_t{cells[i].axis} + dy);
    }
  }
}

int32_t SmallerSize(int32_t size) { return size - 2 >= 12 ? size - 2 : 12; }

int32_t FindGroupCloser(const std::vector<Cell>& cells, int32_t open, int32_t end) {
  return MatchingCloser(cells, open, end);
}

bool GroupAt(const std::vector<Cell>& cells, int32_t at, CellCode opener, int32_t end, int32_t& closer) {
  if (at >= end || at >= static_cast<int32_t>(cells.size()) || cells[at].code != opener) return false;
  closer = FindGroupCloser(cells, at, end);
  return closer >= 0;
}

void MoveGroup(Document& doc, PlacedGroup& group, int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  ShiftCells(doc, doc.layout.lineIndex, group.opener, group.last - group.opener + 1, dx, dy);
  group.box.x += dx;
  group.box.y += dy;
}

Cell StretchedDelimiter(CellCode code, int32_t height, int32_t x, int32_t y) {
  Cell cell;
  MeasureCell(cell, code, height);
  cell.x = x;
  cell.y = y;
  // The height serves as the measuring size, then replaces the measured height so that the cell
  // fits exactly.
  cell.height = height;
  return cell;
}

void StoreDerivedCell(Document& doc, int32_t index, const Cell& cell) {
  ReplaceDerivedCell(doc, doc.layout.lineIndex, index, cell);
}

}  // namespace vellumite
