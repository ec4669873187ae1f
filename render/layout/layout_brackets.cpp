/*
 * Lays out a bracket group in steps that cannot be swapped. The cells are first checked and sorted
 * into delimiters and elements, so that a malformed group is handed to LayoutMalformed before any
 * cell changes. The elements are then laid out to learn their common top and bottom, which a
 * delimiter needs before it can be stretched. Last, a walk to the right from the pen moves the
 * elements into place between delimiters.
 */
#include <algorithm>
#include <vector>

#include "render/layout/layout_internal.h"

namespace vellumite {

// BracketOpen D0 (element D1) ... (element Dn) BracketClose: the elements at
// the run's size, each centred on the axis; every delimiter stretched to the
// height of the tallest element. Any number of elements.
Box LayoutBrackets(Document& doc, int32_t size, int32_t end) {
  std::vector<Cell>& cells = LayoutCells(doc);
  const int32_t open = doc.layout.cellIndex;
  const int32_t close = FindGroupCloser(cells, open, end);
  if (close < 0 || open + 2 > close || !IsDelimiter(cells[open + 1].code)) {
    return LayoutMalformed(doc, size, end);
  }
  std::vector<int32_t> delimiters{open + 1};
  std::vector<int32_t> elementOpeners;
  for (int32_t i = open + 2; i < close;) {
    int32_t elementClose = -1;
    // An element counts only with a delimiter right after its closer and still inside the group,
    // so n elements come with n + 1 delimiters.
    if (GroupAt(cells, i, ElementOpen, close, elementClose) && elementClose + 1 < close &&
        IsDelimiter(cells[elementClose + 1].code)) {
      elementOpeners.push_back(i);
      delimiters.push_back(elementClose + 1);
      i = elementClose + 2;
    } else if (elementOpeners.empty() && i + 1 == close && IsDelimiter(cells[i].code)) {
      delimiters.push_back(i);  // no element: D0 D1
      i = close;
    } else {
      return LayoutMalformed(doc, size, end);
    }
  }
  // A lone delimiter skips the loop above and is turned away here.
  if (delimiters.size() < 2) return LayoutMalformed(doc, size, end);

  const int32_t penX = doc.layout.penX;
  const int32_t axisY = doc.layout.axisY;
  std::vector<PlacedGroup> elements;
  elements.reserve(elementOpeners.size());
  int32_t top = 0;
  int32_t bottom = 0;
  for (const int32_t opener : elementOpeners) {
    doc.layout.cellIndex = opener;
    elements.push_back(LayoutGroupWithin(doc, size, close));
    const int32_t elementTop = axisY - elements.back().box.height / 2;
    const int32_t elementBottom = elementTop + elements.back().box.height;
    // The first element sets the range outright; otherwise the starting 0 would count as an edge.
    // With the axis at 50, heights 20 and 31 span 40..60 and 35..66, so the common height is 31.
    top = elements.size() == 1 ? elementTop : std::min(top, elementTop);
    bottom = elements.size() == 1 ? elementBottom : std::max(bottom, elementBottom);
  }
  if (elements.empty()) {
    // Delimiters with nothing between them are as tall as the text.
    top = axisY - size / 2;
    bottom = top + size;
  }
  const int32_t height = bottom - top;

  int32_t x = penX;
  for (size_t i = 0; i < delimiters.size(); ++i) {
    const Cell delimiter = StretchedDelimiter(cells[delimiters[i]].code, height, x, top);
    StoreDerivedCell(doc, delimiters[i], delimiter);
    x += delimiter.width;
    if (i == elements.size()) break;
    PlacedGroup& element = elements[i];
    // The shift is the wanted corner minus the present one, so cells inside the element keep their
    // relative places.
    MoveGroup(doc, element, x - element.box.x, axisY - element.box.height / 2 - element.box.y);
    // Both markers get the full height of the group, even where the element itself is shorter.
    const Box slot{x, top, element.box.width, height};
    StoreBox(cells[element.opener], slot);
    StoreBox(cells[element.closer], slot);
    x += element.box.width;
  }

  const Box box{penX, top, x - penX, height};
  StoreBox(cells[open], box);
  StoreBox(cells[close], box);
  // Laying out elements used the cell index as well, so it is set outright to the cell after the
  // group.
  doc.layout.cellIndex = close + 1;
  return box;
}

}  // namespace vellumite
