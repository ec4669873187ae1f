/*
 * Picks a whole-number enlargement and copies pixels into a QImage at that scale, clipping first
 * so that the loops need no bounds checks.
 */
#include "platform/qt/screen_pixels.h"

#include <algorithm>
#include <cmath>

namespace vellumite {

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
  // Clipping is done in unscaled pixels. A target 101 device pixels wide at scale 2 counts as 50,
  // so its last column stays untouched.
  const QRect landing = QRect(at, source.size()) & QRect(0, 0, targetWidth, targetHeight);
  if (landing.isEmpty() || source.isEmpty()) return;
  // Skips what was cut off at the left and top: with at.x() = -3 the landing starts at 0 and
  // reading starts three source pixels further in.
  const int sx = source.x() + (landing.x() - at.x()), sy = source.y() + (landing.y() - at.y());
  for (int row = 0; row < landing.height(); ++row) {
    const uint32_t* from = pixels + static_cast<size_t>(sy + row) * static_cast<size_t>(width) + sx;
    auto* first =
        reinterpret_cast<uint32_t*>(target.scanLine((landing.y() + row) * scale)) + landing.x() * scale;
    uint32_t* to = first;
    for (int col = 0; col < landing.width(); ++col) {
      // For example 0x00112233 becomes 0xFF332211.
      const uint32_t c = from[col];
      // Red in the low byte to 0xAARRGGBB.
      const uint32_t argb = 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
      for (int k = 0; k < scale; ++k) *to++ = argb;
    }
    // Only the first device row is converted; the other scale - 1 rows of the square are byte
    // copies of it.
    const size_t bytes = static_cast<size_t>(landing.width()) * scale * sizeof(uint32_t);
    for (int k = 1; k < scale; ++k)
      std::copy_n(reinterpret_cast<const uint8_t*>(first), bytes,
                  target.scanLine((landing.y() + row) * scale + k) + landing.x() * scale * sizeof(uint32_t));
  }
}

}  // namespace vellumite
