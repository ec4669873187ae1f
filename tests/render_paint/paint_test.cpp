#include "render/paint/paint.h"

#include <gtest/gtest.h>

#include "tests/render_paint/letter_fixture.h"
#include "tests/render_paint/paint_test_support.h"

namespace vellumite {
namespace {

using test::LetterTest;
using test::Picture;
using test::RecordingCanvas;

// --- single cells ---

struct SpecialCase {
  const char* name;
  CellCode code;
  bool showEmpty;
  std::string operations;
};

class SpecialCellTest : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialCellTest, DrawsByCode) {
  Cell cell;
  cell.code = GetParam().code;
  cell.size = 16;
  cell.axis = 8;
  cell.x = 4;
  cell.y = 0;
  cell.width = 8;
  cell.height = 16;
  RecordingCanvas canvas;
  PaintSpecialCell(canvas, cell, 10, 20, GetParam().showEmpty);
  EXPECT_EQ(canvas.Joined(), GetParam().operations);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SpecialCellTest,
    ::testing::Values(SpecialCase{"LineEndDrawsNothing", LineEnd, true, ""},
                      SpecialCase{"PlaceholderIsABoxShorterAtTopAndBottom", Placeholder, true,
                                  "FrameRect 14,23 21,32\n"},
                      SpecialCase{"PlaceholderHiddenWithoutTheFlag", Placeholder, false, ""},
                      SpecialCase{"CodeWithoutDesignDrawsNothing", 60200, true, ""},
                      SpecialCase{"CodeAfterTheDelimitersDrawsNothing", 60250, true, ""},
                      SpecialCase{"InklessDecorationMarker", OverOpen, true, ""},
                      SpecialCase{"StructureMarker", FractionOpen, true, ""},
                      SpecialCase{"Closer", FractionClose, true, ""},
                      SpecialCase{"SymbolGlyph", 60140, true, "Line 15,26 20,31\nLine 15,30 20,25\n"},
                      SpecialCase{"Rule", Rule, true, "Line 14,22 21,22\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- whole letters ---

class PaintTest : public LetterTest {
 protected:
  RasterCanvas canvas{font, 0, 0};
  // The letter composed off screen, with no highlights: what the paint must
  // have placed at (1, 1) of the client area.
  PixelBuffer Composed() {
    PixelBuffer bitmap(view.viewWidth, view.viewHeight, kWhite);
    RasterCanvas offscreen(font, 0, 0);
    offscreen.BeginTarget(bitmap);
    PaintCells(offscreen, view);
    return bitmap;
  }
};

TEST_F(PaintTest, EmptyFractionShowsOnlyItsRuleWithoutTheFlagAndTwoBoxesWithIt) {
  Load("$(F(?|?))");
  Wrap();
  RecordingCanvas hidden, shown;
  view.showEmptySlots = false;
  PaintCells(hidden, view);
  view.showEmptySlots = true;
  PaintCells(shown, view);
  // The row's top is the numerator's (line y -8). The empty slots are 7 wide
  // at x 3 (zone margin, the fraction's side column, slot margin), 14 high;
  // the rule is on the axis (8 + 8).
  EXPECT_EQ(hidden.Joined(), "Line 2,16 10,16\n");
  EXPECT_EQ(shown.Joined(), "FrameRect 3,3 9,10\nFrameRect 3,21 9,28\nLine 2,16 10,16\n");
}

TEST_F(PaintTest, TextIsDrawnBeforeEveryGlyph) {
  Load("a$(b{60140}c)d");
  Wrap();
  RecordingCanvas canvas;
  PaintCells(canvas, view);
  // The times sign, a binary operator, stands 3 pixels (4/18 of 16) from b
  // and from c.
  EXPECT_EQ(canvas.Joined(),
            "TextChar 0,0 16 a\nTextChar 9,0 16 b\nTextChar 30,0 16 c\nTextChar 39,0 16 d\n"
            "Line 21,6 26,11\nLine 21,10 26,5\n");
}

TEST_F(PaintTest, ScrollingRightByTenMovesEveryCellTenLeftAndKeepsTheEdgesWhite) {
  Load("xy $(F(a|b)) zz", 80, 40);
  PaintLetter(canvas, view);
  const PixelBuffer unscrolled = Composed();
  view.hScroll = 10;
  PaintLetter(canvas, view);
  const PixelBuffer scrolled = Composed();
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x + 10 < 80; ++x)
      ASSERT_EQ(scrolled.Get(x, y), unscrolled.Get(x + 10, y)) << x << "," << y;
  // Column 0 and row 0 of the client area are the strip the copy leaves.
  const PixelBuffer client = canvas.Client();
  for (int32_t y = 0; y < 40; ++y) EXPECT_EQ(client.Get(0, y), kWhite) << y;
  for (int32_t x = 0; x < 80; ++x) EXPECT_EQ(client.Get(x, 0), kWhite) << x;
}

TEST_F(PaintTest, ComposedLetterIsCopiedToOneOneOfTheClientArea) {
  Load("x", 20, 20);
  PaintLetter(canvas, view);
  // The caret stands before the x: the x itself is tinted dark blue.
  view.highlights.neighboursDrawn = true;
  UpdateHighlights(canvas, view);  // removes and draws again
  const PixelBuffer composed = Composed();
  const PixelBuffer client = canvas.Client();
  int32_t tinted = 0;
  for (int32_t y = 1; y < 20; ++y)
    for (int32_t x = 1; x < 20; ++x)
      if (client.Get(x, y) != composed.Get(x - 1, y - 1)) ++tinted;
  EXPECT_GT(tinted, 0);
  EXPECT_EQ(client.Get(3, 4), kBlack ^ TintColour(3));  // ink of the x
  EXPECT_EQ(client.Get(12, 4), composed.Get(11, 3));    // beyond the tinted box
}

TEST_F(PaintTest, HighlightsDrawnTwiceLeaveTheWindowAsItWas) {
  Load("ab\ncd\nef\ngh", 60, 80);
  context.cursorLine = 1;
  context.cursorColumn = 1;
  PaintLetter(canvas, view);
  const PixelBuffer withHighlights = canvas.Window();
  UpdateHighlights(canvas, view);
  EXPECT_EQ(canvas.Window(), withHighlights);
}

TEST_F(PaintTest, ThreeRowSelectionIsThreeInvertedRectanglesAndGoesAwayCompletely) {
  Load("ab\ncd\nef\ngh", 60, 80);
  Wrap();
  Selection& sel = context.Doc().selection;
  sel = {0, 1, 2, 0, 5};
  int32_t count = 0;
  const std::array<Box, 3> boxes = ComputeSelectionBoxes(context, count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(boxes[0], (Box{8, -1, 32000, 19}));  // from b to the end of row 0
  EXPECT_EQ(boxes[1], (Box{0, 16, 32000, 19}));  // from row 0's bottom to row 2's top
  EXPECT_EQ(boxes[2], (Box{0, 33, 8, 19}));      // row 2 up to the end of e

  RecordingCanvas recording;
  UpdateHighlights(recording, view);
  EXPECT_EQ(
      recording.Joined(),
      "TintRect 10,0 32001,19 4\nTintRect 2,17 32001,19 4\nTintRect 2,34 9,19 4\nPlaceCaret 1,1 1,16\n");

  PaintLetter(canvas, view);
  sel.Clear();
  context.cursorLine = 3;
  context.cursorColumn = 2;  // on the LineEnd: no box after the caret
  UpdateHighlights(canvas, view);
  view.highlights.neighboursDrawn = false;
  const Box before = view.highlights.before;
  canvas.TintRect(before.x, before.y, before.width, before.height, 2);
  const PixelBuffer composed = Composed();
  const PixelBuffer client = canvas.Client();
  for (int32_t y = 1; y < 80; ++y)
    for (int32_t x = 1; x < 60; ++x) ASSERT_EQ(client.Get(x, y), composed.Get(x - 1, y - 1)) << x << "," << y;
}

TEST_F(PaintTest, SelectionInsideASlotTakesTheSlotsHeight) {
  Load("$(F(abc|d))");
  Wrap();
  const int32_t numerator = Find(NumeratorOpen);
  context.cursorLine = 0;
  context.cursorColumn = numerator + 2;
  context.Doc().selection = {0, static_cast<uint32_t>(numerator + 1), 0, static_cast<uint32_t>(numerator + 2),
                             2};
  int32_t count = 0;
  const std::array<Box, 3> boxes = ComputeSelectionBoxes(context, count);
  ASSERT_EQ(count, 1);
  const Cell& slot = context.Doc().lines[0].cells[numerator];
  const VisualRow& row = context.rows[0];
  EXPECT_EQ(boxes[0], (Box{3, slot.y + row.yOffset, 14, slot.height}));
}

struct CaretCase {
  const char* name;
  const char* letter;
  CellCode at;  // the caret stands before the first cell with this code
  Box caret;
  bool beforeEmpty;
  bool afterEmpty;
};

class CaretBoxTest : public LetterTest, public ::testing::WithParamInterface<CaretCase> {};

TEST_P(CaretBoxTest, FollowsTheCellAtTheCaret) {
  const CaretCase& c = GetParam();
  Load(c.letter);
  Wrap();
  const int32_t column = Find(c.at);
  const InsertionBoxes boxes = ComputeInsertionBoxes(context, {0, column});
  EXPECT_EQ(boxes.caret, c.caret);
  EXPECT_EQ(boxes.before.Empty(), c.beforeEmpty) << boxes.before;
  EXPECT_EQ(boxes.after.Empty(), c.afterEmpty) << boxes.after;
}

INSTANTIATE_TEST_SUITE_P(
    Cells, CaretBoxTest,
    ::testing::Values(
        CaretCase{"OnTheLineEnd", "", LineEnd, {0, 0, 1, 16}, true, true},
        CaretCase{"AfterText", "ab", LineEnd, {16, 0, 1, 16}, false, true},
        // Row-relative: the row's top (the numerator's, line y -8) is y 0.
        CaretCase{"OnAPlaceholderInItsMiddle", "$(F(?|x))", Placeholder, {6, 0, 1, 14}, true, false},
        // After an empty slot nothing is tinted: the slot shows its own box.
        CaretCase{
            "AfterAPlaceholderAtItsSlotsRightEdge", "$(F(?|x))", NumeratorClose, {10, 0, 1, 14}, true, true},
        CaretCase{
            "BeforeACloserAtTheStructuresRightEdge", "$(F(x|y))a", FractionClose, {11, 0, 1, 32}, true, true},
        CaretCase{"OverADelimiterAsWideAsIt", "$(B[()](x))", DelimLeftParen, {1, 0, 6, 16}, true, true},
        // Line y 0 is row y 3 here: the index rises 3 above the text.
        CaretCase{"BeforeAnUpperIndexAtTheTextRows", "a$(^(x))", UpperIndexOpen, {9, 3, 1, 16}, true, false},
        CaretCase{"BeforeAnOpenerTheWholeStructureFollows",
                  "a$(F(x|y))",
                  FractionOpen,
                  {9, 0, 1, 32},
                  true,
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaintTest, BeforeAndAfterBoxesGrowAroundTheirCells) {
  Load("abc");
  Wrap();
  const InsertionBoxes boxes = ComputeInsertionBoxes(context, {0, 1});
  EXPECT_EQ(boxes.before, (Box{-2, 0, 10, 18}));  // a at 0, 8 wide
  EXPECT_EQ(boxes.after, (Box{8, 0, 9, 18}));     // b at 8
}

TEST_F(PaintTest, HoverOverTheSameInsertionPointTwiceDrawsOnce) {
  Load("abc", 60, 30);
  Wrap();
  view.hitTest = [](int32_t x, int32_t) { return Position{0, x < 8 ? 0 : x < 16 ? 1 : 2}; };
  RecordingCanvas first, second;
  UpdateHover(first, view, 10, 5);
  UpdateHover(second, view, 12, 5);
  EXPECT_EQ(first.Joined(), "TintRect 9,1 3,18 2\n");
  EXPECT_EQ(second.Joined(), "");
  RecordingCanvas third;
  UpdateHover(third, view, 20, 5);  // another insertion point: the old bar goes first
  EXPECT_EQ(third.operations.size(), 2u);
  EXPECT_EQ(third.operations[0], "TintRect 9,1 3,18 2");
  // At the caret's own place there is no hover: the old bar goes, none comes.
  RecordingCanvas fourth;
  context.SetCursor(0, 1);
  UpdateHover(fourth, view, 10, 5);
  EXPECT_EQ(fourth.operations.size(), 1u);
  EXPECT_FALSE(view.highlights.hoverDrawn);
}

TEST_F(PaintTest, PaintingLeavesTheModifiedLetterAloneAndCallsTheWindowAfterEachPaint) {
  Load("x", 30, 30);
  int32_t afterPaints = 0;
  // The window recomputes the hover at the pointer's real position here.
  view.afterPaint = [&] {
    ++afterPaints;
    EXPECT_FALSE(view.highlights.hoverDrawn);
  };
  // Saving the letter is the editing's work: a paint neither saves it nor
  // takes the mark that it still has to be saved.
  context.modified = true;
  PaintLetter(canvas, view);
  PaintLetter(canvas, view);
  EXPECT_EQ(afterPaints, 2);
  EXPECT_TRUE(context.modified);
}

TEST_F(PaintTest, OnlyRowsOverlappingTheViewAreDrawn) {
  Load("a\nb\nc\nd", 40, 17);
  Wrap();
  view.vScroll = 17;  // row 1 exactly
  RecordingCanvas recording;
  PaintCells(recording, view);
  EXPECT_EQ(recording.Joined(), "TextChar 0,0 16 b\n");
}

TEST(TransparentBitmapTest, KeyColouredPixelsStayTransparent) {
  PixelBuffer target(4, 2, Rgb(9, 9, 9));
  PixelBuffer bitmap(3, 1, kWhite);
  bitmap.Set(1, 0, kBlack);
  DrawTransparentBitmap(target, bitmap, 1, 1, kWhite);
  EXPECT_EQ(target.Get(1, 1), Rgb(9, 9, 9));
  EXPECT_EQ(target.Get(2, 1), kBlack);
  EXPECT_EQ(target.Get(3, 1), Rgb(9, 9, 9));
}

}  // namespace
}  // namespace vellumite
