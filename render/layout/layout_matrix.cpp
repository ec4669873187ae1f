#include <algorithm>
#include <new>
#include <vector>

#include "render/layout/layout_internal.h"
#include "render/metrics.h"
#include "text/errors.h"
#include "text/memory_error.h"

namespace vellumite {
namespace {

struct MatrixShape {
  std::vector<int32_t> columnOpeners;
  std::vector<int32_t> columnClosers;
  std::vector<int32_t> entryOpeners;  // column by column
  int32_t rows = 0;
};

// Reads the column and entry markers; false when the codes are not a matrix
// of equal columns with at least one entry each.
bool ParseMatrix(const std::vector<Cell>& cells, int32_t open, int32_t close, MatrixShape& shape) {
  if (open + 3 > close || !IsDelimiter(cells[open + 1].code) || !IsDelimiter(cells[open + 2].code)) {
    return false;
  }
  for (int32_t i = open + 3; i < close;) {
    int32_t columnClose = -1;
    if (!GroupAt(cells, i, ColumnOpen, close, columnClose)) return false;
    int32_t entries = 0;
    for (int32_t j = i + 1; j < columnClose;) {
      int32_t entryClose = -1;
      if (!GroupAt(cells, j, EntryOpen, columnClose, entryClose)) return false;
      shape.entryOpeners.push_back(j);
      ++entries;
      j = entryClose + 1;
    }
    if (shape.columnOpeners.empty()) shape.rows = entries;
    if (entries == 0 || entries != shape.rows) return false;
    shape.columnOpeners.push_back(i);
    shape.columnClosers.push_back(columnClose);
    i = columnClose + 1;
  }
  return !shape.columnOpeners.empty();
}

Box LayoutParsedMatrix(Document& doc, int32_t size, int32_t open, int32_t close, const MatrixShape& shape) {
  std::vector<Cell>& cells = LayoutCells(doc);
  const int32_t penX = doc.layout.penX;
  const int32_t axisY = doc.layout.axisY;
  const size_t columns = shape.columnOpeners.size();
  const size_t rows = static_cast<size_t>(shape.rows);

  // Entries in a column follow the shown delimiter; between two shown or two
  // empty delimiters they are centred. Columns stand a space of the
  // entries' size apart (5 pixels at least where they are aligned), so that
  // two entries of a row never read as one product; rows a half space.
  const bool leftShown = cells[open + 1].code != DelimEmpty;
  const bool rightShown = cells[open + 2].code != DelimEmpty;
  enum class Align { Left, Centre, Right };
  const Align align = leftShown == rightShown ? Align::Centre : (leftShown ? Align::Left : Align::Right);
  const int32_t space = std::max(NormalCharWidth(size, u' '), 1);
  const int32_t gap = std::max(space, leftShown == rightShown ? 0 : 5);
  const int32_t rowGap = std::max(space / 2, 1);

  std::vector<PlacedGroup> entries(shape.entryOpeners.size());
  std::vector<int32_t> columnWidth(columns, 0);
  std::vector<int32_t> rowTop(rows, 0);
  std::vector<int32_t> rowBottom(rows, 0);
  for (size_t c = 0; c < columns; ++c) {
    for (size_t r = 0; r < rows; ++r) {
      PlacedGroup& entry = entries[c * rows + r];
      doc.layout.cellIndex = shape.entryOpeners[c * rows + r];
      entry = LayoutGroupWithin(doc, size, close);
      columnWidth[c] = std::max(columnWidth[c], entry.box.width);
      const int32_t entryBottom = entry.box.y + entry.box.height;
      rowTop[r] = c == 0 ? entry.box.y : std::min(rowTop[r], entry.box.y);
      rowBottom[r] = c == 0 ? entryBottom : std::max(rowBottom[r], entryBottom);
    }
  }
  int32_t height = 0;
  for (size_t r = 0; r < rows; ++r) height += rowBottom[r] - rowTop[r];
  height += rowGap * static_cast<int32_t>(rows - 1);
  int32_t columnsWidth = 0;
  for (const int32_t width : columnWidth) columnsWidth += gap + width;

  const int32_t top = axisY - height / 2;
  const Cell left = StretchedDelimiter(cells[open + 1].code, height, penX, top);
  const Cell right = StretchedDelimiter(cells[open + 2].code, height, 0, top);
  const int32_t rightX = penX + left.width + columnsWidth - gap;
  StoreDerivedCell(doc, open + 1, left);
  Cell placedRight = right;
  placedRight.x = rightX;
  StoreDerivedCell(doc, open + 2, placedRight);

  int32_t columnX = penX + left.width;
  for (size_t c = 0; c < columns; ++c) {
    int32_t rowY = top;
    for (size_t r = 0; r < rows; ++r) {
      PlacedGroup& entry = entries[c * rows + r];
      int32_t x = columnX;
      if (align == Align::Right) x += columnWidth[c] - entry.box.width;
      if (align == Align::Centre) x += (columnWidth[c] - entry.box.width) / 2;
      // Every entry was laid out on the same axis: kept where it stands
      // against the row's top, the entries of a row share their axis (a
      // short entry beside a fraction stands on the fraction's bar).
      const int32_t rowHeight = rowBottom[r] - rowTop[r];
      const int32_t y = rowY + (entry.box.y - rowTop[r]);
      MoveGroup(doc, entry, x - entry.box.x, y - entry.box.y);
      StoreBox(cells[entry.opener], entry.box);
      StoreBox(cells[entry.closer], entry.box);
      rowY += rowHeight + rowGap;
    }
    const Box column{columnX, top, columnWidth[c], height};
    StoreBox(cells[shape.columnOpeners[c]], column);
    StoreBox(cells[shape.columnClosers[c]], column);
    columnX += gap + columnWidth[c];
  }

  const Box box{penX, top, left.width + columnsWidth - gap + right.width, height};
  StoreBox(cells[open], box);
  StoreBox(cells[close], box);
  doc.layout.cellIndex = close + 1;
  return box;
}

}  // namespace

// MatrixOpen L R (ColumnOpen (entry) x rows ColumnClose) x columns
// MatrixClose: entries at the run's size in rows a half space apart, the
// entries of a row on one axis; the delimiters stretched to the matrix
// height.
Box LayoutMatrix(Document& doc, int32_t size, int32_t end) {
  const int32_t open = doc.layout.cellIndex;
  const int32_t close = FindGroupCloser(LayoutCells(doc), open, end);
  return WithMemoryError([&] {
    MatrixShape shape;
    if (close < 0 || !ParseMatrix(LayoutCells(doc), open, close, shape)) {
      return LayoutMalformed(doc, size, end);
    }
    return LayoutParsedMatrix(doc, size, open, close, shape);
  });
}

}  // namespace vellumite
