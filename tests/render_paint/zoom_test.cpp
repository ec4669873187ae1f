// The canvas at a zoom factor: every coordinate and stroke k times, text from
// the font at k times its size, the strokes drawn again smooth, and at k = 1
// the unzoomed pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "export/letter_image.h"
#include "platform/fake/fixed_font_source.h"
#include "platform/freetype/freetype_font_source.h"
#include "render/canvas/raster_canvas.h"
#include "render/glyphs/glyphs.h"
#include "render/glyphs/symbol_designs.h"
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
  canvas.EndTarget();
  EXPECT_EQ(Picture(target), GetParam().picture);
}

// '#' is full ink, 'o' a pixel the shape covers in part: strokes are 1.25
// layout pixels wide, so a quarter pixel of edge shows on each side; a dot
// and a slanted stroke cover few device pixels whole.
INSTANTIATE_TEST_SUITE_P(
    Strokes, ZoomStrokeTest,
    ::testing::Values(
        ZoomStrokeCase{"PixelIsARoundDot", [](Canvas& c) { c.SetPixel(1, 2, kBlack); },
                       Rows({"........", "........", "........", "..oo....", ".oooo...", ".oooo..."})},
        ZoomStrokeCase{"HorizontalLineKeepsItsEndPointOut", [](Canvas& c) { c.Line(0, 1, 3, 1); },
                       Rows({"........", "ooooooo.", "######o.", "######o.", "ooooooo.", "........"})},
        ZoomStrokeCase{"VerticalLine", [](Canvas& c) { c.Line(3, 0, 3, 2); },
                       Rows({".....o##", ".....o##", ".....o##", ".....o##", ".....ooo", "........"})},
        ZoomStrokeCase{"SlantedLineIsOneStraightStroke", [](Canvas& c) { c.Line(0, 0, 3, 3); },
                       Rows({"ooo.....", "o#oo....", "oo#oo...", ".oo#oo..", "..oo#oo.", "...oooo."})},
        ZoomStrokeCase{"LineOfNoLengthDrawsNothing", [](Canvas& c) { c.Line(2, 1, 2, 1); },
                       Rows({"........", "........", "........", "........", "........", "........"})},
        ZoomStrokeCase{"LineFromOutsideIsClipped", [](Canvas& c) { c.Line(-9, 0, 2, 0); },
                       Rows({"####o...", "####o...", "ooooo...", "........", "........", "........"})},
        ZoomStrokeCase{"FrameHasAllFourSides", [](Canvas& c) { c.FrameRect(0, 0, 3, 2); },
                       Rows({"########", "########", "##oooo##", "##oooo##", "########", "########"})},
        // Pixels set one beside the other are one stroke, the diagonal
        // steps filled: the same as the line through them.
        ZoomStrokeCase{"PixelsBesideEachOtherAreOneStroke",
                       [](Canvas& c) {
                         c.SetPixel(0, 0, kBlack);
                         c.SetPixel(1, 1, kBlack);
                         c.SetPixel(2, 2, kBlack);
                       },
                       Rows({"ooo.....", "o#oo....", "oo#oo...", ".oo#oo..", "..oo#oo.", "...oooo."})}),
    [](const auto& info) { return std::string(info.param.name); });

// Where strokes overlap, at a polyline's joints or drawn twice, each pixel
// takes the larger coverage: the edges are no darker than one stroke's.
TEST(ZoomTest, OverlappingStrokesDoNotDarkenTheirEdges) {
  FixedFontSource font;
  auto paint = [&](int32_t times) {
    RasterCanvas canvas(font, 0, 0, 3);
    PixelBuffer target(30, 30, kWhite);
    canvas.BeginTarget(target);
    for (int32_t i = 0; i < times; ++i) {
      const Point points[] = {{1, 8}, {4, 1}, {8, 8}};
      canvas.Polyline(points, 3);
      canvas.SetPixel(4, 1, kBlack);
    }
    canvas.EndTarget();
    return target;
  };
  EXPECT_EQ(paint(2), paint(1));
}

