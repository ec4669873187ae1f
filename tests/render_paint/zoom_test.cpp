// The canvas at a zoom factor: every coordinate and stroke k times, text from
// the font at k times its size, and at k = 1 the unzoomed pixels.

#include <gtest/gtest.h>

#include <string>

#include "export/letter_image.h"
#include "platform/fake/fixed_font_source.h"
#include "render/canvas/raster_canvas.h"
#include "render/paint/paint.h"
#include "tests/render_paint/letter_fixture.h"
#include "tests/render_paint/paint_test_support.h"

namespace vellumite {
namespace {

using test::LetterTest;
using test::Picture;
using test::Rows;

// Each pixel of `pixels` as a k x k block.
PixelBuffer Magnified(const PixelBuffer& pixels, int32_t k) {
  PixelBuffer out(pixels.Width() * k, pixels.Height() * k, kWhite);
  for (int32_t y = 0; y < out.Height(); ++y)
    for (int32_t x = 0; x < out.Width(); ++x) out.Set(x, y, pixels.Get(x / k, y / k));
  return out;
}

struct ZoomStrokeCase {
  const char* name;
  void (*draw)(Canvas&);
  std::string picture;  // of a 4 x 3 layout target at zoom 2
};

class ZoomStrokeTest : public ::testing::TestWithParam<ZoomStrokeCase> {
 protected:
  FixedFontSource font;
};

TEST_P(ZoomStrokeTest, DrawsEveryCoordinateAndStrokeTwiceAsLarge) {
  RasterCanvas canvas(font, 0, 0, 2);
  PixelBuffer target(8, 6, kWhite);
  canvas.BeginTarget(target);
  GetParam().draw(canvas);
  EXPECT_EQ(Picture(target), GetParam().picture);
}

INSTANTIATE_TEST_SUITE_P(
    Strokes, ZoomStrokeTest,
    ::testing::Values(
        ZoomStrokeCase{"PixelIsASquare", [](Canvas& c) { c.SetPixel(1, 2, kBlack); },
                       Rows({"........", "........", "........", "........", "..##....", "..##...."})},
        ZoomStrokeCase{"HorizontalLineKeepsItsEndPointOut", [](Canvas& c) { c.Line(0, 1, 3, 1); },
                       Rows({"........", "........", "######..", "######..", "........", "........"})},
        ZoomStrokeCase{"VerticalLine", [](Canvas& c) { c.Line(3, 0, 3, 2); },
                       Rows({"......##", "......##", "......##", "......##", "........", "........"})},
        ZoomStrokeCase{"SlantedLineKeepsItsWeightWithFinerSteps", [](Canvas& c) { c.Line(0, 0, 3, 3); },
                       Rows({"##......", "###.....", ".###....", "..###...", "...###..", "....##.."})},
        ZoomStrokeCase{"LineOfNoLengthDrawsNothing", [](Canvas& c) { c.Line(2, 1, 2, 1); },
                       Rows({"........", "........", "........", "........", "........", "........"})},
        ZoomStrokeCase{"LineFromOutsideIsClipped", [](Canvas& c) { c.Line(-9, 0, 2, 0); },
                       Rows({"####....", "####....", "........", "........", "........", "........"})},
        ZoomStrokeCase{"FrameHasAllFourSides", [](Canvas& c) { c.FrameRect(0, 0, 3, 2); },
                       Rows({"########", "########", "##....##", "##....##", "########", "########"})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZoomTest, FactorIsClampedAndAChangeResizesTheWindow) {
  FixedFontSource font;
  RasterCanvas canvas(font, 8, 6);
  EXPECT_EQ(canvas.Window().Width(), 10);
  canvas.SetZoom(3);
  EXPECT_EQ(canvas.Zoom(), 3);
  EXPECT_EQ(canvas.Window().Width(), 30);
  EXPECT_EQ(canvas.Window().Height(), 24);
  EXPECT_EQ(canvas.Client().Width(), 24);
  canvas.SetZoom(9);
  EXPECT_EQ(canvas.Zoom(), RasterCanvas::kMaxZoom);
  canvas.SetZoom(0);
  EXPECT_EQ(canvas.Zoom(), 1);
}

TEST(ZoomTest, TintKeepsItsRingAsWideAsTheZoom) {
  FixedFontSource font;
  RasterCanvas canvas(font, 4, 2, 2);
  canvas.TintRect(0, 0, 4, 3, 4);  // window x 0..3, y 0..2: inside is x 1..2, y 1
  EXPECT_EQ(Picture(canvas.Window()), Rows({"............", "............", "..####......", "..####......",
                                            "............", "............", "............", "............"}));
}

TEST(ZoomTest, TextComesFromTheFontAtTwiceItsSize) {
  FixedFontSource font;
  RasterCanvas canvas(font, 0, 0, 2);
  PixelBuffer target(20, 36, Rgb(9, 9, 9));
  canvas.BeginTarget(target);
  canvas.TextChar(1, 1, 16, u'x');
  // The cell is 8 x 16 layout pixels at (1, 1): 16 x 32 device pixels at
  // (2, 2), white; the fixed font's glyph at height 32 is its box 1 pixel
  // inside the advance of 16 and 2 inside the cell.
  EXPECT_EQ(target.Get(1, 2), Rgb(9, 9, 9));
  EXPECT_EQ(target.Get(2, 2), kWhite);
  EXPECT_EQ(target.Get(17, 33), kWhite);
  EXPECT_EQ(target.Get(18, 33), Rgb(9, 9, 9));
  EXPECT_EQ(target.Get(2, 4), kWhite);
  EXPECT_EQ(target.Get(3, 4), kBlack);
  EXPECT_EQ(target.Get(16, 31), kBlack);
  EXPECT_EQ(target.Get(17, 31), kWhite);
  EXPECT_EQ(target.Get(16, 32), kWhite);
}

TEST(ZoomTest, CoordinatesFarOutsideDrawNothingAndDoNotOverflow) {
  FixedFontSource font;
  RasterCanvas canvas(font, 0, 0, 4);
  PixelBuffer target(16, 16, kWhite);
  canvas.BeginTarget(target);
  canvas.Line(INT32_MIN, INT32_MIN, INT32_MIN + 5, INT32_MAX);
  canvas.SetPixel(INT32_MAX, 0, kBlack);
  canvas.Ellipse(INT32_MIN, INT32_MIN, INT32_MIN + 20, INT32_MIN + 20);
  canvas.TextChar(INT32_MAX - 3, 0, 16, u'x');
  EXPECT_EQ(target, PixelBuffer(16, 16, kWhite));
}

// A letter of straight strokes only (empty slots and rules): at zoom 2 it is
// exactly the unzoomed picture with every pixel doubled, highlights included.
TEST_F(LetterTest, StraightStrokesAtZoomTwoAreTheUnzoomedPixelsDoubled) {
  Load("$(F(?|F(?|?))) $(M[||](?,?;?,?))", 90, 50);
  view.showEmptySlots = true;
  RasterCanvas plain(font, 0, 0);
  PaintLetter(plain, view);
  const PixelBuffer once = plain.Window();
  view.zoom = 2;
  RasterCanvas zoomed(font, 0, 0);
  PaintLetter(zoomed, view);
  EXPECT_EQ(zoomed.Zoom(), 2);
  EXPECT_EQ(zoomed.Window(), Magnified(once, 2));
}

TEST_F(LetterTest, PictureAtAZoomIsThatManyTimesAsLarge) {
  Load("ab $(F(x|y))", 60, 40);
  Wrap();
  const PixelBuffer once = PaintLetterImage(context, {60, true, 1});
  const PixelBuffer thrice = PaintLetterImage(context, {60, true, 3});
  EXPECT_EQ(thrice.Width(), 3 * once.Width());
  EXPECT_EQ(thrice.Height(), 3 * once.Height());
  // The text is the font's own at three times the size, not the small
  // glyphs enlarged.
  EXPECT_NE(thrice, Magnified(once, 3));
}

}  // namespace
}  // namespace vellumite
