#pragma once
// The ellipse inscribed in a box whose right and bottom edges are outside it:
// the pixels whose centres lie inside the ellipse through the box's edges;
// the outline is those of them that touch a pixel outside.

#include <algorithm>
#include <cstdint>
#include <utility>

namespace vellumite {

// Calls plot(x, y, onOutline) for every pixel of the filled ellipse that lies
// in [0, widthLimit) x [0, heightLimit).
template <typename Plot>
void RasterEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t widthLimit,
                   int32_t heightLimit, Plot&& plot) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const int64_t w = int64_t{right} - left;
  const int64_t h = int64_t{bottom} - top;
  if (w <= 0 || h <= 0) return;
  // In doubled coordinates the centre is (w, h) and pixel (i, j) has its
  // centre at (2i + 1, 2j + 1); inside when (X/w)^2 + (Y/h)^2 <= 1.
  auto inside = [&](int64_t i, int64_t j) {
    if (i < 0 || j < 0 || i >= w || j >= h) return false;
    const long double ex = static_cast<long double>(2 * i + 1 - w) / static_cast<long double>(w);
    const long double ey = static_cast<long double>(2 * j + 1 - h) / static_cast<long double>(h);
    return ex * ex + ey * ey <= 1.0L;
  };
  const int64_t j0 = std::max<int64_t>(0, -int64_t{top}),
                j1 = std::min<int64_t>(h, heightLimit - int64_t{top});
  const int64_t i0 = std::max<int64_t>(0, -int64_t{left}),
                i1 = std::min<int64_t>(w, widthLimit - int64_t{left});
  for (int64_t j = j0; j < j1; ++j) {
    for (int64_t i = i0; i < i1; ++i) {
      if (!inside(i, j)) continue;
      const bool edge = !inside(i - 1, j) || !inside(i + 1, j) || !inside(i, j - 1) || !inside(i, j + 1);
      plot(static_cast<int32_t>(left + i), static_cast<int32_t>(top + j), edge);
    }
  }
}

}  // namespace vellumite