// The middle of the ink along each device row: the x where the row's ink
// coverage is half its total.
double InkMiddle(const PixelBuffer& b, int32_t y) {
  double total = 0, half = 0;
  for (int32_t x = 0; x < b.Width(); ++x) total += 255 - (b.Get(x, y) & 0xFF);
  for (int32_t x = 0; x < b.Width(); ++x) {
    const double ink = 255 - (b.Get(x, y) & 0xFF);
    if (half + ink >= total / 2) return x + (total / 2 - half) / std::max(ink, 1.0);
    half += ink;
  }
  return -1;
}

// An arc drawn run by run, each run one column further and starting below
// where the last ended (a bracket's staircase), is one smooth stroke at a
// zoom: row by row its ink keeps moving over, where the runs drawn alone
// (or only joined) stand still along each run and then step.
TEST(ZoomTest, AStaircaseDrawnRunByRunIsOneSmoothStroke) {
  FixedFontSource font;
  constexpr int32_t k = 4;
  RasterCanvas canvas(font, 0, 0, k);
  PixelBuffer target(8 * k, 12 * k, kWhite);
  canvas.BeginTarget(target);
  canvas.Line(6, 0, 6, 1);   // rows 0
  canvas.Line(5, 1, 5, 3);   // rows 1..2
  canvas.Line(4, 3, 4, 6);   // rows 3..5
  canvas.Line(3, 6, 3, 10);  // rows 6..9
  canvas.EndTarget();
  for (int32_t y = k; y < 7 * k; ++y)
    EXPECT_LT(InkMiddle(target, y + 1), InkMiddle(target, y) - 0.1) << "device row " << y;
}

// The strokes of a group land when the surface is read, and before text,
// which would otherwise cover them with its background.
TEST(ZoomTest, StrokesLandBeforeTextAndWhenTheSurfaceIsRead) {
  FixedFontSource font;
  RasterCanvas canvas(font, 10, 10, 2);
  canvas.Line(0, 0, 8, 0);
  EXPECT_EQ(canvas.Client().Get(4, 0), kBlack);
  canvas.Line(0, 5, 8, 5);
  canvas.TextChar(0, 3, 16, u'x');  // its white cell covers row 5
  EXPECT_EQ(canvas.Window().Get(2, 12), kWhite);
}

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

// A letter of straight strokes only (empty slots and rules): the
// highlights at zoom 2 are the unzoomed ones doubled, rings included, and
// the strokes are drawn again rather than doubled.
TEST_F(LetterTest, HighlightsAtZoomTwoAreTheUnzoomedOnesDoubled) {
  Load("$(F(?|F(?|?))) $(M[||](?,?;?,?))", 90, 50);
  view.showEmptySlots = true;
  RasterCanvas plain(font, 0, 0);
  PaintLetter(plain, view);
  const PixelBuffer once = plain.Window();
  view.zoom = 2;
  RasterCanvas zoomed(font, 0, 0);
  PaintLetter(zoomed, view);
  EXPECT_EQ(zoomed.Zoom(), 2);
  const PixelBuffer twice = Magnified(once, 2);
  ASSERT_EQ(zoomed.Window().Width(), twice.Width());
  // The tints are colours; ink and paper, smooth edges included, are grey.
  auto tinted = [](Colour c) { return (c & 0xFF) != ((c >> 8) & 0xFF) || (c & 0xFF) != ((c >> 16) & 0xFF); };
  int32_t tints = 0;
  for (int32_t y = 0; y < twice.Height(); ++y)
    for (int32_t x = 0; x < twice.Width(); ++x) {
      tints += tinted(twice.Get(x, y));
      ASSERT_EQ(tinted(zoomed.Window().Get(x, y)), tinted(twice.Get(x, y))) << x << ", " << y;
    }
  EXPECT_GT(tints, 0);
  EXPECT_NE(zoomed.Window(), twice);
}

