/*
 * Adds or removes one element of a bracket structure by editing the line's cells directly. Both
 * commands start from FindElement, derive cell positions from the Part it found, edit the cells,
 * place the cursor, and then lay out again from the bracket's opener before FinishEdit. Element
 * positions read before an edit no longer hold after it, while the bracket's opener lies before
 * the edited cells and keeps its index.
 */
#include "document/edit/bracket_menu.h"

#include "document/edit/deleting.h"
#include "document/edit/line_scan.h"
#include "document/edit/make_cell.h"
#include "document/edit/rows.h"
#include "document/edit/templates.h"
#include "document/model/primitives.h"
#include "document/model/queries.h"
#include "render/layout.h"

namespace vellumite {
namespace {

// The bracket structure around the cursor's element and the element's place
// in it.
struct ElementAt {
  int32_t open = -1;  // BracketOpen
  std::vector<Part> elements;
  int32_t index = -1;  // of the cursor's element
};

// On every early return `index` is still -1, which is what the callers test; `open` and `elements`
// are only meaningful together with a valid index.
ElementAt FindElement(const EditContext& ctx) {
  ElementAt at;
  if (!InBracketElement(ctx)) return at;
  const Document& doc = ctx.Doc();
  const int32_t line = ctx.cursorLine;
  const int32_t element =
      FindMatch(doc, line, ctx.cursorColumn, ElementOpen, BracketOpen, BracketClose, true);
  if (element < 0) return at;
  const int32_t open = ParentOf(doc, line, element);
  if (CodeAt(doc, line, open) != BracketOpen) return at;
  at.open = open;
  at.elements = PartsOf(doc, line, open);
  for (size_t i = 0; i < at.elements.size(); ++i) {
    if (at.elements[i].open == element) at.index = static_cast<int32_t>(i);
  }
  return at;
}

void InsertElement(EditContext& ctx, bool right) {
  const ElementAt at = FindElement(ctx);
  if (at.index < 0 || static_cast<int32_t>(at.elements.size()) >= kMaxBracketElements) return;
  Document& doc = ctx.Doc();
  const int32_t line = ctx.cursorLine;
  // Refers into `at`, not into the document, so its open and close still give the old positions
  // after the insertion.
  const Part& element = at.elements[at.index];
  const Cell open = MakeCell(ElementOpen, 0), slot = MakeCell(Placeholder, 0);
  const Cell close = MakeCell(ElementClose, 0), bar = MakeCell(DelimBar, 0);
  if (right) {
    const Cell cells[4] = {bar, open, slot, close};
    // With the element closing at 7, the bar lands at 8, the new opener at 9 and the Placeholder
    // at 10, which is where the cursor goes.
    InsertCells(doc, line, element.close + 1, cells);
    ctx.SetCursor(ctx.cursorLine, element.close + 3);
  } else {
    const Cell cells[4] = {open, slot, close, bar};
    // The new element takes over the old opener's index: with that at 5, the Placeholder is at 6,
    // the bar at 8 and the old element starts at 9.
    InsertCells(doc, line, element.open, cells);
    ctx.SetCursor(ctx.cursorLine, element.open + 1);
  }
  RelayoutAfterInsert(doc, line, at.open, 4);
  FinishEdit(ctx, line);
}

}  // namespace

void InsertElementLeft(EditContext& ctx) { InsertElement(ctx, false); }
void InsertElementRight(EditContext& ctx) { InsertElement(ctx, true); }

void RemoveElement(EditContext& ctx) {
  const ElementAt at = FindElement(ctx);
  if (at.index < 0) return;
  Document& doc = ctx.Doc();
  const int32_t line = ctx.cursorLine;
  if (at.elements.size() == 1) {
    // With the cursor on the bracket's opener, DeleteForward removes the whole structure, mends an
    // emptied slot or zone and finishes the edit itself, hence the early return.
    ctx.SetCursor(ctx.cursorLine, at.open);
    DeleteForward(ctx);
    return;
  }
  const Part& element = at.elements[at.index];
  if (at.index == 0) {
    // The element and the separator after it.
    RemoveCells(doc, line, element.open, element.close - element.open + 2);
  } else {
    // The separator before the element, and the element.
    RemoveCells(doc, line, element.open - 1, element.close - element.open + 2);
  }
  // Read again because the removal moved the cells. At least one element is left, as the single
  // one was handled above, so size() - 1 cannot wrap around.
  const std::vector<Part> left = PartsOf(doc, line, at.open);
  // The cursor goes to the element that moved into the gap, or to the new last one: removing index
  // 2 of three gives 1.
  const size_t k = std::min(static_cast<size_t>(at.index), left.size() - 1);
  ctx.SetCursor(ctx.cursorLine, left[k].open + 1);
  RelayoutAfterInsert(doc, line, at.open, 0);
  FinishEdit(ctx, line);
}

}  // namespace vellumite
