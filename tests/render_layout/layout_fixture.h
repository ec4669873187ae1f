#pragma once
// A letter laid out with the fixed width table (at height h every character
// is h / 2 wide, 'i' h / 4, 'M' h * 3 / 4; see FixedFontSource).

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "document/model/code_string.h"
#include "document/model/edit_context.h"
#include "platform/fake/fixed_font_source.h"
#include "render/layout.h"
#include "render/metrics.h"
#include "tests/support/notation.h"

namespace vellumite::test {

class LayoutTest : public ::testing::Test {
 protected:
  LayoutTest() : scoped_(font_) { ctx_.document = std::make_unique<Document>(); }

  // Loads the letter written in the test notation and lays it out.
  void Load(std::string_view notation) { LoadCodes(Codes(notation)); }
  void LoadCodes(const std::u16string& codes) {
    LoadCodeString(Doc(), codes);
    LayoutLines(Doc());
  }
  // Puts the codes into one line as they stand, past the loader's repairs,
  // with a LineEnd after them, and lays the line out.
  void SetLineUnrepaired(const std::u16string& codes) {
    Doc().lines.assign(1, Line{});
    for (const CellCode code : codes) Doc().lines[0].cells.push_back(MakeCodeCell(code));
    Doc().lines[0].cells.push_back(MakeLineEndCell());
    LayoutLines(Doc());
  }
  void Wrap(int32_t viewWidth) {
    ctx_.viewWidth = viewWidth;
    WrapRows(ctx_);
  }
  Document& Doc() { return *ctx_.document; }
  const Cell& At(int32_t index, int32_t line = 0) { return Doc().lines[line].cells[index]; }
  Box BoxAt(int32_t index, int32_t line = 0) {
    const Cell& cell = At(index, line);
    return Box{cell.x, cell.y, cell.width, cell.height};
  }
  // Index of the n-th cell (from 0) with the code in the line.
  int32_t Find(CellCode code, int32_t nth = 0, int32_t line = 0) {
    const auto& cells = Doc().lines[line].cells;
    for (size_t i = 0; i < cells.size(); ++i) {
      if (cells[i].code == code && nth-- == 0) return static_cast<int32_t>(i);
    }
    ADD_FAILURE() << "no code " << code;
    return 0;
  }

  FixedFontSource font_;
  ScopedFontSource scoped_;
  EditContext ctx_;
};

}  // namespace vellumite::test

namespace vellumite {
inline std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << "(" << box.x << ", " << box.y << ", " << box.width << ", " << box.height << ")";
}
}  // namespace vellumite
