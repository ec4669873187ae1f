#pragma once
// Formula layout: gives every cell of a line its box in line coordinates, and
// wraps the lines into display rows for the view width.

#include <cstdint>

#include "document/model/document.h"
#include "document/model/edit_context.h"

namespace vellumite {

struct Box {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool Empty() const { return x == 0 && y == 0 && width == 0 && height == 0; }
  bool operator==(const Box&) const = default;
};

void UniteBoxes(Box& accumulated, const Box& added);
void ShiftCells(Document& doc, int32_t line, int32_t first, int32_t count, int32_t dx, int32_t dy);

// The box of a laid-out group and the number of cells it spans, both markers
// included.
struct GroupLayout {
  Box box;
  int32_t cells = 0;
};

// Lays out `count` cells from `first` of the line doc.layout.lineIndex at the
// pen and axis of doc.layout; returns the run's box. The pen x is the same
// before and after. Cells that are neither atoms nor structures get an empty
// box at the pen and take no room.
Box LayoutRun(Document& doc, int32_t first, int32_t count, int32_t size);
// Lays out the group that opens at doc.layout.cellIndex (content with a
// one-pixel margin on both sides) and leaves the cell index past its closer.
// The closer scan stops at the end of the line.
GroupLayout LayoutGroup(Document& doc, int32_t size);

// One size step down: s - 2 if that is at least 12, else 12.
int32_t SmallerSize(int32_t size);

// Lays out every line from scratch.
void LayoutLines(Document& doc);
// Lays out one whole line from scratch.
void LayoutLine(Document& doc, int32_t line);
// Lays out what an edit inserted and moves the rest of the line. A count of 0
// follows a removal before `first`: the zone around `first` is laid out
// again, or outside a zone the rest of the line closes up to the pen.
void RelayoutAfterInsert(Document& doc, int32_t line, int32_t first, int32_t count);
// Rebuilds the display rows for the context's view width.
void WrapRows(EditContext& ctx);
// Rebuilds only the rows of lines [firstLine, firstLine + lineCount) after
// they were edited, and restacks the rows below them; the rows, total height
// and widest row come out as WrapRows would make them. The rows must have
// been made for the current view width and the current number of lines (no
// line inserted or removed since): otherwise, as after a change of the view,
// call WrapRows. Rows that do not match the line count are rebuilt whole.
void RewrapLines(EditContext& ctx, uint32_t firstLine, uint32_t lineCount);

}  // namespace vellumite
