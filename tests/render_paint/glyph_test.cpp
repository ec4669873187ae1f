/*
 * Checks the painting of single symbol glyphs in two ways: by the list of operations a recording
 * canvas receives, and by the pixels a raster canvas leaves in a small white buffer. Both ways
 * build a cell, by hand or through MeasureCell, and hand it to PaintSymbolGlyph. The pixel tests
 * drop text, so the ink they look at is strokes alone, and they must call BeginTarget before
 * painting so that the strokes land in their buffer. The shared fixture holds the fixed font
 * source for the length of each test.
 */
#include <gtest/gtest.h>

#include "platform/fake/fixed_font_source.h"
#include "render/canvas/raster_canvas.h"
#include "render/glyphs/glyphs.h"
#include "render/glyphs/stroke_design.h"
#include "render/glyphs/symbol_designs.h"
#include "render/metrics.h"
#include "tests/render_paint/paint_test_support.h"

namespace vellumite {
namespace {

using test::Picture;
using test::RecordingCanvas;
using test::Rows;

// Width and height are taken as given, without measuring. With x and y left at 0, the painted
// coordinates read directly as columns and rows of the cell.
Cell GlyphCell(CellCode code, int32_t size, int32_t width, int32_t height, int32_t x = 0, int32_t y = 0) {
  Cell cell;
  cell.code = code;
  cell.size = static_cast<int16_t>(size);
  cell.axis = static_cast<int16_t>(size / 2);
  cell.x = x;
  cell.y = y;
  cell.width = width;
  cell.height = height;
  return cell;
}

// A fresh canvas for each call, so no operations carry over. Both offsets are 0, which leaves the
// cell's own position as the only shift in the recorded numbers.
std::string Recorded(void (*paint)(Canvas&, const Cell&, int32_t, int32_t), const Cell& cell) {
  RecordingCanvas canvas;
  paint(canvas, cell, 0, 0);
  return canvas.Joined();
}

// A raster canvas that draws no text, to see a glyph's strokes alone.
class StrokesOnly : public RasterCanvas {
 public:
  using RasterCanvas::RasterCanvas;
  void TextChar(int32_t, int32_t, int32_t, char16_t) override {}
  // Needed beside TextChar: the double-struck letters, such as 60166, reach the canvas through
  // this call and would otherwise leave ink.
  void BoldTextChar(int32_t, int32_t, int32_t, char16_t) override {}
};

class GlyphTest : public ::testing::Test {
 protected:
  // Must stay declared before scoped: members are built in this order and destroyed in reverse, so
  // the font outlives the object that refers to it.
  FixedFontSource font;
  ScopedFontSource scoped{font};
};

// --- fixed designs ---

// Inside its width with its first and last columns empty, so that no
// symbol touches its neighbour.
TEST_F(GlyphTest, EveryDesignParsesAndStaysInsideItsWidthAndCell) {
  for (const SymbolDesign& design : SymbolDesigns()) {
    // Fixed designs belong to particular sizes and are not scaled: 60101 at size 20 draws nothing,
    // as a recorded case below expects.
    for (const int32_t size : {16, 14, 12}) {
      SCOPED_TRACE(::testing::Message() << "code " << design.code << " size " << size);
      const char* text = FindSymbolDesign(design.code, size);
      // A failed ASSERT leaves the whole test, so a null text never reaches DesignParses, but the
      // remaining designs are not tried either.
      ASSERT_NE(text, nullptr);
      ASSERT_TRUE(DesignParses(text)) << text;
      const int32_t width = SymbolWidthTable(design.code, size);
      ASSERT_GT(width, 0);
      // The cell starts at (20, 20), so strokes that stray to any side still fall on the buffer
      // and are seen.
      PixelBuffer target(60, 60, kWhite);
      StrokesOnly canvas(font, 60, 60);
      canvas.BeginTarget(target);
      PaintSymbolGlyph(canvas, GlyphCell(design.code, size, width, size, 20, 20), 0, 0);
      bool inked = false;
      for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 60; ++x) {
          if (target.Get(x, y) == kWhite) continue;
          inked = true;
          // Strict on the columns, whole on the rows: a width of 7 allows ink in columns 21 to 25
          // only, while at size 16 rows 20 to 35 are all allowed.
          EXPECT_TRUE(x > 20 && x < 20 + width - 1 && y >= 20 && y < 20 + size)
              << "ink at (" << x - 20 << ", " << y - 20 << ") of width " << width;
        }
      // These two, the double and triple prime, consist of TextChar calls alone, so this canvas
      // rightly leaves them blank. Any other design without ink is a failure.
      const bool textOnly = design.code == 60182 || design.code == 60183;
      EXPECT_TRUE(inked || textOnly);
    }
  }
}

TEST_F(GlyphTest, BigOperatorsLeaveTheirFirstColumnEmpty) {
  // Unlike the fixed designs, these are also tried at 40, with the width that MeasureCell gives
  // for each size.
  for (CellCode code = 60173; code <= 60179; ++code) {
    for (const int32_t size : {12, 16, 40}) {
      SCOPED_TRACE(::testing::Message() << "code " << code << " size " << size);
      Cell cell;
      MeasureCell(cell, code, size);
      // Set after measuring, so the cell stands here whatever MeasureCell wrote to its position.
      cell.x = 20;
      cell.y = 20;
      PixelBuffer target(80, 80, kWhite);
      StrokesOnly canvas(font, 80, 80);
      canvas.BeginTarget(target);
      PaintSymbolGlyph(canvas, cell, 0, 0);
      // All rows are searched, not only the cell's, because strokes can pass its bottom: the
      // integral of size 16 inks row 16, one below a cell 16 high.
      for (int32_t y = 0; y < 80; ++y) {
        EXPECT_EQ(target.Get(20, y), kWhite) << "row " << y;
        // This is the first column beyond the cell, not its last one: a big operator may ink its
        // own last column but not the neighbour's first.
        EXPECT_EQ(target.Get(20 + cell.width, y), kWhite) << "row " << y;
      }
    }
  }
}

struct RecordedCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  CellCode code;
  int32_t size;
  int32_t y;  // the cell's top
  // In drawing order, each operation ended by a newline; empty when nothing may be drawn.
  std::string operations;
};

