#include "render/layout/layout_internal.h"

namespace vellumite {
namespace {

// A script standing alone (UpperIndexOpen or LowerIndexOpen content and its
// closer): one group two size steps down, its bottom (upper) or its top
// (lower) 1 pixel below the axis, or at the top (bottom) of a tall base.
Box LayoutLoneIndex(Document& doc, int32_t size, int32_t end, bool upper) {
  const int32_t open = doc.layout.cellIndex;
  if (FindGroupCloser(LayoutCells(doc), open, end) < 0) return LayoutMalformed(doc, size, end);
  const int32_t penX = doc.layout.penX;
  const int32_t axisY = doc.layout.axisY;
  const ScriptBase base = ScriptBaseReach(doc, open, size);
  PlacedGroup group = LayoutGroupWithin(doc, SmallerSize(SmallerSize(size)), end);
  const int32_t top = upper ? SuperscriptBottom(base, axisY) - group.box.height : SubscriptTop(base, axisY);
  MoveGroup(doc, group, penX - group.box.x, top - group.box.y);
  StoreBox(LayoutCells(doc)[group.opener], group.box);
  StoreBox(LayoutCells(doc)[group.closer], group.box);
  return group.box;
}

}  // namespace

Box LayoutUpperIndex(Document& doc, int32_t size, int32_t end) {
  return LayoutLoneIndex(doc, size, end, true);
}

Box LayoutLowerIndex(Document& doc, int32_t size, int32_t end) {
  return LayoutLoneIndex(doc, size, end, false);
}

}  // namespace vellumite
