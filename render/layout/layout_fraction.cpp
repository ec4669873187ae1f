#include <algorithm>

#include "render/layout/layout_internal.h"

namespace vellumite {

// FractionOpen (numerator) (denominator) Rule FractionClose: the parts one
// size step down, the narrower centred, 2 pixels clear of the axis on either
// side; the rule lies on the axis. The rule spans the parts with their
// margins, and the fraction keeps a column clear of it on each side, so a
// fraction in a fraction has a visibly shorter rule than the one holding it.
constexpr int32_t kFractionSide = 1;

Box LayoutFraction(Document& doc, int32_t size, int32_t end) {
  std::vector<Cell>& cells = LayoutCells(doc);
  const int32_t open = doc.layout.cellIndex;
  const int32_t close = FindGroupCloser(cells, open, end);
  int32_t numeratorClose = -1;
  int32_t denominatorClose = -1;
  if (close < 0 || !GroupAt(cells, open + 1, NumeratorOpen, close, numeratorClose) ||
      !GroupAt(cells, numeratorClose + 1, DenominatorOpen, close, denominatorClose) ||
      denominatorClose + 2 != close || cells[denominatorClose + 1].code != Rule) {
    return LayoutMalformed(doc, size, end);
  }
  const int32_t penX = doc.layout.penX;
  const int32_t ruleX = penX + kFractionSide;
  doc.layout.penX = ruleX;
  const int32_t axisY = doc.layout.axisY;
  const int32_t partSize = SmallerSize(size);

  doc.layout.cellIndex = open + 1;
  PlacedGroup numerator = LayoutGroupWithin(doc, partSize, close);
  PlacedGroup denominator = LayoutGroupWithin(doc, partSize, close);
  doc.layout.penX = penX;

  const int32_t width = std::max(numerator.box.width, denominator.box.width);
  int32_t numeratorDx = 0;
  int32_t denominatorDx = 0;
  if (numerator.box.width > denominator.box.width) {
    denominatorDx = numerator.box.x + (width - denominator.box.width) / 2 - denominator.box.x;
  } else {
    numeratorDx = denominator.box.x + (width - numerator.box.width) / 2 - numerator.box.x;
  }
  MoveGroup(doc, numerator, numeratorDx, axisY - 2 - numerator.box.height - numerator.box.y);
  MoveGroup(doc, denominator, denominatorDx, axisY + 2 - denominator.box.y);

  const Box box{penX, numerator.box.y, width + 2 * kFractionSide,
                numerator.box.height + denominator.box.height + 4};
  StoreBox(cells[open], box);
  StoreBox(cells[close], box);
  StoreBox(cells[numerator.opener], numerator.box);
  StoreBox(cells[numerator.closer], numerator.box);
  StoreBox(cells[denominator.opener], denominator.box);
  StoreBox(cells[denominator.closer], denominator.box);
  StoreBox(cells[denominatorClose + 1], Box{ruleX, axisY - 2, width, 0});
  doc.layout.cellIndex = close + 1;
  return box;
}

}  // namespace vellumite
