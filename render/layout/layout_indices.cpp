#include <algorithm>

#include "render/layout/layout_internal.h"

namespace vellumite {

// IndicesOpen (superscript) (subscript) IndicesClose: both two size steps
// down and left-aligned; the superscript ends 1 pixel below the axis, the
// subscript starts there. The pair attaches to whatever stands before it,
// and after a tall base (a fraction, a bracket) moves out to its edges.
Box LayoutIndices(Document& doc, int32_t size, int32_t end) {
  std::vector<Cell>& cells = LayoutCells(doc);
  const int32_t open = doc.layout.cellIndex;
  const int32_t close = FindGroupCloser(cells, open, end);
  int32_t superClose = -1;
  int32_t subClose = -1;
  if (close < 0 || !GroupAt(cells, open + 1, SuperscriptOpen, close, superClose) ||
      !GroupAt(cells, superClose + 1, SubscriptOpen, close, subClose) || subClose + 1 != close) {
    return LayoutMalformed(doc, size, end);
  }
  const int32_t penX = doc.layout.penX;
  const int32_t axisY = doc.layout.axisY;
  const int32_t partSize = SmallerSize(SmallerSize(size));
  const ScriptBase base = ScriptBaseReach(doc, open, size);
  const int32_t superBottom = SuperscriptBottom(base, axisY);
  const int32_t subTop = SubscriptTop(base, axisY);

  doc.layout.cellIndex = open + 1;
  PlacedGroup superscript = LayoutGroupWithin(doc, partSize, close);
  PlacedGroup subscript = LayoutGroupWithin(doc, partSize, close);
  MoveGroup(doc, superscript, penX - superscript.box.x,
            superBottom - superscript.box.height - superscript.box.y);
  MoveGroup(doc, subscript, penX - subscript.box.x, subTop - subscript.box.y);

  const Box box{penX, superscript.box.y, std::max(superscript.box.width, subscript.box.width),
                subTop + subscript.box.height - superscript.box.y};
  StoreBox(cells[open], box);
  StoreBox(cells[close], box);
  StoreBox(cells[superscript.opener], superscript.box);
  StoreBox(cells[superscript.closer], superscript.box);
  StoreBox(cells[subscript.opener], subscript.box);
  StoreBox(cells[subscript.closer], subscript.box);
  doc.layout.cellIndex = close + 1;
  return box;
}

}  // namespace vellumite
