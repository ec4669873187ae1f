#include <gtest/gtest.h>

#include <random>

#include "render/paint/paint.h"
#include "tests/render_paint/letter_fixture.h"

namespace vellumite {
namespace {

using test::LetterTest;

// Codes a damaged or hostile letter may hold: text, every private range and
// its edges, markers, and codes of no class.
CellCode RandomCode(std::mt19937& random) {
  static constexpr CellCode kInteresting[] = {
      0,     1,     2,     32,    32,    'x',   60000, 60001, 60100, 60101, 60173, 60177, 60199,
      60200, 60201, 60212, 60223, 60224, 60300, 60301, 60302, 61302, 61301, 60351, 60352, 60353,
      60356, 60364, 60367, 61351, 61353, 60401, 60402, 60403, 61401, 61402, 61403, 60411, 60412,
      60413, 60414, 60415, 61411, 60421, 60422, 60423, 61421, 60431, 60432, 60433, 61431, 61432,
      61433, 60481, 61481, 60491, 61491, 60502, 61502, 60510, 61510, 62004, 62004, 65535};
  std::uniform_int_distribution<size_t> pick(0, std::size(kInteresting) - 1);
  return kInteresting[pick(random)];
}

// Whatever the letter holds, the loader repairs it and painting it with its
// highlights and hover neither crashes nor reads outside the letter.
TEST_F(LetterTest, PaintsRandomDamagedLettersWithoutFault) {
  std::mt19937 random(20261218);
  std::uniform_int_distribution<int32_t> length(0, 120);
  RasterCanvas canvas(font, 0, 0);
  for (int32_t round = 0; round < 300; ++round) {
    std::u16string codes;
    const int32_t n = length(random);
    for (int32_t i = 0; i < n; ++i) codes += static_cast<char16_t>(RandomCode(random));
    LoadCodeString(*context.document, codes);
    LayoutLines(*context.document);
    view.viewWidth = 40 + round % 200;
    view.viewHeight = 30 + round % 90;
    view.hScroll = round % 7 == 0 ? 13 : 0;
    view.vScroll = round % 5 == 0 ? 9 : 0;
    const Document& doc = context.Doc();
    context.cursorLine = static_cast<int32_t>(random() % doc.LineCount());
    context.cursorColumn = static_cast<int32_t>(random() % doc.lines[context.cursorLine].Count());
    if (round % 3 == 0) {
      const uint32_t last = doc.LineCount() - 1;
      context.Doc().selection = {0, 0, last, doc.lines[last].Count() - 1, 2};
    } else {
      context.Doc().selection.Clear();
    }
    view.hitTest = [&](int32_t x, int32_t) {
      const int32_t line = static_cast<int32_t>(context.Doc().LineCount() - 1);
      const int32_t count = static_cast<int32_t>(context.Doc().lines[line].Count());
      return Position{line, std::abs(x) % count};
    };
    view.showEmptySlots = round % 2 == 0;
    PaintLetter(canvas, view);
    UpdateHover(canvas, view, round % 50, 5);
    UpdateHighlights(canvas, view);
  }
}

// Boxes far outside the surface, as a huge letter can give them, cost
// nothing and draw nothing.
TEST_F(LetterTest, GlyphsFarOutsideTheSurfaceDrawNothing) {
  RasterCanvas canvas(font, 20, 20);
  const PixelBuffer before = canvas.Window();
  Cell rule;
  rule.code = Rule;
  rule.x = -2000000000;
  rule.y = 5;
  rule.width = 2100000000;
  PaintSpecialCell(canvas, rule, 0, -40, true);
  Cell paren;
  paren.code = DelimLeftParen;
  paren.x = 1000000000;
  paren.width = 8;
  paren.height = 40000;
  PaintSpecialCell(canvas, paren, 0, 0, true);
  EXPECT_EQ(canvas.Window(), before);
}

}  // namespace
}  // namespace vellumite
