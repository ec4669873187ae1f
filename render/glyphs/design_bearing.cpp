/*
 * Finds how many empty columns a symbol needs on each side by drawing it onto a canvas that keeps
 * only the leftmost and rightmost inked column. SymbolSideBearing measures a code and size on
 * first request and keeps the result in a table guarded by one mutex; later calls only compare it
 * with the table width. ResetSideBearingCache empties the table, so the next request measures
 * again.
 */
#include <array>
#include <climits>
#include <mutex>

#include "platform/api/font_source.h"
#include "render/canvas/raster_line.h"
#include "render/glyphs/stroke_design.h"
#include "render/glyphs/symbol_designs.h"

namespace vellumite {
namespace {

// Records the columns a design inks, drawn with its origin at (kOrigin,
// kOrigin) so that strokes left of or above the origin are counted too.
constexpr int32_t kOrigin = 64;

class InkColumns : public Canvas {
 public:
  int32_t left = INT32_MAX;
  int32_t right = INT32_MIN;  // the last inked column

  void ShowPanel(int32_t) override {}
  void TintRect(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  void PlaceCaret(const Box&) override {}
  void SetPixel(int32_t x, int32_t, Colour) override { Ink(x); }
  void MoveTo(int32_t x, int32_t y) override { pen_ = {x, y}; }
  void LineTo(int32_t x, int32_t y) override {
    RasterLine(pen_.x, pen_.y, x, y, 4 * kOrigin, 4 * kOrigin, [this](int32_t px, int32_t) { Ink(px); });
    pen_ = {x, y};
  }
  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    MoveTo(x1, y1);
    LineTo(x2, y2);
  }
  void FrameRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    Ink(x1);
    Ink(x2);
    (void)y1;
    (void)y2;
  }
  void Ellipse(int32_t left_, int32_t, int32_t right_, int32_t) override {
    Ink(left_);
    Ink(right_ - 1);
  }
  // The pen is put back afterwards, so a LineTo that follows still starts where the pen stood
  // before the polyline.
  void Polyline(const Point* points, int32_t count) override {
    const Point saved = pen_;
    if (count > 0) pen_ = points[0];
    for (int32_t i = 1; i < count; ++i) LineTo(points[i].x, points[i].y);
    pen_ = saved;
  }
  void TextChar(int32_t x, int32_t, int32_t size, char16_t character) override {
    InkText(x, size, FontWeight::Normal, character);
  }
  void BoldTextChar(int32_t x, int32_t, int32_t size, char16_t character) override {
    InkText(x, size, FontWeight::Bold, character);
  }

 private:
  // The columns the font's glyph inks, drawn at x.
  void InkText(int32_t x, int32_t size, FontWeight weight, char16_t character) {
    const GlyphBitmap g = CurrentFontSource().Glyph(size, weight, character);
    // A bitmap with fewer entries than width times height is ignored, which keeps the index below
    // inside ink.
    if (g.width <= 0 || g.height <= 0 || g.ink.size() < static_cast<size_t>(g.width) * g.height) return;
    for (int32_t col = 0; col < g.width; ++col)
      for (int32_t row = 0; row < g.height; ++row)
        if (g.ink[static_cast<size_t>(row) * g.width + col]) {
          Ink(x + g.left + col);
          break;
        }
  }
  void Ink(int32_t x) {
    left = std::min(left, x - kOrigin);
    right = std::max(right, x - kOrigin);
  }
  Point pen_;
};

// After a measurement, left > right (the defaults 0 and -1) means the glyph has no ink; measured
// tells that from a glyph not drawn yet.
struct Extent {
  bool measured = false;
  int32_t left = 0, right = -1;
};

constexpr int32_t kSymbols = kLastSymbolGlyph - kFirstSymbolGlyph + 1;

int SizeIndex(int32_t size) { return size == 16 ? 0 : size == 14 ? 1 : size == 12 ? 2 : -1; }

std::array<std::array<Extent, 3>, kSymbols> extents;
std::mutex guard;

}  // namespace

void ResetSideBearingCache() {
  const std::lock_guard lock(guard);
  extents = {};
}

SideBearing SymbolSideBearing(CellCode code, int32_t size, int32_t tableWidth) {
  // The big operators start their strokes on their first column.
  if (code >= 60173 && code <= 60179) return {1, 0};
  const int index = SizeIndex(size);
  if (index < 0 || code < kFirstSymbolGlyph || code > kLastSymbolGlyph) return {};
  // Held while the glyph is drawn too, and std::mutex is not recursive, so nothing reached from
  // the drawing may call this function or ResetSideBearingCache.
  const std::lock_guard lock(guard);
  Extent& extent = extents[code - kFirstSymbolGlyph][index];
  if (!extent.measured) {
    InkColumns ink;
    if (IsDoubleStruck(code)) {
      ink.BoldTextChar(kOrigin, kOrigin, size, DoubleStruckLetter(code));
    } else if (const char* design = FindSymbolDesign(code, size)) {
      DrawDesign(ink, design, kOrigin, kOrigin, size);
    }
    if (ink.left <= ink.right) {
      extent.left = ink.left;
      extent.right = ink.right;
    }
    // Set without ink as well, so that a code with no design is not looked up again.
    extent.measured = true;
  }
  if (extent.left > extent.right) return {};
  SideBearing bearing;
  // With a table width of 10 and ink in columns -1 to 9, left is 2, which moves the ink to 1 to
  // 11, and right is 9 - 9 + 1 = 1. Ink from 1 to 8 gets neither.
  if (extent.left <= 0) bearing.left = 1 - extent.left;
  const int32_t lastColumn = tableWidth - 1;
  if (extent.right >= lastColumn) bearing.right = extent.right - lastColumn + 1;
  return bearing;
}

}  // namespace vellumite
