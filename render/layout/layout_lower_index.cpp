#include "render/layout/layout_internal.h"

namespace vellumite {

// LowerIndexOpen content LowerIndexClose: one group two size steps down with
// its top 1 pixel below the axis.
Box LayoutLowerIndex(Document& doc, int32_t size, int32_t end) {
  const int32_t open = doc.layout.cellIndex;
  if (FindGroupCloser(LayoutCells(doc), open, end) < 0) return LayoutMalformed(doc, size, end);
  const int32_t penX = doc.layout.penX;
  const int32_t axisY = doc.layout.axisY;
  PlacedGroup group = LayoutGroupWithin(doc, SmallerSize(SmallerSize(size)), end);
  MoveGroup(doc, group, penX - group.box.x, axisY + 1 - group.box.y);
  StoreBox(LayoutCells(doc)[group.opener], group.box);
  StoreBox(LayoutCells(doc)[group.closer], group.box);
  return group.box;
}

}  // namespace vellumite