// Takes WithParamInterface rather than TestWithParam, because GlyphTest already brings in
// ::testing::Test and a second copy of that base would be ambiguous.
class SymbolOperationsTest : public GlyphTest, public ::testing::WithParamInterface<RecordedCase> {};

TEST_P(SymbolOperationsTest, IssuesTheDesignsOperations) {
  const RecordedCase& c = GetParam();
  // A size 12 stroke design starts two rows above its cell's top. With a top of 2 its origin falls
  // on row 0, so the expected numbers are the design's own coordinates.
  const Cell cell = GlyphCell(c.code, c.size, SymbolWidthTable(c.code, c.size), c.size, 0, c.y);
  EXPECT_EQ(Recorded(&PaintSymbolGlyph, cell), c.operations);
}

// Sum15 expects the very strokes of Sum16: the operator's shape does not change with every pixel
// of size. Text has its own row at size 12: the primes and the double-struck C go to row -1, the
// equals sign stays on row 0.
INSTANTIATE_TEST_SUITE_P(
    Designs, SymbolOperationsTest,
    ::testing::Values(
        RecordedCase{"Subset16", 60101, 16, 0,
                     "MoveTo 11,5\nLineTo 3,5\nLineTo 1,7\nLineTo 1,9\nLineTo 3,11\nLineTo 12,11\n"},
        RecordedCase{"Subset12FromItsRaisedOrigin", 60101, 12, 2,
                     "MoveTo 7,6\nLineTo 2,6\nLineTo 1,7\nLineTo 1,9\nLineTo 2,10\nLineTo 8,10\n"},
        RecordedCase{"Times16", 60140, 16, 0, "Line 1,6 6,11\nLine 1,10 6,5\n"},
        RecordedCase{"BigCircle16", 60152, 16, 0, "Polyline 4,3 8,3 11,6 11,10 8,13 4,13 1,10 1,6 4,3\n"},
        RecordedCase{"CircledPlus16", 60153, 16, 0,
                     "Polyline 4,3 8,3 11,6 11,10 8,13 4,13 1,10 1,6 4,3\nLine 2,8 11,8\nLine 6,4 6,13\n"},
        // The fixed font's box glyph of the first prime, drawn a column left
        // of the origin, inks the origin's column: a column of side bearing.
        RecordedCase{"DoublePrime16", 60182, 16, 0, "TextChar 0,0 16 '\nTextChar 2,0 16 '\n"},
        RecordedCase{"TriplePrime16", 60183, 16, 0,
                     "TextChar 0,0 16 '\nTextChar 2,0 16 '\nTextChar 4,0 16 '\n"},
        RecordedCase{"DoublePrime12OneRowLower", 60182, 12, 0, "TextChar 0,-1 12 '\nTextChar 2,-1 12 '\n"},
        RecordedCase{"ColonEquals16", 60184, 16, 0,
                     "TextChar 3,0 16 =\nSetPixel 1,4\nSetPixel 1,5\nSetPixel 1,10\nSetPixel 1,11\n"},
        RecordedCase{"DotOverEquals16", 60185, 16, 0, "TextChar 0,0 16 =\nSetPixel 3,3\n"},
        RecordedCase{"RisingDots16", 60186, 16, 0, "TextChar 1,0 16 =\nSetPixel 1,12\nSetPixel 7,3\n"},
        RecordedCase{"FallingDots16", 60187, 16, 0, "TextChar 1,0 16 =\nSetPixel 1,3\nSetPixel 7,12\n"},
        RecordedCase{"DotsOverAndUnder16", 60188, 16, 0, "TextChar 0,0 16 =\nSetPixel 3,3\nSetPixel 3,12\n"},
        RecordedCase{"EqualsSignKeepsItsRowAt14", 60185, 14, 0, "TextChar 0,0 14 =\nSetPixel 3,2\n"},
        RecordedCase{"EqualsSignKeepsItsRowAt12", 60185, 12, 0, "TextChar 0,0 12 =\nSetPixel 3,2\n"},
        RecordedCase{"DoubleStruckC16", 60166, 16, 0, "BoldTextChar 0,0 16 C\n"},
        RecordedCase{"DoubleStruckC12OneRowHigher", 60166, 12, 0, "BoldTextChar 0,-1 12 C\n"},
        RecordedCase{"DoubleStruckZ14", 60170, 14, 0, "BoldTextChar 0,0 14 Z\n"},
        RecordedCase{"Integral16", 60173, 16, 0, "Polyline 1,16 2,16 3,15 3,2 4,1 6,1\n"},
        RecordedCase{"Sum16", 60177, 16, 0, "Polyline 11,2 10,1 1,1 8,8 1,15 10,15 12,13\n"},
        RecordedCase{"Sum15", 60177, 15, 0, "Polyline 11,2 10,1 1,1 8,8 1,15 10,15 12,13\n"},
        RecordedCase{"Product16", 60178, 16, 0,
                     "Line 1,2 9,2\nLine 2,2 2,14\nLine 7,2 7,14\nLine 1,14 4,14\nLine 6,14 9,14\n"},
        RecordedCase{"Coproduct16", 60179, 16, 0,
                     "Line 1,14 9,14\nLine 2,2 2,14\nLine 7,2 7,14\nLine 1,2 4,2\nLine 6,2 9,2\n"},
        // At 12 the contour is a small hollow oval, drawn around.
        RecordedCase{
            "ContourIntegral12", 60174, 12, 0,
            "Polyline 1,12 2,12 3,11 3,2 4,1 6,1\nLine 2,5 5,5\nSetPixel 5,6\nLine 4,7 1,7\nSetPixel 1,6\n"},
        // The oval first, so that the stems cross it.
        RecordedCase{"DoubleContourIntegral16", 60175, 16, 0,
                     "Ellipse 1,4 10,13\nPolyline 1,16 2,16 3,15 3,2 4,1 6,1\n"
                     "Polyline 5,16 6,16 7,15 7,2 8,1 10,1\n"},
        RecordedCase{"NoDesignFor60200", 60200, 16, 0, ""},
        RecordedCase{"FixedGlyphAtOtherSizeDrawsNothing", 60101, 20, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlyphTest, SizeTwelveDesignSitsTwoRowsHigherThanSizeSixteen) {
  PixelBuffer big(20, 20, kWhite), small(20, 20, kWhite);
  StrokesOnly canvas(font, 20, 20);
  canvas.BeginTarget(big);
  PaintSymbolGlyph(canvas, GlyphCell(60123, 16, 5, 16), 0, 0);
  // Sends the following strokes to the second buffer; the first keeps its picture for the
  // comparison below.
  canvas.BeginTarget(small);
  PaintSymbolGlyph(canvas, GlyphCell(60123, 12, 4, 12), 0, 0);
  // The "<" at 16 has its point on row 8 of the cell, at 12 on row 6; a
  // column of side bearing on either side.
  EXPECT_EQ(Picture(big, 0, 0, 7, 16),
            Rows({".......", ".......", ".......", ".......", ".....#.", "....#..", "...#...", "..#....",
                  ".#.....", "..#....", "...#...", "....#..", ".....#.", ".......", ".......", "......."}));
  // The smaller sign also has shorter arms, three rows each way instead of four, so its top moves
  // up by one row only, from 4 to 3, while its point moves by two.
  EXPECT_EQ(Picture(small, 0, 0, 6, 12), Rows({"......", "......", "......", "....#.", "...#..", "..#...",
                                               ".#....", "..#...", "...#..", "....#.", "......", "......"}));
}

// The polyline is 1,16 2,16 3,15 3,2 4,1 6,1. Its last point is not inked, so row 1 shows columns
// 4 and 5 but not 6. The stem fills column 3 from row 2 to row 15, and the foot fills columns 1
// and 2 of row 16.
TEST_F(GlyphTest, IntegralOfSizeSixteenReachesFromRowOneToRowSixteen) {
  PixelBuffer target(8, 20, kWhite);
  StrokesOnly canvas(font, 8, 20);
  canvas.BeginTarget(target);
  PaintSymbolGlyph(canvas, GlyphCell(60173, 16, 6, 16), 0, 0);
  EXPECT_EQ(
      Picture(target, 0, 0, 7, 17),
      Rows({".......", "....##.", "...#...", "...#...", "...#...", "...#...", "...#...", "...#...", "...#...",
            "...#...", "...#...", "...#...", "...#...", "...#...", "...#...", "...#...", ".##...."}));
}

}  // namespace
}  // namespace vellumite
