#include "platform/freetype/freetype_shape_rasteriser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace vellumite {
namespace {

// The coverage of each pixel the spans name, by (x, y).
struct Collected : CoverageSink {
  std::map<std::pair<int32_t, int32_t>, int32_t> pixels;
  bool outsideClip = false;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  void Spans(int32_t y, const CoverageSpan* spans, int32_t count) override {
    for (int32_t s = 0; s < count; ++s)
      for (int32_t x = spans[s].x; x < spans[s].x + spans[s].length; ++x) {
        if (x < left || x >= right || y < top || y >= bottom) outsideClip = true;
        pixels[{x, y}] = spans[s].coverage;
      }
  }
  int32_t At(int32_t x, int32_t y) const {
    auto it = pixels.find({x, y});
    return it == pixels.end() ? 0 : it->second;
  }
};

void Box(ShapeOutline& outline, double l, double t, double r, double b, bool clockwise = true) {
  outline.MoveTo({l, t});
  if (clockwise) {
    outline.LineTo({r, t});
    outline.LineTo({r, b});
    outline.LineTo({l, b});
  } else {
    outline.LineTo({l, b});
    outline.LineTo({r, b});
    outline.LineTo({r, t});
  }
}

Collected Fill(const ShapeOutline& outline, FillRule rule, int32_t l, int32_t t, int32_t r, int32_t b) {
  static FreeTypeShapeRasteriser rasteriser;
  Collected sink;
  sink.left = l, sink.top = t, sink.right = r, sink.bottom = b;
  rasteriser.Fill(outline, rule, l, t, r, b, sink);
  return sink;
}

// Device rows grow downwards; a pixel half covered gets half coverage.
TEST(ShapeRasteriserTest, CoverageIsTheAreaOfEachPixelInside) {
  ShapeOutline outline;
  Box(outline, 1.5, 2, 4.5, 3);
  const Collected c = Fill(outline, FillRule::NonZero, 0, 0, 8, 8);
  EXPECT_EQ(c.At(2, 2), 255);
  EXPECT_EQ(c.At(3, 2), 255);
  EXPECT_NEAR(c.At(1, 2), 128, 2);
  EXPECT_NEAR(c.At(4, 2), 128, 2);
  EXPECT_EQ(c.At(0, 2), 0);
  EXPECT_EQ(c.At(2, 1), 0);
  EXPECT_EQ(c.At(2, 3), 0);
  EXPECT_FALSE(c.outsideClip);
}

// A ring is two contours: run opposite ways it is hollow under either rule;
// run the same way only the even-odd rule leaves the middle empty.
TEST(ShapeRasteriserTest, TheFillRuleDecidesAboutTheInnerContour) {
  struct Row {
    bool innerClockwise;
    FillRule rule;
    bool middleFilled;
  };
  for (const Row& row : {Row{false, FillRule::NonZero, false}, Row{false, FillRule::EvenOdd, false},
                         Row{true, FillRule::NonZero, true}, Row{true, FillRule::EvenOdd, false}}) {
    ShapeOutline outline;
    Box(outline, 0, 0, 10, 10);
    Box(outline, 3, 3, 7, 7, row.innerClockwise);
    const Collected c = Fill(outline, row.rule, 0, 0, 10, 10);
    EXPECT_EQ(c.At(1, 1), 255);
    EXPECT_EQ(c.At(5, 5), row.middleFilled ? 255 : 0) << row.innerClockwise << static_cast<int>(row.rule);
  }
}

// Nothing outside the clip is reported, however far the outline reaches;
// points that are not numbers or lie beyond any surface draw safely.
TEST(ShapeRasteriserTest, KeepsToTheClipWithHugeOrBrokenCoordinates) {
  ShapeOutline huge;
  Box(huge, -1e12, 3, 1e12, 5);
  Collected c = Fill(huge, FillRule::NonZero, 10, 2, 20, 8);
  EXPECT_FALSE(c.outsideClip);
  EXPECT_EQ(c.At(10, 3), 255);
  EXPECT_EQ(c.At(19, 4), 255);
  EXPECT_EQ(c.At(15, 5), 0);

  ShapeOutline broken;
  Box(broken, 0, 0, std::numeric_limits<double>::quiet_NaN(), 5);
  EXPECT_TRUE(Fill(broken, FillRule::NonZero, 0, 0, 8, 8).pixels.empty());
  EXPECT_TRUE(Fill(ShapeOutline{}, FillRule::NonZero, 0, 0, 8, 8).pixels.empty());
  ShapeOutline box;
  Box(box, 0, 0, 4, 4);
  EXPECT_TRUE(Fill(box, FillRule::NonZero, 5, 5, 5, 9).pixels.empty());  // empty clip
}

}  // namespace
}  // namespace vellumite
