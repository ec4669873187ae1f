#pragma once
// The source of the Arial-compatible font: advance widths for measuring and
// glyph bitmaps for drawing, by cell height (the height of the character
// cell the letter's sizes 16, 14 and 12 name, not the em size) and weight.
// Failures raise the font errors 2000 to 2003.

#include <cstdint>
#include <vector>

#include "platform/api/shape_rasteriser.h"

namespace vellumite {

enum class FontWeight { Normal, Bold };

// A one-bit glyph image placed relative to the cell's top-left corner.
struct GlyphBitmap {
  int32_t left = 0;  // x of the bitmap's first column, from the cell's left edge
  int32_t top = 0;   // y of its first row, from the cell's top edge
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> ink;  // width * height, 1 where the glyph has ink
};

class FontSource {
 public:
  virtual ~FontSource() = default;
  // Advance width in whole pixels of one UTF-16 unit; a character the font
  // lacks measures as its missing-glyph shape.
  virtual int32_t Advance(int32_t cellHeight, FontWeight weight, char16_t unit) = 0;
  virtual GlyphBitmap Glyph(int32_t cellHeight, FontWeight weight, char16_t unit) = 0;
  // The glyph antialiased, for drawing at a zoom: `ink` holds coverage from
  // 0 to 255. A source without smooth glyphs gives its one-bit glyph at full
  // coverage.
  virtual GlyphBitmap SmoothGlyph(int32_t cellHeight, FontWeight weight, char16_t unit) {
    GlyphBitmap glyph = Glyph(cellHeight, weight, unit);
    for (uint8_t& ink : glyph.ink) ink = ink != 0 ? 255 : 0;
    return glyph;
  }
  // The rasteriser that fills the shapes drawn at a zoom beside this font's
  // glyphs; nullptr when the source has none (the shapes then stay undrawn
  // at a zoom).
  virtual ShapeRasteriser* Shapes() { return nullptr; }
};

// The process-wide font source that measuring and drawing use. Set once at
// start-up (tests set a fixed table). Not owned.
FontSource& CurrentFontSource();
void SetFontSource(FontSource* source);
// The installed source, or nullptr when none is.
FontSource* InstalledFontSource();

}  // namespace vellumite
