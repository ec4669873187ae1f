#pragma once
// Shared pieces of the structure layouts: access to the line being laid out,
// group bounds and moves. Every scan is bounded by an end index, so no layout
// reads past the run it was given, whatever the line holds.

#include <cstdint>
#include <optional>
#include <vector>

#include "document/model/document.h"
#include "render/layout.h"

namespace vellumite {

// The cells of the line the layout state names.
inline std::vector<Cell>& LayoutCells(Document& doc) { return doc.lines[doc.layout.lineIndex].cells; }

int16_t ClampTo16(int32_t value);

// Stores a box in a cell (no recording).
inline void StoreBox(Cell& cell, const Box& box) {
  cell.x = box.x;
  cell.y = box.y;
  cell.width = box.width;
  cell.height = box.height;
}
inline Box BoxOf(const Cell& cell) { return Box{cell.x, cell.y, cell.width, cell.height}; }

// Index of the closer of the group opening at `open`, counting nested openers
// of the same code, or -1 when none lies before `end`.
int32_t FindGroupCloser(const std::vector<Cell>& cells, int32_t open, int32_t end);

// A laid-out group: its box (also stored in its markers) and where its
// markers stand. closer is -1 for a group cut off by the end of its run.
struct PlacedGroup {
  Box box;
  int32_t opener = -1;
  int32_t closer = -1;
  int32_t last = -1;  // the closer, or the last cell of a cut-off group
};

// LayoutGroup bounded by `end`; the cell index must be below end.
PlacedGroup LayoutGroupWithin(Document& doc, int32_t size, int32_t end);

// Moves a laid-out group with its markers and content.
void MoveGroup(Document& doc, PlacedGroup& group, int32_t dx, int32_t dy);

// Lays out the structure at the cell index when its codes do not have the
// shape of their kind: its content as a plain run, the box in both markers. A
// structure opener without a closer is given an empty box and skipped.
Box LayoutMalformed(Document& doc, int32_t size, int32_t end);

// True when the group opening at `at` has code `opener` and closes before end;
// gives its closer.
bool GroupAt(const std::vector<Cell>& cells, int32_t at, CellCode opener, int32_t end, int32_t& closer);

// What stands before a script structure opening at `open` (the cell before
// it, past any scripts already attached): for a base that reaches well above
// or below text of `size` on the run's axis, its top or bottom edge.
struct ScriptBase {
  std::optional<int32_t> top;
  std::optional<int32_t> bottom;
  int32_t inset = 0;  // how far a script overlaps the tall base's edge
};
ScriptBase ScriptBaseReach(Document& doc, int32_t open, int32_t size);
// Where a superscript ends and a subscript starts: 1 pixel below the axis,
// or after a tall base at its top (bottom) edge, overlapping it by the inset.
int32_t SuperscriptBottom(const ScriptBase& base, int32_t axisY);
int32_t SubscriptTop(const ScriptBase& base, int32_t axisY);

// The structure layouts, each at its opener (the cell index) and bounded by end.
Box LayoutFraction(Document& doc, int32_t size, int32_t end);
Box LayoutRoot(Document& doc, int32_t size, int32_t end);
Box LayoutIndices(Document& doc, int32_t size, int32_t end);
Box LayoutUpperIndex(Document& doc, int32_t size, int32_t end);
Box LayoutLowerIndex(Document& doc, int32_t size, int32_t end);
Box LayoutDecoration(Document& doc, int32_t size, int32_t end);
Box LayoutBrackets(Document& doc, int32_t size, int32_t end);
Box LayoutMatrix(Document& doc, int32_t size, int32_t end);

// A stretched delimiter: a cleared cell measured at `height`, placed at
// (x, y), stored as derived data.
Cell StretchedDelimiter(CellCode code, int32_t height, int32_t x, int32_t y);
void StoreDerivedCell(Document& doc, int32_t index, const Cell& cell);

}  // namespace vellumite