// The tints undo exactly at a zoom: nothing drawn after them (the white
// strip along the client area's top and left) reaches into them, so removing
// them leaves no tinted pixel, also of the caret's neighbour at the top left.
TEST_F(LetterTest, HighlightsUndoExactlyAtAZoom) {
  Load("$(R(?|F(a|b)))", 40, 50);
  for (const int32_t zoom : {2, 3}) {
    view.zoom = zoom;
    RasterCanvas canvas(font, 0, 0);
    PaintLetter(canvas, view);
    RemoveHighlights(canvas, view);
    const PixelBuffer& window = canvas.Window();
    for (int32_t y = 0; y < window.Height(); ++y)
      for (int32_t x = 0; x < window.Width(); ++x) {
        const Colour c = window.Get(x, y);
        ASSERT_TRUE((c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF))
            << "zoom " << zoom << " at " << x << ", " << y;
      }
  }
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

// A cell alone, painted by `paint` at (4, 4) of a target of its box and 4
// pixels around it.
struct CellPicture {
  std::string name;
  Cell cell;
  bool text = false;
};

PixelBuffer PaintAlone(FontSource& font, const CellPicture& c, int32_t zoom) {
  RasterCanvas canvas(font, 0, 0, zoom);
  PixelBuffer target((c.cell.width + 8) * zoom, (c.cell.height + 8) * zoom, kWhite);
  canvas.BeginTarget(target);
  if (c.text)
    canvas.TextChar(4, 4, c.cell.size, static_cast<char16_t>(c.cell.code));
  else
    PaintSpecialCell(canvas, c.cell, 4 - c.cell.x, 4 - c.cell.y, true);
  canvas.EndTarget();
  return target;
}

// Every kind of cell: text, every symbol design at its three sizes, every
// delimiter and accent around their breakpoints, rules, radical signs and
// the empty slot's box.
std::vector<CellPicture> EveryKindOfCell() {
  std::vector<CellPicture> cells;
  auto add = [&](std::string name, CellCode code, int32_t size, bool text = false) {
    CellPicture c{std::move(name), {}, text};
    MeasureCell(c.cell, code, size);
    cells.push_back(c);
    return &cells.back().cell;
  };
  for (const int32_t size : {16, 12})
    for (const char16_t ch : std::u16string(u"agW1(="))
      add("text " + std::to_string(ch) + " at " + std::to_string(size), ch, size, true);
  for (CellCode code = kFirstSymbolGlyph; code <= kLastSymbolGlyph; ++code)
    for (const int32_t size : {16, 14, 12})
      if (IsSymbolGlyph(code))
        add("symbol " + std::to_string(code) + " at " + std::to_string(size), code, size);
  for (CellCode code = kFirstDelimiter; code <= kLastDelimiter; ++code)
    for (const int32_t height : {12, 16, 17, 25, 40})
      add("delimiter " + std::to_string(code) + " of height " + std::to_string(height), code, height);
  for (CellCode code = kFirstAccent; code <= kLastAccent; ++code)
    for (const int32_t width : {6, 9, 13, 16, 30})
      add("accent " + std::to_string(code) + " of width " + std::to_string(width), code, 16)->width = width;
  for (const int32_t width : {5, 30}) {
    Cell* rule = add("rule of width " + std::to_string(width), Rule, 16);
    rule->width = width;
    rule->height = 5;
  }
  for (const int32_t height : {14, 30}) {
    Cell* root = add("radical sign of height " + std::to_string(height), RadicalSign, 16);
    root->height = height;
    root->axis = static_cast<int16_t>(height / 2);
  }
  add("empty slot", Placeholder, 16)->width = 9;
  return cells;
}

bool Dark(Colour c) { return ((c >> 8) & 0xFF) < 128; }

// The zoomed picture draws what the unzoomed one does: each device pixel at
// least half dark lies within a layout pixel of the unzoomed ink, and each
// unzoomed ink pixel has one within its block or the blocks beside it. The
// font's own glyphs at k times the size may reach one pixel further than its
// hinted small ones (`reach` 2). Returns the first place where that fails, or "".
std::string SameDrawing(const PixelBuffer& once, const PixelBuffer& zoomed, int32_t k, int32_t reach) {
  auto inkNear = [](const PixelBuffer& b, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    for (int32_t y = std::max(y0, 0); y < std::min(y1, b.Height()); ++y)
      for (int32_t x = std::max(x0, 0); x < std::min(x1, b.Width()); ++x)
        if (Dark(b.Get(x, y))) return true;
    return false;
  };
  for (int32_t y = 0; y < zoomed.Height(); ++y)
    for (int32_t x = 0; x < zoomed.Width(); ++x)
      if (Dark(zoomed.Get(x, y)) &&
          !inkNear(once, x / k - reach, y / k - reach, x / k + reach + 1, y / k + reach + 1))
        return "ink at device " + std::to_string(x) + ", " + std::to_string(y) + " far from the unzoomed ink";
  for (int32_t y = 0; y < once.Height(); ++y)
    for (int32_t x = 0; x < once.Width(); ++x)
      if (Dark(once.Get(x, y)) &&
          !inkNear(zoomed, (x - reach) * k, (y - reach) * k, (x + reach + 1) * k, (y + reach + 1) * k))
        return "unzoomed ink at " + std::to_string(x) + ", " + std::to_string(y) + " missing";
  return "";
}

// No cell of any kind is drawn at zoom 2 or 3 as its unzoomed pixels
// enlarged, and each is still the same drawing.
TEST(ZoomCellTest, EveryCellIsDrawnAgainAtTheZoomNotEnlarged) {
  FreeTypeFontSource font;
  ScopedFontSource scoped(font);
  int32_t inked = 0;
  for (const CellPicture& c : EveryKindOfCell()) {
    SCOPED_TRACE(c.name);
    const PixelBuffer once = PaintAlone(font, c, 1);
    if (once == PixelBuffer(once.Width(), once.Height(), kWhite)) continue;  // a code without ink
    ++inked;
    for (const int32_t k : {2, 3}) {
      const PixelBuffer zoomed = PaintAlone(font, c, k);
      EXPECT_NE(zoomed, Magnified(once, k)) << "zoom " << k;
      const int32_t reach = c.text || IsDoubleStruck(c.cell.code) ? 2 : 1;
      EXPECT_EQ(SameDrawing(once, zoomed, k, reach), "") << "zoom " << k;
    }
  }
  // 12 text cells, 297 symbol cells (less the few codes without a design at
  // a size), 115 delimiters and 45 accents with ink, rules, roots, the slot.
  EXPECT_GT(inked, 450);
}

// The white column of side bearing each symbol keeps at k = 1 stays white
// at a zoom where its neighbour lies: the smooth edge of a stroke reaches
// into it by an eighth of the column, the font's large glyph of a
// double-struck letter by at most half, never across: the column's outer
// device pixels are white, or at most a faint trace of a letter's edge.
TEST(ZoomCellTest, EverySymbolKeepsTheOuterEdgeOfItsSideBearingWhite) {
  constexpr uint32_t kFaintest = 230;
  FreeTypeFontSource font;
  ScopedFontSource scoped(font);
  for (const CellPicture& c : EveryKindOfCell()) {
    if (!IsSymbolGlyph(c.cell.code) || c.cell.width <= 2) continue;
    SCOPED_TRACE(c.name);
    for (const int32_t k : {2, 3, 4}) {
      const PixelBuffer zoomed = PaintAlone(font, c, k);
      const int32_t left = 4 * k, right = (4 + c.cell.width) * k - 1;  // the cell's outer device columns
      for (int32_t y = 0; y < zoomed.Height(); ++y) {
        ASSERT_GE(zoomed.Get(left, y) & 0xFF, kFaintest) << "zoom " << k << ", left, device row " << y;
        ASSERT_GE(zoomed.Get(right, y) & 0xFF, kFaintest) << "zoom " << k << ", right, device row " << y;
      }
    }
  }
}

}  // namespace
}  // namespace vellumite
