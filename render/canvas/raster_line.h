#pragma once
// The pixels of a one-pixel line between integer points, as the screen's
// cosmetic lines light them: one pixel per column (per row when the line is
// steeper than 45 degrees), the nearest to the exact line, a tie between two
// pixels going to the upper one (the left one for steep lines). The first
// point is drawn, the last is not.

#include <algorithm>
#include <cstdint>
#include <utility>

namespace vellumite {

// The steps i in [0, count) for which start + step * i lies in [0, limit).
inline std::pair<int64_t, int64_t> StepRange(int64_t start, int64_t step, int64_t count, int64_t limit) {
  int64_t first = 0;
  int64_t last = count;
  if (step > 0) {
    first = std::max<int64_t>(first, -start);
    last = std::min<int64_t>(last, limit - start);
  } else {
    first = std::max<int64_t>(first, start - (limit - 1));
    last = std::min<int64_t>(last, start + 1);
  }
  if (last < first) last = first;
  return {first, last};
}

// Rounding half down of i * d / n (0 <= i < n, |d| <= n): ceil((2 i d - n) /
// 2n), in 64 bits while that is enough and in 128 for ends far outside the
// surface.
inline int64_t RoundHalfDownRatio(int64_t i, int64_t d, int64_t n) {                     // n > 0
  auto ceilDiv = [](auto a, auto b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); };  // b > 0
  const int64_t ad = d < 0 ? -d : d;
  if (ad <= (int64_t{1} << 30) && n <= (int64_t{1} << 30)) return ceilDiv(2 * i * d - n, 2 * n);
  return static_cast<int64_t>(ceilDiv(2 * static_cast<__int128>(i) * d - n, 2 * static_cast<__int128>(n)));
}

// The number of pixels of the line from (x1, y1) to (x2, y2), end point
// excluded, and the i-th of them in drawing order.
inline int64_t LinePixelCount(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  return std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
}
inline std::pair<int64_t, int64_t> LinePixel(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int64_t i) {
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  if (adx >= ady) return {x1 + (dx < 0 ? -i : i), y1 + RoundHalfDownRatio(i, dy, adx)};
  return {x1 + RoundHalfDownRatio(i, dx, ady), y1 + (dy < 0 ? -i : i)};
}

// Calls plot(x, y) for every pixel of the line from (x1, y1) to (x2, y2),
// end point excluded, in drawing order, as far as its major coordinate lies
// in [0, majorLimit) (so a long line off the surface costs nothing).
template <typename Plot>
void RasterLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t widthLimit, int32_t heightLimit,
                Plot&& plot) {
  const int64_t dx = int64_t{x2} - x1;
  const int64_t dy = int64_t{y2} - y1;
  const int64_t adx = dx < 0 ? -dx : dx;
  const int64_t ady = dy < 0 ? -dy : dy;
  if (adx >= ady) {
    const int64_t step = dx < 0 ? -1 : 1;
    const auto [first, last] = StepRange(x1, step, adx, widthLimit);
    for (int64_t i = first; i < last; ++i)
      plot(static_cast<int32_t>(x1 + step * i), static_cast<int32_t>(y1 + RoundHalfDownRatio(i, dy, adx)));
  } else {
    const int64_t step = dy < 0 ? -1 : 1;
    const auto [first, last] = StepRange(y1, step, ady, heightLimit);
    for (int64_t i = first; i < last; ++i)
      plot(static_cast<int32_t>(x1 + RoundHalfDownRatio(i, dx, ady)), static_cast<int32_t>(y1 + step * i));
  }
}

}  // namespace vellumite
