#pragma once
// Cells the editing commands create.

#include <cstdint>

#include "document/model/cell.h"
#include "document/model/document.h"

namespace vellumite {

// A new cell: box cleared, then measured at the size (0 leaves the real size
// to layout).
Cell MakeCell(CellCode code, int32_t size);
// The Placeholder made from scratch: size 16, axis 8, height 16, as wide as
// the letter C at size 16.
Cell PlaceholderCell();

// Measures every cell of the line again at its own size and code, then lays
// the line out from its first cell (after Undo and Redo restored cells whose
// boxes are stale).
void RemeasureAndLayoutLine(Document& doc, int32_t line);

}  // namespace vellumite
