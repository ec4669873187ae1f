#include <algorithm>
#include <array>

#include "platform/api/font_source.h"
#include "render/metrics.h"

namespace vellumite {
namespace {

// The answers for sizes 1..kCachedSizes; -1 until measured.
constexpr int32_t kCachedSizes = 64;

std::array<int32_t, kCachedSizes + 1>& InkTops() {
  static std::array<int32_t, kCachedSizes + 1> tops = [] {
    std::array<int32_t, kCachedSizes + 1> t;
    t.fill(-1);
    return t;
  }();
  return tops;
}

int32_t MeasureInkTop(int32_t size) {
  // An ascender of the normal font reaches as high as ordinary text does.
  const GlyphBitmap g = CurrentFontSource().Glyph(size, FontWeight::Normal, u'd');
  for (int32_t row = 0; row < g.height; ++row)
    for (int32_t col = 0; col < g.width; ++col)
      if (static_cast<size_t>(row) * g.width + col < g.ink.size() &&
          g.ink[static_cast<size_t>(row) * g.width + col])
        return std::max(g.top + row, 0);
  return 0;
}

}  // namespace

int32_t TextInkTop(int32_t size) {
  if (size <= 0) return 0;
  if (size > kCachedSizes) return MeasureInkTop(size);
  int32_t& top = InkTops()[size];
  if (top < 0) top = MeasureInkTop(size);
  return top;
}

void ResetInkCache() { InkTops().fill(-1); }

}  // namespace vellumite
