#pragma once
// Small helpers shared by the letter model tests.

#include <memory>
#include <string>
#include <string_view>

#include "document/model/code_string.h"
#include "document/model/edit_context.h"
#include "tests/support/notation.h"

namespace vellumite {

// A document holding the letter written in the test notation.
inline std::unique_ptr<Document> DocOf(std::string_view notation) {
  auto doc = std::make_unique<Document>();
  LoadCodeString(*doc, Letter(notation));
  return doc;
}

// The index in line `line` of the `nth` cell (from 0) with `code`; -1 if none.
inline int32_t IndexOf(const Document& doc, int32_t line, CellCode code, int nth = 0) {
  const auto& cells = doc.lines[static_cast<size_t>(line)].cells;
  for (size_t i = 0; i < cells.size(); ++i)
    if (cells[i].code == code && nth-- == 0) return static_cast<int32_t>(i);
  return -1;
}

// The letter as notation, for readable comparisons.
inline std::string NotationOf(const Document& doc) { return Notation(CodeString(doc)); }

}  // namespace vellumite
