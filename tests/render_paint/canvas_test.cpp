/*
 * Checks the pixels RasterCanvas produces by comparing small surfaces with pictures written as
 * rows of characters, '.' for white and '#' for black. CanvasTest sends drawing to an off-screen
 * target, so its pictures hold nothing but the shape drawn. TintTest leaves the canvas on its own
 * window, 10 x 8 pixels around an 8 x 6 client area, because tinting works on the window itself.
 * Parameterised tables cover line rounding and the clipping of tinted rectangles.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fixed_font_source.h"
#include "render/canvas/raster_canvas.h"
#include "tests/render_paint/paint_test_support.h"

namespace vellumite {
namespace {

using test::Picture;
using test::Rows;

class CanvasTest : public ::testing::Test {
 protected:
  // Declared ahead of the canvas because members are initialised in declaration order and the
  // canvas is built from it.
  FixedFontSource font;
  // A small off-screen target so that pictures show the drawing alone.
  PixelBuffer target{8, 6, kWhite};
  RasterCanvas canvas{font, 8, 6};
  // Without this call the drawing would go to the canvas's window and the target would stay white.
  void SetUp() override { canvas.BeginTarget(target); }
};

struct LineCase {
  const char* name;
  // The end point stays dark, so direction matters: (1, 1) to (5, 1) lights columns 1 to 4, the
  // reverse lights 5 down to 2.
  Point from, to;
  std::string picture;  // of the 8 x 6 target
};

class LineTest : public CanvasTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineTest, LightsThePixelsOfTheLineWithoutItsEndPoint) {
  canvas.Line(GetParam().from.x, GetParam().from.y, GetParam().to.x, GetParam().to.y);
  EXPECT_EQ(Picture(target), GetParam().picture);
}

// A tie is a point exactly between two pixels. From (0, 0) to (4, 1), y is 0.5 at x = 2 and goes
// to row 0, while 0.75 at x = 3 goes to row 1; drawn backward, the tie still goes to row 0. The
// far cases span 4000000000 in x, more than a signed 32-bit difference can hold, so they also
// guard the arithmetic.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineTest,
    ::testing::Values(
        LineCase{"Horizontal",
                 {1, 1},
                 {5, 1},
                 Rows({"........", ".####...", "........", "........", "........", "........"})},
        LineCase{"HorizontalBackward",
                 {5, 1},
                 {1, 1},
                 Rows({"........", "..####..", "........", "........", "........", "........"})},
        LineCase{"Vertical",
                 {2, 0},
                 {2, 4},
                 Rows({"..#.....", "..#.....", "..#.....", "..#.....", "........", "........"})},
        LineCase{"Diagonal",
                 {0, 0},
                 {4, 4},
                 Rows({"#.......", ".#......", "..#.....", "...#....", "........", "........"})},
        LineCase{"ShallowTieGoesUp",
                 {0, 0},
                 {4, 1},
                 Rows({"###.....", "...#....", "........", "........", "........", "........"})},
        LineCase{"ShallowTieBackwardGoesUpToo",
                 {4, 1},
                 {0, 0},
                 Rows({".##.....", "...##...", "........", "........", "........", "........"})},
        LineCase{"SteepTieGoesLeft",
                 {0, 0},
                 {1, 4},
                 Rows({"#.......", "#.......", "#.......", ".#......", "........", "........"})},
        LineCase{"ZeroLengthDrawsNothing",
                 {3, 3},
                 {3, 3},
                 Rows({"........", "........", "........", "........", "........", "........"})},
        // Ends far outside the surface, as a huge letter's boxes give them: the
        // pixels on it are those of the same line drawn short.
        LineCase{"FarEndsStillHitTheirPixels",
                 {-2000000000, -2000000000},
                 {2000000000, 2000000000},
                 Rows({"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#.."})},
        LineCase{"FarShallowEnds",
                 {-2000000000, -1000000000},
                 {2000000000, 1000000000},
                 Rows({"##......", "..##....", "....##..", "......##", "........", "........"})},
        LineCase{"ClippedAtTheEdges",
                 {-3, 2},
                 {20, 2},
                 Rows({"........", "........", "########", "........", "........", "........"})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CanvasTest, LineToMovesThePenAndPolylineLeavesIt) {
  canvas.MoveTo(0, 0);
  canvas.LineTo(3, 0);
  canvas.LineTo(3, 3);  // from (3, 0)
  const Point points[] = {{5, 5}, {7, 5}};
  // Lights (5, 5) and (6, 5). Had it moved the pen to (7, 5), the next LineTo would not light
  // columns 3 to 1 of row 3.
  canvas.Polyline(points, 2);
  canvas.LineTo(0, 3);  // still from (3, 3)
  EXPECT_EQ(Picture(target), Rows({"####....", "...#....", "...#....", ".###....", "........", ".....##."}));
}

// The last two arguments are a width and a height: 5 x 4 from (1, 1) covers columns 1 to 5 and
// rows 1 to 4. Ellipse below takes right and bottom edges instead.
TEST_F(CanvasTest, FrameRectDrawsAllFourSides) {
  canvas.FrameRect(1, 1, 5, 4);
  EXPECT_EQ(Picture(target), Rows({"........", ".#####..", ".#...#..", ".#...#..", ".#####..", "........"}));
}

TEST_F(CanvasTest, EllipseStaysInsideItsBoxWithoutRightAndBottomEdges) {
  canvas.SelectPen(kBlack);
  canvas.SelectBrush(Rgb(0, 0, 175));
  target.Fill(Rgb(1, 1, 1));
  canvas.Ellipse(1, 1, 7, 5);  // 6 x 4 pixels: columns 1..6, rows 1..4
  EXPECT_EQ(Picture(target), Rows({"oooooooo", "oo####oo", "o#oooo#o", "o#oooo#o", "oo####oo", "oooooooo"}));
  // The picture shows brush and background alike as 'o', so these two reads tell them apart: (3,
  // 2) is filled, while (7, 2) lies on the right edge and is untouched.
  EXPECT_EQ(target.Get(3, 2), Rgb(0, 0, 175));
  EXPECT_EQ(target.Get(7, 2), Rgb(1, 1, 1));
}

TEST_F(CanvasTest, TextHasAnOpaqueWhiteBackgroundOverTheWholeAdvance) {
  // Starts black so that the white background shows. Columns 0 to 5 turn white over the advance of
  // 6, and columns 6 and 7 stay black.
  target.Fill(kBlack);
  canvas.TextChar(0, 0, 12, u'x');  // advance 6, cell 12 high; box ink inside
  const std::string picture = Picture(target, 0, 0, 8, 4);
  EXPECT_EQ(picture, Rows({"......##", "......##", ".####.##", ".####.##"}));
}

// The first selection counts as a change and 'b' reuses it. Bold, regular and bold again then add
// one each, giving 4.
TEST_F(CanvasTest, FontChangesOnlyWhenSizeOrWeightChanges) {
  canvas.TextChar(0, 0, 16, u'a');
  canvas.TextChar(8, 0, 16, u'b');
  EXPECT_EQ(canvas.FontChanges(), 1);
  canvas.BoldTextChar(0, 0, 16, u'a');
  canvas.TextChar(0, 0, 16, u'a');
  canvas.BoldTextChar(0, 0, 16, u'a');
  EXPECT_EQ(canvas.FontChanges(), 4);
  canvas.TextChar(0, 0, 0, u'a');  // an unmeasured cell draws nothing and keeps the font
  EXPECT_EQ(canvas.FontChanges(), 4);
}

// Rgb keeps red in the lowest byte, while the screen form has red above green and blue and a full
// alpha byte on top. The round trip uses three different values so that a swapped channel would
// show.
TEST(ColourTest, ConvertsToScreenFormOnce) {
  EXPECT_EQ(Rgb(1, 2, 3), 0x030201u);
  EXPECT_EQ(ToArgb(Rgb(1, 2, 3)), 0xFF010203u);
  EXPECT_EQ(FromArgb(ToArgb(Rgb(200, 100, 50))), Rgb(200, 100, 50));
}

// TintRect acts on the whole window: 8 x 6 client area inside a one-pixel edge.
class TintTest : public ::testing::Test {
 protected:
  FixedFontSource font;
  RasterCanvas canvas{font, 8, 6};
};

// The rectangle is in window pixels, without an offset for the edge. It spans columns 1 to 5 and
// rows 1 to 4, and losing its outer ring leaves columns 2 to 4 of rows 2 and 3.
TEST_F(TintTest, TintsTheInsideAndLeavesTheOuterRing) {
  canvas.TintRect(1, 1, 5, 4, 4);
  EXPECT_EQ(Picture(canvas.Window()), Rows({"..........", "..........", "..###.....", "..###.....",
                                            "..........", "..........", "..........", ".........."}));
}

TEST_F(TintTest, DrawnTwiceLeavesTheWindowAsItWas) {
  canvas.Window().FillRect(2, 2, 4, 3, Rgb(10, 200, 30));
  // A copy, so later tinting does not change it.
  const PixelBuffer before = canvas.Window();
  canvas.TintRect(0, 0, 7, 6, 2);
  // Keeps the final comparison from passing when neither call draws.
  EXPECT_NE(canvas.Window(), before);
  // Tinting is an exclusive or, which undoes itself when repeated: kind 2 turns (10, 200, 30) into
  // (37, 231, 49) and back.
  EXPECT_EQ(canvas.Window().Get(3, 3), Rgb(10 ^ 47, 200 ^ 47, 30 ^ 47));
  canvas.TintRect(0, 0, 7, 6, 2);
  EXPECT_EQ(canvas.Window(), before);
}

struct OutsideCase {
  const char* name;
  Box box;
};

// Boxes that miss the view on one side. Clipping must drop them, not turn them into a small
// visible rectangle: the one above ends at -9 + 5 = -4, the one on the left at -40 + 5 = -35.
class TintOutsideTest : public TintTest, public ::testing::WithParamInterface<OutsideCase> {};

TEST_P(TintOutsideTest, DrawsNothing) {
  const PixelBuffer before = canvas.Window();
  const Box b = GetParam().box;
  canvas.TintRect(b.x, b.y, b.width, b.height, 4);
  EXPECT_EQ(canvas.Window(), before);
}

INSTANTIATE_TEST_SUITE_P(Outside, TintOutsideTest,
                         ::testing::Values(OutsideCase{"WhollyAbove", {1, -9, 5, 5}},
                                           OutsideCase{"WhollyBelow", {1, 7, 5, 5}},
                                           OutsideCase{"WhollyRight", {40, 1, 5, 5}},
                                           OutsideCase{"WhollyLeft", {-40, 1, 5, 5}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Same rectangle as in TintsTheInsideAndLeavesTheOuterRing, so the kind alone decides that nothing
// is drawn.
TEST_F(TintTest, UnknownKindChangesNothing) {
  const PixelBuffer before = canvas.Window();
  canvas.TintRect(1, 1, 5, 4, 9);
  EXPECT_EQ(canvas.Window(), before);
}

TEST_F(TintTest, ClipsAtTheLeftAndReachesOverTheRightEdge) {
  canvas.TintRect(-3, 1, 6, 4, 4);  // becomes x 0, width 3
  canvas.TintRect(6, 1, 20, 4, 4);  // becomes width 8 - 6 + 2 = 4
  // With the ring left out, columns 0 to 2 show just column 1, and columns 6 to 9 show 7 and 8.
  EXPECT_EQ(Picture(canvas.Window(), 0, 2, 10, 1), Rows({".#.....##."}));
}

struct ClipCase {
  const char* name;
  Box box;
  std::string window;  // of the 10 x 8 whole-window surface
};

class TintClipTest : public TintTest, public ::testing::WithParamInterface<ClipCase> {};

// The clipped size still loses its ring. A box at y 4 with height 20 gets 6 - 4 + 2 = 4 rows, 4 to
// 7, and tints 5 and 6. A box from x -5 gets width 8 + 1 = 9 and tints columns 1 to 7. One at x 4
// with width 5 ends at 9, one past the view, and keeps its 5 columns instead of growing to 6.
TEST_P(TintClipTest, ClipsToTheViewAsTheWindowDoes) {
  const Box b = GetParam().box;
  canvas.TintRect(b.x, b.y, b.width, b.height, 4);
  EXPECT_EQ(Picture(canvas.Window()), GetParam().window);
}

// The top is clipped to the view height, the left to the view width + 1;
// past the right or bottom edge the rectangle ends two pixels beyond it (its
// untinted ring outside the client area), one when it ended there anyway.
INSTANTIATE_TEST_SUITE_P(
    Clipping, TintClipTest,
    ::testing::Values(ClipCase{"AboveTheTopBecomesItsVisiblePart",
                               {1, -3, 5, 6},
                               Rows({"..........", "..###.....", "..........", "..........", "..........",
                                     "..........", "..........", ".........."})},
                      ClipCase{"TallFromAboveIsCutToTheViewHeight",
                               {1, -5, 5, 40},
                               Rows({"..........", "..###.....", "..###.....", "..###.....", "..###.....",
                                     "..........", "..........", ".........."})},
                      ClipCase{"PastTheBottomReachesTheLastClientRow",
                               {1, 4, 5, 20},
                               Rows({"..........", "..........", "..........", "..........", "..........",
                                     "..###.....", "..###.....", ".........."})},
                      ClipCase{"WideFromTheLeftCoversTheClientWidth",
                               {-5, 1, 40, 4},
                               Rows({"..........", "..........", ".#######..", ".#######..", "..........",
                                     "..........", "..........", ".........."})},
                      ClipCase{"EndingOnePastTheEdgeKeepsItsWidth",
                               {4, 1, 5, 4},
                               Rows({"..........", "..........", ".....###..", ".....###..", "..........",
                                     "..........", "..........", ".........."})}),
    [](const auto& info) { return std::string(info.param.name); });

// The canvas starts out focused, so the first caret is accepted. Losing the focus keeps that caret
// where it was and ignores new positions, but HideCaret still removes it.
TEST_F(TintTest, CaretIsPlacedOnlyWhileTheAreaHasTheFocus) {
  canvas.PlaceCaret({3, 4, 1, 16});
  ASSERT_TRUE(canvas.Caret().has_value());
  canvas.SetFocused(false);
  canvas.PlaceCaret({5, 5, 1, 16});
  EXPECT_EQ(*canvas.Caret(), (Box{3, 4, 1, 16}));
  canvas.HideCaret();
  EXPECT_FALSE(canvas.Caret().has_value());
}

// Client row 0 is window row 1, since ordinary drawing is shifted past the edge. Columns 1 to 8
// are lit, and columns 0 and 9 belong to the edge.
TEST_F(TintTest, ClientDrawingIsClippedToTheClientArea) {
  canvas.Line(-5, 0, 20, 0);
  EXPECT_EQ(Picture(canvas.Window(), 0, 0, 10, 2), Rows({"..........", ".########."}));
}

}  // namespace
}  // namespace vellumite
