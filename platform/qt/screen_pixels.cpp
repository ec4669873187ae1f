#include "platform/qt/screen_pixels.h"

#include <algorithm>
#include <cmath>

namespace vellumite {
namespace {

// Red in the low byte to opaque 0xAARRGGBB.
inline uint32_t ToArgb(uint32_t c) {
  return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// A row at a time: the blocks of eight have a fixed length, so the compiler
// turns them into vector code even where it vectorises only cheap loops.
// This copy is most of what showing a keystroke costs.
void ConvertRow(const uint32_t* __restrict from, uint32_t* __restrict to, size_t count) {
  size_t i = 0;
  for (; i + 8 <= count; i += 8)
    for (size_t k = 0; k < 8; ++k) to[i + k] = ToArgb(from[i + k]);
  for (; i < count; ++i) to[i] = ToArgb(from[i]);
}

}  // namespace

int WholePixelScale(qreal devicePixelRatio) {
  // Written as a negation so that a NaN ratio also gives 1. Large ratios are capped at 8.
  if (!(devicePixelRatio >= 2)) return 1;
  return std::min(8, static_cast<int>(std::floor(devicePixelRatio)));
}

void CopyPixelsScaled(const uint32_t* pixels, int width, int height, QRect source, QImage& target, QPoint at,
                      int scale) {
  const QImage::Format format = target.format();
  // Opaque pixels read the same in the three 32-bit forms.
  if (scale < 1 || (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
                    format != QImage::Format_ARGB32_Premultiplied))
    return;
  source &= QRect(0, 0, width, height);
  // Keep the part that lands inside the target.
  const int targetWidth = target.width() / scale, targetHeight = target.height() / scale;
  const QRect landing = QRect(at, source.size()) & QRect(0, 0, targetWidth, targetHeight);
  if (landing.isEmpty() || source.isEmpty()) return;
  const int sx = source.x() + (landing.x() - at.x()), sy = source.y() + (landing.y() - at.y());
  const auto count = static_cast<size_t>(landing.width());
  for (int row = 0; row < landing.height(); ++row) {
    const uint32_t* from = pixels + static_cast<size_t>(sy + row) * static_cast<size_t>(width) + sx;
    auto* first =
        reinterpret_cast<uint32_t*>(target.scanLine((landing.y() + row) * scale)) + landing.x() * scale;
    if (scale == 1) {
      ConvertRow(from, first, count);
      continue;
    }
    uint32_t* to = first;
    for (size_t col = 0; col < count; ++col) {
      const uint32_t argb = ToArgb(from[col]);
      for (int k = 0; k < scale; ++k) *to++ = argb;
    }
    const size_t bytes = count * static_cast<size_t>(scale) * sizeof(uint32_t);
    for (int k = 1; k < scale; ++k)
      std::copy_n(reinterpret_cast<const uint8_t*>(first), bytes,
                  target.scanLine((landing.y() + row) * scale + k) + landing.x() * scale * sizeof(uint32_t));
  }
}

}  // namespace vellumite
