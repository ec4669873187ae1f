/*
 * Computes the boxes that mark an insertion point and a selection, without drawing anything.
 * RowBox turns a cell's line coordinates into those of the stacked rows, and both public functions
 * build on it; the scroll position is left to the caller. They read cell positions and
 * context.rows, so layout and wrapping must be up to date before they run.
 */
#include <algorithm>

#include "document/model/queries.h"
#include "render/paint/paint.h"
#include "render/paint/rows.h"

namespace vellumite {
namespace {

// A cell's box moved into its row's coordinates.
Box RowBox(const EditContext& context, int32_t line, int32_t column) {
  const Cell& cell = context.Doc().lines[line].cells[column];
  const int32_t r = RowOf(context, line, column);
  const VisualRow row = r >= 0 ? context.rows[r] : VisualRow{};
  // Subtracting xStart makes a wrapped row begin at x 0, and yOffset carries the cell down to its
  // row's place in the stack.
  return {cell.x - row.xStart, cell.y + row.yOffset, cell.width, cell.height};
}

bool IsOpenerCode(CellCode c) { return c >= kFirstOpener && c <= kLastOpener; }

// A delimiter glyph that is not at column 0 and stands beside a structure's
// column or element, or right after a matrix opener.
bool IsBesideFrame(const Line& line, int32_t column) {
  // The test for column 0 also protects the read of the cell to the left in the return below.
  if (column == 0 || !IsDelimiter(line.cells[column].code)) return false;
  const int32_t count = static_cast<int32_t>(line.Count());
  const CellCode next = column + 1 < count ? line.cells[column + 1].code : 0;
  return next == ColumnOpen || next == ElementOpen || line.cells[column - 1].code == MatrixOpen;
}

// The innermost slot group around the caret: element, over, base, under,
// numerator, denominator, index, radicand, superscript, subscript or entry.
int32_t EnclosingPart(const Document& doc, int32_t line, int32_t column) {
  // The cursor's line reaches this point unchecked, unlike the lines of the selection.
  if (line < 0 || line >= static_cast<int32_t>(doc.LineCount())) return -1;
  return EnclosingSlot(doc, line, column);
}

}  // namespace

// Fills up to three boxes: the cell left of the position, the cell at it, and the caret. A line
// out of range or without cells returns the boxes unset, while a column out of range is clamped to
// the nearest cell. A frame delimiter gets a caret but no neighbour boxes.
InsertionBoxes ComputeInsertionBoxes(const EditContext& context, Position position) {
  InsertionBoxes boxes;
  const Document& doc = context.Doc();
  if (position.line < 0 || position.line >= static_cast<int32_t>(doc.LineCount())) return boxes;
  const Line& line = doc.lines[position.line];
  const int32_t count = static_cast<int32_t>(line.Count());
  if (count == 0) return boxes;
  const int32_t column = std::clamp(position.column, 0, count - 1);
  const Cell& c = line.cells[column];
  const bool frame = IsFrameDelimiter(doc, position.line, column);

  if (column > 0 && !frame) {
    const CellCode p = line.cells[column - 1].code;
    if (p != Placeholder && !IsOpenerCode(p)) {
      const Box b = RowBox(context, position.line, column - 1);
      // Grows to the left only: a cell at x 10 with width 8 gives x 8 and width 10, so the right
      // edge stays at 18.
      boxes.before = {b.x - 2, b.y, b.width + 2, b.height + 2};
    }
  }
  // The last cell of the line is left out, as are closers and delimiters beside a frame, since
  // none of them is marked as the cell after the caret.
  if (column != count - 1 && !frame && !IsCloser(c.code) && !IsBesideFrame(line, column)) {
    const Box b = RowBox(context, position.line, column);
    boxes.after = {b.x, b.y, b.width + 1, b.height + 2};
  }

  const Box b = RowBox(context, position.line, column);
  // A one pixel bar at the cell's left edge is the default; the branches below move or widen it
  // for special cells.
  boxes.caret = {b.x, b.y, 1, b.height};
  if (c.code == Placeholder) {
    boxes.caret.x = b.x + b.width / 2;
  } else if (IsDelimiter(c.code)) {
    boxes.caret.width = b.width;
  } else if (c.code >= UpperIndexOpen && c.code <= 60500) {
    const int32_t r = RowOf(context, position.line, column);
    // Uses line y 0 and a fixed height of 16 instead of the cell's own box, so the caret does not
    // follow the height of the structure.
    boxes.caret.y = r >= 0 ? context.rows[r].yOffset : 0;
    boxes.caret.height = 16;
  } else if (IsCloser(c.code)) {
    boxes.caret.x = b.x + b.width - 1;
  }
  return boxes;
}

// Returns the boxes with the number in use in `count`; 0 means there is nothing to show, also when
// the selection points outside the document or its rows run backwards.
std::array<Box, 3> ComputeSelectionBoxes(const EditContext& context, int32_t& count) {
  std::array<Box, 3> boxes{};
  count = 0;
  const Document& doc = context.Doc();
  const Selection& sel = doc.selection;
  if (sel.Empty() || sel.startLine >= doc.LineCount() || sel.endLine >= doc.LineCount()) return boxes;
  const Line& startLine = doc.lines[sel.startLine];
  const Line& endLine = doc.lines[sel.endLine];
  if (sel.startColumn >= startLine.Count() || sel.endColumn >= endLine.Count()) return boxes;
  const int32_t startRow = RowOf(context, static_cast<int32_t>(sel.startLine), sel.startColumn);
  const int32_t endRow = RowOf(context, static_cast<int32_t>(sel.endLine), sel.endColumn);
  if (startRow < 0 || endRow < startRow) return boxes;
  const Box first = RowBox(context, sel.startLine, sel.startColumn);
  const Box last = RowBox(context, sel.endLine, sel.endColumn);
  const int32_t sx = first.x;
  // The cell at endColumn belongs to the selection, so its full width is included.
  const int32_t ex = last.x + last.width;
  const VisualRow& rowA = context.rows[startRow];
  const VisualRow& rowB = context.rows[endRow];
  const int32_t topA = StackedRowTop(context, startRow);
  const int32_t topB = StackedRowTop(context, endRow);

  if (startRow == endRow) {
    Box box{sx, topA - 1, ex - sx, rowA.height + 3};
    // With the cursor inside a slot, such as a numerator, the box takes that slot's vertical
    // extent instead of the whole row's.
    const int32_t part = EnclosingPart(doc, context.cursorLine, context.cursorColumn);
    if (part >= 0) {
      const Cell& group = doc.lines[context.cursorLine].cells[part];
      const int32_t r = RowOf(context, context.cursorLine, part);
      box.y = group.y + (r >= 0 ? context.rows[r].yOffset : 0);
      box.height = group.height;
    }
    boxes[0] = box;
    count = 1;
    return boxes;
  }
  // A selection over several rows becomes the first row from sx on, one band for all rows between,
  // and the last row up to ex. With topA 0, a first row 16 high and topB 34, the band starts at 16
  // and is 19 high.
  boxes[0] = {sx, topA - 1, 32000, rowA.height + 3};
  const int32_t bottomA = topA + rowA.height;
  if (endRow > startRow + 1) {
    boxes[1] = {0, bottomA, 32000, topB - bottomA + 1};
    boxes[2] = {0, topB - 1, ex, rowB.height + 3};
    count = 3;
  } else {
    boxes[1] = {0, topB - 1, ex, rowB.height + 3};
    count = 2;
  }
  return boxes;
}

}  // namespace vellumite
