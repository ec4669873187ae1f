#pragma once
// The editing state of one open letter: its document, the display rows that
// wrapping made for the view, the cursor, and the listeners that hear of its
// changes (document/model/letter_listener.h).

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "document/model/document.h"
#include "document/model/letter_listener.h"

namespace vellumite {

// One display row. The line and first-cell fields are 32 bits wide here, so
// that no letter can overflow them.
struct VisualRow {
  int32_t xStart = 0;   // line x of the row's first cell
  int32_t yOffset = 0;  // added to a cell's line y gives its y in the stacked rows
  int32_t width = 0;
  int32_t height = 0;
  uint32_t line = 0;
  uint32_t firstCell = 0;
};

struct EditContext {
  std::unique_ptr<Document> document;
  std::vector<VisualRow> rows;  // grows as needed; no fixed row limit
  int32_t totalHeight = 0;
  int32_t widestRow = 0;
  int32_t viewWidth = 0;
  int32_t viewHeight = 0;
  // Read freely; written only through SetCursor.
  int32_t cursorLine = 0;
  int32_t cursorColumn = 0;  // the caret stands before this cell
  // The letter changed since it was last saved into its message.
  bool modified = false;

  // What the listeners were last told, and how deep the changes under way
  // are nested (the news is told when the outermost one ends).
  std::vector<LetterListener*> listeners;
  int32_t changeDepth = 0;
  int32_t toldCursorLine = 0;
  int32_t toldCursorColumn = 0;
  Selection toldSelection;

  uint32_t RowCount() const { return static_cast<uint32_t>(rows.size()); }
  Document& Doc() { return *document; }
  const Document& Doc() const { return *document; }

  void SetCursor(int32_t line, int32_t column) {
    cursorLine = line;
    cursorColumn = column;
  }

  // A listener is told in the order added; it must be removed before it is
  // destroyed. Adding one twice adds it once.
  void AddListener(LetterListener& listener);
  void RemoveListener(LetterListener& listener);
};

// Tells the listeners what changed since they were last told, unless a change
// is still under way (see letter_listener.h).
void TellLetterChanges(EditContext& ctx);

// Runs `work` as one change of the letter: the listeners hear of it when it
// ends, whether it ends normally or by an error, and not before.
template <typename Work>
void RunLetterChange(EditContext& ctx, Work&& work) {
  ++ctx.changeDepth;
  try {
    std::forward<Work>(work)();
  } catch (...) {
    --ctx.changeDepth;
    TellLetterChanges(ctx);
    throw;
  }
  --ctx.changeDepth;
  TellLetterChanges(ctx);
}

}  // namespace vellumite
