/*
 * Lays out a stretch of a line's cells side by side from the pen, recursing through the structure
 * and group functions for nested content. LayoutRun walks the cells, places atoms itself and hands
 * structures to LayoutStructure, then has SpaceRunItems move the items apart before it unites
 * their boxes. Position is shared through doc.layout: cellIndex moves past what has been laid out,
 * while penX is put back when a run ends.
 */
#include <algorithm>
#include <array>

#include "render/layout/layout_internal.h"
#include "render/layout/math_spacing.h"
#include "render/metrics.h"

namespace vellumite {
namespace {

// Structures nested deeper than this are laid out flat (atoms side by side,
// markers empty), so that no line can exhaust the stack. Letters as the
// editor and the loader make them stay far below it.
constexpr int32_t kMaxLayoutNesting = 64;
// Depth of the nested LayoutRun calls on this thread; a flat run does not count, since it calls no
// structure layout.
thread_local int32_t runNesting = 0;

struct NestingGuard {
  NestingGuard() { ++runNesting; }
  ~NestingGuard() { --runNesting; }
};

// Places an atom at the pen, centred on the run's axis.
Box PlaceAtom(Document& doc, Cell& cell, int32_t size) {
  // The width still holds the space of the last layout, and an unchanged size skips measuring, so
  // without this a width of 6 with 3 after it would grow at every layout.
  ClearFormulaSpace(cell);
  if (cell.size != size) MeasureCell(cell, cell.code, size);
  cell.x = doc.layout.penX;
  cell.y = doc.layout.axisY - cell.height / 2;
  cell.axis = ClampTo16(doc.layout.axisY);
  return BoxOf(cell);
}

// A cell that is neither an atom nor a structure the run can lay out gets an
// empty box at the pen and takes no room.
void ParkCell(Document& doc, Cell& cell) {
  cell.x = doc.layout.penX;
  cell.y = doc.layout.axisY;
  cell.width = 0;
  cell.height = 0;
}

Box LayoutStructure(Document& doc, CellCode code, int32_t size, int32_t end) {
  switch (code) {
    case DecorOpen:
      return LayoutDecoration(doc, size, end);
    case FractionOpen:
      return LayoutFraction(doc, size, end);
    case RootOpen:
      return LayoutRoot(doc, size, end);
    case IndicesOpen:
      return LayoutIndices(doc, size, end);
    case BracketOpen:
      return LayoutBrackets(doc, size, end);
    case MatrixOpen:
      return LayoutMatrix(doc, size, end);
    case UpperIndexOpen:
      return LayoutUpperIndex(doc, size, end);
    case LowerIndexOpen:
      return LayoutLowerIndex(doc, size, end);
    default:
      break;
  }
  // Stepping past the cell keeps the loop in LayoutRun moving; every structure layout must advance
  // cellIndex for the same reason.
  ParkCell(doc, LayoutCells(doc)[doc.layout.cellIndex]);
  ++doc.layout.cellIndex;
  return Box{};
}

// Must name the same codes as the switch in LayoutStructure: an opener left out here is parked by
// LayoutRun and its content is set as plain atoms.
bool IsStructureOpener(CellCode code) {
  switch (code) {
    case DecorOpen:
    case FractionOpen:
    case RootOpen:
    case IndicesOpen:
    case BracketOpen:
    case MatrixOpen:
    case UpperIndexOpen:
    case LowerIndexOpen:
      return true;
    default:
      return false;
  }
}

// The items of one run: on the stack for the usual few, on the heap beyond.
class RunItems {
 public:
  void Add(const RunItem& item) {
    if (count_ < local_.size()) {
      local_[count_++] = item;
      return;
    }
    // The 17th item first copies the 16 local ones over, so that All() can give one unbroken span.
    if (heap_.empty()) heap_.assign(local_.begin(), local_.end());
    heap_.push_back(item);
    ++count_;
  }
  // The span points into this object, so take it after the last Add, which may move the heap
  // storage.
  std::span<RunItem> All() {
    return count_ <= local_.size() ? std::span<RunItem>(local_.data(), count_) : std::span<RunItem>(heap_);
  }

