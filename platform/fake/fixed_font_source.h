#pragma once
// A font source with a fixed width table and box-shaped glyphs, so that
// layout and painting give exact, font-independent numbers.
//
// Advance widths (h is the cell height):
//   every character            h / 2
//   'i', 'l', '.', ' '         h / 4
//   'M', 'W'                   h * 3 / 4
//   bold                       one pixel more than normal
// So at height 16: 'x' 8, 'i' 4, 'M' 12, space 4; at 14: 7, 3, 10, 3; at 12:
// 6, 3, 9, 3.
//
// Glyphs: a solid box one pixel inside the advance on the left and right and
// two pixels inside the cell at the top and bottom; a space has no ink.
// Shapes drawn at a zoom are filled by FreeType's outline renderer, as with
// the real font.

#include <cstdint>
#include <optional>

#include "platform/api/font_source.h"
#include "platform/freetype/freetype_shape_rasteriser.h"

namespace vellumite {

class FixedFontSource : public FontSource {
 public:
  int32_t Advance(int32_t cellHeight, FontWeight weight, char16_t unit) override;
  GlyphBitmap Glyph(int32_t cellHeight, FontWeight weight, char16_t unit) override;
  ShapeRasteriser* Shapes() override { return &shapes_; }

  // The width table without counting a call or failing.
  static int32_t WidthOf(int32_t cellHeight, FontWeight weight, char16_t unit);

  // How many times Advance was called (tests of the width caches).
  int64_t AdvanceCalls() const { return advanceCalls_; }
  // Makes every later Advance and Glyph raise `code` (one of the font errors);
  // std::nullopt works again.
  void FailWith(std::optional<int32_t> code) { failCode_ = code; }

 private:
  int64_t advanceCalls_ = 0;
  std::optional<int32_t> failCode_;
  FreeTypeShapeRasteriser shapes_;
};

}  // namespace vellumite
