/*
 * Pins down the shapes of glyphs that grow with their cell: delimiters, accents, the radical sign
 * and the rule. Stretched builds a cell of a given size, and the test then takes one of two ways.
 * StretchTest::Paint rasterises the cell into a small buffer whose pixels are compared, while a
 * RecordingCanvas captures the exact coordinates passed to the canvas. Many sizes sit on both
 * sides of a height or width where the design changes.
 */
#include <gtest/gtest.h>

#include "platform/fake/fixed_font_source.h"
#include "render/canvas/raster_canvas.h"
#include "render/glyphs/glyphs.h"
#include "render/metrics.h"
#include "tests/render_paint/paint_test_support.h"

namespace vellumite {
namespace {

using test::Picture;
using test::RecordingCanvas;
using test::Rows;

// A delimiter or accent cell at the origin, as layout leaves them.
Cell Stretched(CellCode code, int32_t width, int32_t height) {
  Cell cell;
  cell.code = code;
  cell.size = static_cast<int16_t>(height);
  // Integer division: a height of 17 gives axis 8. Tests that need another axis or a y offset set
  // them afterwards.
  cell.axis = static_cast<int16_t>(height / 2);
  cell.width = width;
  cell.height = height;
  return cell;
}

class StretchTest : public ::testing::Test {
 protected:
  PixelBuffer Paint(void (*paint)(Canvas&, const Cell&, int32_t, int32_t), const Cell& cell) {
    // Two spare columns and rows at the right and bottom make ink beyond the cell visible there.
    PixelBuffer target(cell.width + 2, cell.height + 2, kWhite);
    RasterCanvas canvas(font, 0, 0);
    canvas.BeginTarget(target);
    paint(canvas, cell, 0, 0);
    return target;
  }
  FixedFontSource font;
};

TEST_F(StretchTest, LeftParenthesisSixteenHighIsRunsOfOneTwoThreeAndAStraightStroke) {
  const PixelBuffer p = Paint(&PaintDelimiter, Stretched(DelimLeftParen, 6, 16));
  // The shape mirrors about row 8, the axis of a cell 16 high: rows 7 to 9 are the straight
  // stroke, rows 1 and 15 the tips, and row 0 stays empty.
  EXPECT_EQ(Picture(p, 0, 0, 6, 16),
            Rows({"......", "....#.", "...#..", "...#..", "..#...", "..#...", "..#...", ".#....", ".#....",
                  ".#....", "..#...", "..#...", "..#...", "...#..", "...#..", "....#."}));
}

TEST_F(StretchTest, RightParenthesisMirrorsTheLeftOne) {
  const PixelBuffer left = Paint(&PaintDelimiter, Stretched(DelimLeftParen, 6, 16));
  const PixelBuffer right = Paint(&PaintDelimiter, Stretched(DelimRightParen, 6, 16));
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(left.Get(x, y), right.Get(5 - x, y)) << x << "," << y;
}

TEST_F(StretchTest, BraceIsDrawnWiderFromHeightEighteen) {
  auto inkedColumns = [&](int32_t height) {
    // The cell width changes with the design, 5 below height 18 and 7 from there on.
    const PixelBuffer p = Paint(&PaintDelimiter, Stretched(DelimLeftBrace, height < 18 ? 5 : 7, height));
    int32_t right = -1;
    for (int32_t y = 0; y < p.Height(); ++y)
      for (int32_t x = 0; x < p.Width(); ++x)
        if (p.Get(x, y) == kBlack) right = std::max(right, x);
    // Rightmost inked column plus one, or 0 without ink. The expected 4 and 6 are each one less
    // than the cell's width.
    return right + 1;
  };
  EXPECT_EQ(inkedColumns(17), 4);
  EXPECT_EQ(inkedColumns(18), 6);
}

TEST_F(StretchTest, AngleBracketStepsEveryTwoRowsUpToTwentyFourAndEveryThreeFromTwentyFive) {
  auto columnsOfTopHalf = [&](int32_t height, int32_t width) {
    const PixelBuffer p = Paint(&PaintDelimiter, Stretched(DelimLeftAngle, width, height));
    std::string columns;
    for (int32_t y = 1; y <= height / 2; ++y)
      for (int32_t x = 0; x < width; ++x)
        if (p.Get(x, y) == kBlack) columns += static_cast<char>('0' + x);
    // One digit per inked pixel from row 1 down to the middle, so "5544" means column 5 on two
    // rows, then column 4 on two. A digit can stand only for columns 0 to 9.
    return columns;
  };
  EXPECT_EQ(columnsOfTopHalf(24, 8), "554433221100");
  EXPECT_EQ(columnsOfTopHalf(25, 7), "333222111000");
}

TEST_F(StretchTest, UpArrowTwelveHighHasABarInsteadOfAHead) {
  const PixelBuffer p = Paint(&PaintDelimiter, Stretched(DelimUpArrow, 5, 12));
  EXPECT_EQ(Picture(p, 0, 0, 5, 5), Rows({".....", ".#...", "###..", ".#...", ".#..."}));
  // One row more moves the shaft from column 1 to column 2 and gives a head 1, 3 and 5 pixels
  // wide, though the cell stays 5 wide.
  const PixelBuffer tall = Paint(&PaintDelimiter, Stretched(DelimUpArrow, 5, 13));
  EXPECT_EQ(Picture(tall, 0, 0, 5, 5), Rows({".....", "..#..", ".###.", "#####", "..#.."}));
}

struct DashCase {
  const char* name;
  int32_t height;
  std::string rows;  // inked rows of the dashed guide, from the cell's top
};

class EmptyDelimiterTest : public StretchTest, public ::testing::WithParamInterface<DashCase> {};

// Reads the middle column of the 3 wide cell. Dashes are two rows on and two off; for heights 12
// to 15 the first inked row is 2, 2, 3 and 1. The spare rows are scanned too, so a dash running
// past the cell would fail.
TEST_P(EmptyDelimiterTest, DashesStartByHeightModuloFour) {
  const PixelBuffer p = Paint(&PaintDelimiter, Stretched(DelimEmpty, 3, GetParam().height));
  std::string rows;
  for (int32_t y = 0; y < p.Height(); ++y)
    if (p.Get(1, y) == kBlack) rows += std::to_string(y) + " ";
  EXPECT_EQ(rows, GetParam().rows);
}

// Height 18 (remainder 2) starts at T + 2, following the rule's own
// parenthesis rather than its list.
INSTANTIATE_TEST_SUITE_P(Heights, EmptyDelimiterTest,
                         ::testing::Values(DashCase{"Remainder0", 12, "2 3 6 7 10 11 "},
                                           DashCase{"Remainder1", 13, "2 3 6 7 10 11 "},
                                           DashCase{"Remainder2", 14, "3 4 7 8 11 12 "},
                                           DashCase{"Remainder3", 15, "1 2 5 6 9 10 13 14 "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StretchTest, WideTildeTwelveWideIsTheEightPointWaveWithFlagAndRunThree) {
  RecordingCanvas canvas;
  PaintAccent(canvas, Stretched(AccentWideTildeOver, 12, 5), 0, 0);
  EXPECT_EQ(canvas.Joined(), "Polyline 0,3 1,3 2,2 4,2 5,3 7,3 8,2 10,2\n");
}

// Width 5 gives a single line and width 6 already a wave of four points; at 34 the wave uses three
// levels, y 1 to 3.
TEST_F(StretchTest, WideTildeBands) {
  RecordingCanvas narrow, six, wide;
  PaintAccent(narrow, Stretched(AccentWideTildeOver, 5, 5), 0, 0);
  PaintAccent(six, Stretched(AccentWideTildeOver, 6, 5), 0, 0);
  PaintAccent(wide, Stretched(AccentWideTildeOver, 34, 5), 0, 0);
  EXPECT_EQ(narrow.Joined(), "Line 0,2 2,4\n");
  EXPECT_EQ(six.Joined(), "Polyline 0,3 1,2 2,3 4,1\n");
  // f = 32: r 2, u 4, t 8, c = 32 - 28 = 4 less 1 = 3; x1 = 14, x2 = 25.
  EXPECT_EQ(wide.Joined(), "Polyline 0,3 2,3 3,2 6,2 7,1 14,1 15,2 17,2 18,3 25,3 26,2 29,2 30,1 33,1\n");
}

TEST_F(StretchTest, RadicalSignRunsFromTheAxisDownAndUpToTheTopRight) {
  Cell sign = Stretched(RadicalSign, 10, 19);
  sign.y = -3;
  sign.axis = 8;
  RecordingCanvas canvas;
  PaintRadicalSign(canvas, sign, 5, 2);
  // The box top is 2 - 3 = -1, its bottom -1 + 19 = 18 and its right edge 5 + 10 = 15. The start
  // row 10 is 2 + 8, so the axis counts from the painting origin, not from the box top.
  EXPECT_EQ(canvas.Joined(), "MoveTo 5,10\nLineTo 8,10\nLineTo 10,18\nLineTo 15,-1\n");
}

TEST_F(StretchTest, RuleLiesTwoRowsBelowItsBoxTop) {
  Cell rule = Stretched(Rule, 9, 0);
  rule.y = 6;
  RecordingCanvas canvas;
  PaintRule(canvas, rule, 1, 1);
  // The row is 1 + 6 + 2 = 9. Line leaves out its end point, so ink covers columns 1 to 8 of a box
  // spanning 1 to 9.
  EXPECT_EQ(canvas.Joined(), "Line 1,9 9,9\n");
}

TEST_F(StretchTest, AccentsFollowTheirWidth) {
  const PixelBuffer over = Paint(&PaintAccent, Stretched(AccentLineOver, 7, 1));
  // The ink is on row 1, below the box of height 1, and fills all 7 columns; the eighth shows that
  // it stops there.
  EXPECT_EQ(Picture(over, 0, 0, 8, 3), Rows({"........", "#######.", "........"}));
  const PixelBuffer arrow = Paint(&PaintAccent, Stretched(AccentRightArrowOver, 10, 5));
  EXPECT_EQ(Picture(arrow, 0, 0, 10, 5),
            Rows({".......#..", ".......##.", "##########", ".......##.", ".......#.."}));
}

TEST_F(StretchTest, NarrowOverBraceEndsItsPeakLowerAndAddsATopPixel) {
  const PixelBuffer p = Paint(&PaintAccent, Stretched(AccentBraceOver, 12, 5));
  // An even width has no middle column: the peak covers columns 5 and 6 on row 1, and the extra
  // top pixel stands over column 5 alone.
  EXPECT_EQ(Picture(p, 0, 0, 12, 5),
            Rows({".....#......", ".....##.....", "..###..###..", ".#........#.", "#..........#"}));
}

}  // namespace
}  // namespace vellumite
