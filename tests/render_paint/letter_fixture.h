#pragma once
// A letter written in the test notation, laid out with the fixed width table
// and wrapped for a view, ready to be painted.

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "document/model/code_string.h"
#include "document/model/edit_context.h"
#include "platform/fake/fixed_font_source.h"
#include "render/canvas/raster_canvas.h"
#include "render/layout.h"
#include "render/metrics.h"
#include "render/paint/letter_view.h"
#include "tests/support/notation.h"

namespace vellumite::test {

class LetterTest : public ::testing::Test {
 protected:
  LetterTest() : scoped(font) {
    context.document = std::make_unique<Document>();
    view.context = &context;
  }

  // Loads the letter (notation of tests/support) for a view of that size;
  // the rows are made when the letter is painted or by Wrap().
  void Load(std::string_view notation, int32_t viewWidth = 120, int32_t viewHeight = 60) {
    LoadCodeString(*context.document, Letter(notation));
    LayoutLines(*context.document);
    view.viewWidth = viewWidth;
    view.viewHeight = viewHeight;
  }
  void Wrap() {
    context.viewWidth = view.viewWidth;
    context.viewHeight = view.viewHeight;
    WrapRows(context);
  }
  // The index of the n-th cell with the code in the line.
  int32_t Find(CellCode code, int32_t nth = 0, int32_t line = 0) {
    const auto& cells = context.Doc().lines[line].cells;
    for (size_t i = 0; i < cells.size(); ++i)
      if (cells[i].code == code && nth-- == 0) return static_cast<int32_t>(i);
    ADD_FAILURE() << "no code " << code;
    return 0;
  }

  FixedFontSource font;
  ScopedFontSource scoped;
  EditContext context;
  LetterView view;
};

}  // namespace vellumite::test