 private:
  std::array<RunItem, 16> local_;
  std::vector<RunItem> heap_;
  size_t count_ = 0;
};

Box LayoutFlat(Document& doc, int32_t end, int32_t size) {
  std::vector<Cell>& cells = LayoutCells(doc);
  Box result;
  for (; doc.layout.cellIndex < end; ++doc.layout.cellIndex) {
    Cell& cell = cells[doc.layout.cellIndex];
    if (cell.code != 0 && cell.code <= 60300) {
      const Box box = PlaceAtom(doc, cell, size);
      doc.layout.penX += box.width;
      UniteBoxes(result, box);
    } else {
      ParkCell(doc, cell);
    }
  }
  return result;
}

}  // namespace

Box LayoutRun(Document& doc, int32_t first, int32_t count, int32_t size) {
  std::vector<Cell>& cells = LayoutCells(doc);
  const int32_t penX = doc.layout.penX;
  // The sum is taken in 64 bits so it cannot overflow, then held within the line. A negative count
  // gives an empty run; first -2 with count 5 covers cells 0 to 2.
  const int32_t end =
      static_cast<int32_t>(std::clamp<int64_t>(int64_t{first} + std::max(count, 0), 0, cells.size()));
  doc.layout.cellIndex = std::max(first, 0);
  Box result;
  if (runNesting >= kMaxLayoutNesting) {
    result = LayoutFlat(doc, end, size);
  } else {
    NestingGuard guard;
    RunItems items;
    while (doc.layout.cellIndex < end) {
      const int32_t start = doc.layout.cellIndex;
      Cell& cell = cells[start];
      Box box;
      if (cell.code != 0 && cell.code <= 60300) {
        box = PlaceAtom(doc, cell, size);
        ++doc.layout.cellIndex;
      } else if (IsStructureOpener(cell.code)) {
        box = LayoutStructure(doc, cell.code, size, end);
      } else {
        ParkCell(doc, cell);
        ++doc.layout.cellIndex;
        continue;
      }
      doc.layout.penX += box.width;
      // An empty box (a skipped cell) adds nothing to the run.
      if (!box.Empty()) items.Add(RunItem{start, doc.layout.cellIndex, box});
    }
    const std::span<RunItem> run = items.All();
    // Classes depend on both neighbours, so spacing waits until the whole run is placed. It
    // changes the boxes in the span, so they are united afterwards.
    SpaceRunItems(doc, run, size);
    for (const RunItem& item : run) UniteBoxes(result, item.box);
  }
  doc.layout.penX = penX;
  return result;
}

// Lays out the group whose opener is at cellIndex. With the opener at 4 and its closer at 9, the
// content is cells 5 to 8 and cellIndex ends at 10; without a closer the content runs up to `end`.
PlacedGroup LayoutGroupWithin(Document& doc, int32_t size, int32_t end) {
  std::vector<Cell>& cells = LayoutCells(doc);
  PlacedGroup group;
  group.opener = doc.layout.cellIndex;
  group.closer = FindGroupCloser(cells, group.opener, end);
  const int32_t contentEnd = group.closer >= 0 ? group.closer : end;
  group.last = group.closer >= 0 ? group.closer : std::max(group.opener, end - 1);
  const int32_t count = contentEnd - group.opener - 1;
  const Box content = LayoutRun(doc, group.opener + 1, count, size);
  // LayoutRun has put the pen back, so penX is again the group's left edge.
  group.box = Box{doc.layout.penX, content.y, content.width + 2, content.height};
  // A one-pixel margin on both sides of the content.
  ShiftCells(doc, doc.layout.lineIndex, group.opener + 1, count, 1, 0);
  StoreBox(cells[group.opener], group.box);
  if (group.closer >= 0) StoreBox(cells[group.closer], group.box);
  doc.layout.cellIndex = group.closer >= 0 ? group.closer + 1 : end;
  return group;
}

// Returns the box and the number of cells covered, both markers included: opener 4 and last 9 give
// 6.
GroupLayout LayoutGroup(Document& doc, int32_t size) {
  const int32_t end = static_cast<int32_t>(LayoutCells(doc).size());
  const PlacedGroup group = LayoutGroupWithin(doc, size, end);
  return GroupLayout{group.box, group.last - group.opener + 1};
}

// Sets the content as a plain run between its markers. If there is no closer, just the opener is
// parked, and the cells after it are left to the enclosing run.
Box LayoutMalformed(Document& doc, int32_t size, int32_t end) {
  std::vector<Cell>& cells = LayoutCells(doc);
  const int32_t open = doc.layout.cellIndex;
  const int32_t close = FindGroupCloser(cells, open, end);
  if (close < 0) {
    ParkCell(doc, cells[open]);
    ++doc.layout.cellIndex;
    return Box{};
  }
  Box box = LayoutRun(doc, open + 1, close - open - 1, size);
  // Empty content still gets the height of a text line, centred on the axis: axis 8 and size 16
  // give y 0 and height 16.
  if (box.Empty()) box = Box{doc.layout.penX, doc.layout.axisY - size / 2, 0, size};
  StoreBox(cells[open], box);
  StoreBox(cells[close], box);
  doc.layout.cellIndex = close + 1;
  return box;
}

}  // namespace vellumite
