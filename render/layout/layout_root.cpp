#include <algorithm>

#include "render/layout/layout_internal.h"

namespace vellumite {

// RootOpen (index) (radicand) RadicalSign Rule RootClose: the index two size
// steps down over the left half of the 10-pixel sign, with its bottom on the
// axis; the radicand at the run's size right of the sign under the overbar.
Box LayoutRoot(Document& doc, int32_t size, int32_t end) {
  std::vector<Cell>& cells = LayoutCells(doc);
  const int32_t open = doc.layout.cellIndex;
  const int32_t close = FindGroupCloser(cells, open, end);
  int32_t indexClose = -1;
  int32_t radicandClose = -1;
  if (close < 0 || !GroupAt(cells, open + 1, RootIndexOpen, close, indexClose) ||
      !GroupAt(cells, indexClose + 1, RadicandOpen, close, radicandClose) || radicandClose + 3 != close ||
      cells[radicandClose + 1].code != RadicalSign || cells[radicandClose + 2].code != Rule) {
    return LayoutMalformed(doc, size, end);
  }
  const int32_t penX = doc.layout.penX;
  const int32_t axisY = doc.layout.axisY;

  doc.layout.cellIndex = open + 1;
  PlacedGroup index = LayoutGroupWithin(doc, SmallerSize(SmallerSize(size)), close);
  PlacedGroup radicand = LayoutGroupWithin(doc, size, close);

  const int32_t rx = penX + 10 + index.box.width - 5;
  MoveGroup(doc, index, penX - index.box.x, axisY - index.box.height - index.box.y);
  MoveGroup(doc, radicand, rx - radicand.box.x, 0);

  Cell sign;
  sign.size = 0;
  sign.axis = ClampTo16(axisY);
  sign.code = RadicalSign;
  sign.x = rx - 10;
  sign.y = radicand.box.y - 2;
  sign.width = 10;
  sign.height = radicand.box.height + 3;
  StoreDerivedCell(doc, radicandClose + 1, sign);
  StoreBox(cells[radicandClose + 2], Box{rx, radicand.box.y - 3, radicand.box.width, 0});

  const int32_t top = std::min(radicand.box.y - 3, index.box.y);
  const Box box{penX, top, rx + radicand.box.width - penX, radicand.box.y + radicand.box.height + 1 - top};
  StoreBox(cells[open], box);
  StoreBox(cells[close], box);
  StoreBox(cells[index.opener], index.box);
  StoreBox(cells[index.closer], index.box);
  StoreBox(cells[radicand.opener], radicand.box);
  StoreBox(cells[radicand.closer], radicand.box);
  doc.layout.cellIndex = close + 1;
  return box;
}

}  // namespace vellumite
