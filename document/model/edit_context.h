#pragma once
// The editing state of one open letter: its document, the display rows that
// wrapping made for the view, and the cursor.

#include <cstdint>
#include <memory>
#include <vector>

#include "document/model/document.h"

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
  int32_t cursorLine = 0;
  int32_t cursorColumn = 0;  // the caret stands before this cell
  bool modified = false;

  uint32_t RowCount() const { return static_cast<uint32_t>(rows.size()); }
  Document& Doc() { return *document; }
  const Document& Doc() const { return *document; }
};

}  // namespace vellumite
