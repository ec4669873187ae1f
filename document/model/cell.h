#pragma once
// One element of a line: a code and the box layout gives it. 24 bytes, copied
// by value between lines, undo records and buffers.

#include <cstdint>

#include "document/model/codes.h"

namespace vellumite {

struct Cell {
  int16_t size = 0;  // text size in pixels: 16 at the top level, 14 or 12 in structures; 0 = unmeasured
  int16_t axis = 0;  // size / 2, raised with y when layout moves the cell
  CellCode code = 0;
  // Inside a formula zone: the space layout set after the atom, held at the
  // right of its box (width includes it) so that the caret, hit-testing and
  // selection take it as part of the atom. 0 everywhere else.
  int8_t spaceAfter = 0;
  int32_t x = 0;  // box in line coordinates
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};
static_assert(sizeof(Cell) == 24);

// The LineEnd cell the editing commands create.
inline Cell MakeLineEndCell() { return Cell{16, 8, LineEnd, 0, 0, 0, 1, 16}; }

// A cell holding only its code; layout measures it.
inline Cell MakeCodeCell(CellCode code) {
  Cell cell;
  cell.code = code;
  return cell;
}

}  // namespace vellumite
