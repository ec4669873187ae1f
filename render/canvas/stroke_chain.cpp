#include "render/canvas/stroke_chain.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace vellumite {
namespace {

// Passes of the [1 2 1] / 4 filter over the pixel centres: two reach two
// pixels either side, enough to straighten a step between runs.
constexpr int kSmoothingPasses = 2;
// A turn whose cosine is below this is a corner, kept sharp (45 degrees,
// the turn of a one-pixel step, has 0.707).
constexpr double kCornerCosine = 0.6;

bool Beside(Point a, Point b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; }

}  // namespace

bool StrokeChain::Continues(Point first, Colour colour) const {
  return !points_.empty() && colour == colour_ && Beside(points_.back(), first);
}

void StrokeChain::Begin(Colour colour, bool dot) {
  points_.clear();
  links_.clear();
  colour_ = colour;
  startDot_ = endDot_ = dot;
}

void StrokeChain::Add(Point pixel) {
  if (points_.empty() || !(points_.back() == pixel)) points_.push_back(pixel);
}

void StrokeChain::Extents(int32_t& minX, int32_t& minY, int32_t& maxX, int32_t& maxY) const {
  minX = maxX = points_.front().x;
  minY = maxY = points_.front().y;
  auto widen = [&](Point p) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  };
  for (const Point& p : points_) widen(p);
  for (const auto& [from, to] : links_) widen(from);
}

void StrokeChain::Emit(SmoothStrokes& strokes, int32_t zoom, double half) {
  const size_t n = points_.size();
  auto device = [zoom](double x, double y) { return DevicePoint{(x + 0.5) * zoom, (y + 0.5) * zoom}; };
  for (const auto& [from, to] : links_)
    strokes.AddSegment(device(from.x, from.y), device(to.x, to.y), half, 0, 0);
  links_.clear();
  if (n == 0) return;
  if (n == 1) {
    const DevicePoint c = device(points_[0].x, points_[0].y);
    if (startDot_ || endDot_)
      strokes.AddDisc(c, half);
    else
      strokes.AddSegment(c, c, half, half, half);
    points_.clear();
    return;
  }
  // A chain that ends beside where it began is a closed loop (a ring drawn
  // side by side): it has no ends, and smoothing runs on around.
  const bool closed = n >= 6 && Beside(points_.front(), points_.back());
  auto at = [&](size_t i, ptrdiff_t offset) -> size_t {
    return static_cast<size_t>((static_cast<ptrdiff_t>(i) + offset + static_cast<ptrdiff_t>(n)) %
                               static_cast<ptrdiff_t>(n));
  };
  // Corners: the ends, and turns sharper than a step.
  fixed_.assign(n, false);
  for (size_t i = 0; i < n; ++i) {
    if (!closed && (i == 0 || i + 1 == n)) {
      fixed_[i] = true;
      continue;
    }
    const Point& p = points_[at(i, -1)];
    const Point& q = points_[i];
    const Point& r = points_[at(i, 1)];
    const double ax = q.x - p.x, ay = q.y - p.y, bx = r.x - q.x, by = r.y - q.y;
    const double lengths = std::sqrt((ax * ax + ay * ay) * (bx * bx + by * by));
    fixed_[i] = lengths <= 0 || (ax * bx + ay * by) < kCornerCosine * lengths;
  }
  smooth_.resize(n);
  for (size_t i = 0; i < n; ++i)
    smooth_[i] = {static_cast<double>(points_[i].x), static_cast<double>(points_[i].y)};
  for (int pass = 0; pass < kSmoothingPasses; ++pass) {
    next_ = smooth_;
    for (size_t i = 0; i < n; ++i)
      if (!fixed_[i]) {
        const DevicePoint& p = smooth_[at(i, -1)];
        const DevicePoint& r = smooth_[at(i, 1)];
        next_[i] = {(p.x + 2 * smooth_[i].x + r.x) / 4, (p.y + 2 * smooth_[i].y + r.y) / 4};
      }
    smooth_.swap(next_);
  }
  if (closed) {
    // Every joint is round where the loop bends smoothly, square at corners.
    for (size_t i = 0; i < n; ++i) {
      const size_t j = at(i, 1);
      const DevicePoint a = device(smooth_[i].x, smooth_[i].y), b = device(smooth_[j].x, smooth_[j].y);
      strokes.AddSegment(a, b, half, fixed_[i] ? half : 0, fixed_[j] ? half : 0);
      if (!fixed_[i]) strokes.AddDisc(a, half);
    }
    points_.clear();
    return;
  }
  // Straight stretches become one segment: a point on the line through its
  // neighbours is left out.
  size_t kept = 1;
  for (size_t i = 1; i + 1 < n; ++i) {
    const DevicePoint& a = smooth_[kept - 1];
    const DevicePoint& b = smooth_[i];
    const DevicePoint& c = smooth_[i + 1];
    const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    const double dot = (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y);
    if (std::abs(cross) < 1e-9 && dot > 0) continue;
    smooth_[kept] = smooth_[i];
    fixed_[kept] = fixed_[i];
    ++kept;
  }
  smooth_[kept] = smooth_[n - 1];
  fixed_[kept] = true;
  ++kept;
  // Segments squared off at the chain's line ends and at corners, round
  // where the chain bends smoothly or ends at a single pixel.
  for (size_t i = 0; i + 1 < kept; ++i) {
    const bool first = i == 0, last = i + 2 == kept;
    const double extendA = first ? (startDot_ ? 0 : half) : (fixed_[i] ? half : 0);
    const double extendB = last ? (endDot_ ? 0 : half) : (fixed_[i + 1] ? half : 0);
    const DevicePoint a = device(smooth_[i].x, smooth_[i].y), b = device(smooth_[i + 1].x, smooth_[i + 1].y);
    strokes.AddSegment(a, b, half, extendA, extendB);
    if (!last && !fixed_[i + 1]) strokes.AddDisc(b, half);
  }
  if (startDot_) strokes.AddDisc(device(smooth_[0].x, smooth_[0].y), half);
  if (endDot_) strokes.AddDisc(device(smooth_[kept - 1].x, smooth_[kept - 1].y), half);
  points_.clear();
}

}  // namespace vellumite
