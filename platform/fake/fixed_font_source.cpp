/*
 * Computes widths from the cell height by integer division and derives the box glyphs from the
 * same widths, so measuring and drawing agree.
 */
#include "platform/fake/fixed_font_source.h"

#include "text/errors.h"

namespace vellumite {

int32_t FixedFontSource::WidthOf(int32_t cellHeight, FontWeight weight, char16_t unit) {
  int32_t width;
  switch (unit) {
    case u'i':
    case u'l':
    case u'.':
    case u' ':
      width = cellHeight / 4;
      break;
    case u'M':
    case u'W':
      width = cellHeight * 3 / 4;
      break;
    default:
      width = cellHeight / 2;
      break;
  }
  // Added after the division: a bold 'i' at height 14 is 14 / 4 + 1 = 4.
  return weight == FontWeight::Bold ? width + 1 : width;
}

int32_t FixedFontSource::Advance(int32_t cellHeight, FontWeight weight, char16_t unit) {
  // Counted before the failure check, so a failing call counts as well.
  ++advanceCalls_;
  if (failCode_) RaiseError(*failCode_);
  return WidthOf(cellHeight, weight, unit);
}

GlyphBitmap FixedFontSource::Glyph(int32_t cellHeight, FontWeight weight, char16_t unit) {
  if (failCode_) RaiseError(*failCode_);
  GlyphBitmap glyph;
  if (unit == u' ') return glyph;
  // WidthOf instead of Advance, so that drawing leaves the call count alone.
  const int32_t advance = WidthOf(cellHeight, weight, unit);
  // A box with no room between its margins stays empty: a normal 'i' at height 8 has advance 2,
  // which leaves width 0.
  if (advance <= 2 || cellHeight <= 4) return glyph;
  glyph.left = 1;
  glyph.top = 2;
  glyph.width = advance - 2;
  glyph.height = cellHeight - 4;
  glyph.ink.assign(static_cast<size_t>(glyph.width) * glyph.height, 1);
  return glyph;
}

}  // namespace vellumite
