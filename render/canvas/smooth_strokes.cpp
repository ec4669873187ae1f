/*
 * Turns line segments, discs and ellipses into outlines and gathers their antialiased coverage,
 * pixel by pixel, for one group. The public adders clip a shape's device box through Bounds and
 * store the shape only if something is left. When the group lands, BeginCoverage lays tiles over
 * the union of those boxes, then Rasterise fills each outline and MaxSink folds its spans into the
 * tiles. Widen and TooLarge work on separate, unclipped extents that the adders never touch, so
 * the caller has to report these itself.
 */
#include "render/canvas/smooth_strokes.h"

#include <algorithm>
#include <cmath>

namespace vellumite {
namespace {

// The bounds of one pass cover at most this many device pixels (a 4096 x
// 4096 area, 64 K tiles); a group that would grow beyond them lands first.
constexpr int64_t kMaxGroupPixels = int64_t{1} << 24;

// A closed ellipse of half axes (rx, ry) about the centre, as four cubic
// arcs; a negative ry runs it the other way round.
void AddEllipse(ShapeOutline& outline, DevicePoint c, double rx, double ry) {
  constexpr double kArc = 0.5522847498307936;  // 4 (sqrt 2 - 1) / 3
  const double kx = kArc * rx, ky = kArc * ry;
  // With ry negative, ky is negative too, so the same curve is traced in the opposite direction.
  outline.MoveTo({c.x + rx, c.y});
  outline.CubicTo({c.x + rx, c.y + ky}, {c.x + kx, c.y + ry}, {c.x, c.y + ry});
  outline.CubicTo({c.x - kx, c.y + ry}, {c.x - rx, c.y + ky}, {c.x - rx, c.y});
  outline.CubicTo({c.x - rx, c.y - ky}, {c.x - kx, c.y - ry}, {c.x, c.y - ry});
  outline.CubicTo({c.x + kx, c.y - ry}, {c.x + rx, c.y - ky}, {c.x + rx, c.y});
}

}  // namespace

// The box is half-open and the outputs are written only on success. Extents 3.4 to 7.2 give left
// floor(2.4) = 2 and right ceil(8.2) = 9.
bool SmoothStrokes::Bounds(double minX, double minY, double maxX, double maxY, int32_t& left, int32_t& top,
                           int32_t& right, int32_t& bottom) const {
  // Half a pixel of margin for the filter, a pixel for the rounding.
  const double l = std::max(std::floor(minX - 1.0), 0.0), t = std::max(std::floor(minY - 1.0), 0.0);
  // std::min and std::max return their first argument when it is NaN, so a NaN extent survives to
  // the test below; swapped arguments would hide it behind the clip limit.
  const double r = std::min(std::ceil(maxX + 1.0), static_cast<double>(clipWidth_));
  const double b = std::min(std::ceil(maxY + 1.0), static_cast<double>(clipHeight_));
  if (!(r > l && b > t)) return false;  // also false for NaN
  // Past the test, 0 <= l < r <= clipWidth_ (likewise vertically), so the casts cannot overflow.
  left = static_cast<int32_t>(l);
  top = static_cast<int32_t>(t);
  right = static_cast<int32_t>(r);
  bottom = static_cast<int32_t>(b);
  return true;
}

// Measures the box around group and shape together: a 4000 x 4000 group stretched to 5000 wide
// makes 20,000,000, over the limit of 16,777,216. With no group open the answer is false, so a
// single huge shape can still start one.
bool SmoothStrokes::TooLarge(double minX, double minY, double maxX, double maxY) const {
  if (!open_) return false;
  const double width = std::max(maxX, maxX_) - std::min(minX, minX_);
  const double height = std::max(maxY, maxY_) - std::min(minY, minY_);
  return width * height > static_cast<double>(kMaxGroupPixels);
}

void SmoothStrokes::Widen(double minX, double minY, double maxX, double maxY) {
  // Landing and clearing reset only open_, so the first shape must overwrite the old extents.
  if (!open_) {
    open_ = true;
    minX_ = minX, minY_ = minY, maxX_ = maxX, maxY_ = maxY;
    return;
  }
  minX_ = std::min(minX_, minX), minY_ = std::min(minY_, minY);
  maxX_ = std::max(maxX_, maxX), maxY_ = std::max(maxY_, maxY);
}

void SmoothStrokes::Add(const Shape& shape) {
  // Tests shapes_, not open_: a group may be open while all its shapes so far fell outside the
  // clip.
  if (shapes_.empty()) {
    left_ = shape.left;
    top_ = shape.top;
    right_ = shape.right;
    bottom_ = shape.bottom;
  } else {
    left_ = std::min(left_, shape.left);
    top_ = std::min(top_, shape.top);
    right_ = std::max(right_, shape.right);
    bottom_ = std::max(bottom_, shape.bottom);
  }
  shapes_.push_back(shape);
}

void SmoothStrokes::AddSegment(DevicePoint a, DevicePoint b, double half, double extendA, double extendB) {
  Shape shape{Kind::Segment, a, b, half, extendA, extendB, 0, 0, 0, 0};
  // Generous for slanted strokes: with half and extension both 2, a corner lies 2.83 from the end
  // point, and the reach is 4.
  const double reach = half + std::max(extendA, extendB);
  if (!Bounds(std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach, std::max(a.x, b.x) + reach,
              std::max(a.y, b.y) + reach, shape.left, shape.top, shape.right, shape.bottom))
    return;
  Add(shape);
}

void SmoothStrokes::AddDisc(DevicePoint centre, double radius) {
  Shape shape{Kind::Disc, centre, {}, radius, 0, 0, 0, 0, 0, 0};
  if (!Bounds(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius, shape.left,
              shape.top, shape.right, shape.bottom))
    return;
  Add(shape);
}

void SmoothStrokes::AddEllipseRing(DevicePoint centre, double rx, double ry, double half) {
  Shape shape{Kind::Ring, centre, {rx, ry}, half, 0, 0, 0, 0, 0, 0};
  if (!Bounds(centre.x - rx - half, centre.y - ry - half, centre.x + rx + half, centre.y + ry + half,
              shape.left, shape.top, shape.right, shape.bottom))
    return;
  Add(shape);
}

void SmoothStrokes::AddEllipseInside(DevicePoint centre, double rx, double ry) {
  Shape shape{Kind::Inside, centre, {rx, ry}, 0, 0, 0, 0, 0, 0, 0};
  if (!Bounds(centre.x - rx, centre.y - ry, centre.x + rx, centre.y + ry, shape.left, shape.top, shape.right,
              shape.bottom))
    return;
  Add(shape);
}

void SmoothStrokes::BeginCoverage() {
  // Rounds up, so a box 33 pixels wide gets 3 tiles.
  tilesAcross_ = (right_ - left_ + kTile - 1) / kTile;
  const int32_t tilesDown = (bottom_ - top_ + kTile - 1) / kTile;
  tileIndex_.assign(static_cast<size_t>(tilesAcross_) * tilesDown, -1);
  tiles_.clear();
  coverage_.clear();
}

// The pixel must lie in the group's box, as nothing checks it here. The reference holds only until
// the next call, which may grow coverage_ and move it.
uint8_t& SmoothStrokes::CoverageAt(int32_t x, int32_t y) {
  const int32_t tx = (x - left_) / kTile, ty = (y - top_) / kTile;
  int32_t& index = tileIndex_[static_cast<size_t>(ty) * tilesAcross_ + tx];
  if (index < 0) {
    index = static_cast<int32_t>(tiles_.size());
    tiles_.push_back({left_ + tx * kTile, top_ + ty * kTile, index});
    coverage_.resize(coverage_.size() + kTile * kTile, 0);
  }
  return coverage_[static_cast<size_t>(index) * kTile * kTile + ((y - top_) % kTile) * kTile +
                   (x - left_) % kTile];
}

void SmoothStrokes::MaxSink::Spans(int32_t y, const CoverageSpan* spans, int32_t count) {
  for (int32_t s = 0; s < count; ++s)
    for (int32_t x = spans[s].x; x < spans[s].x + spans[s].length; ++x) {
      uint8_t& cell = strokes->CoverageAt(x, y);
      cell = std::max(cell, spans[s].coverage);
    }
}

void SmoothStrokes::Rasterise(const Shape& shape) {
  outline_.Clear();
  switch (shape.kind) {
    case Kind::Segment: {
      const double dx = shape.b.x - shape.a.x, dy = shape.b.y - shape.a.y;
      const double length = std::sqrt(dx * dx + dy * dy);
      // A segment of no length is a square along the x axis.
      const double ux = length > 1e-9 ? dx / length : 1.0, uy = length > 1e-9 ? dy / length : 0.0;
      // The normal scaled to half the width: from (0, 0) to (10, 0) with half 2 it is (0, 2),
      // giving corners at y = 2 and y = -2.
      const double nx = -uy * shape.half, ny = ux * shape.half;
      const DevicePoint a{shape.a.x - ux * shape.extendA, shape.a.y - uy * shape.extendA};
      const DevicePoint b{shape.b.x + ux * shape.extendB, shape.b.y + uy * shape.extendB};
      outline_.MoveTo({a.x + nx, a.y + ny});
      outline_.LineTo({b.x + nx, b.y + ny});
      outline_.LineTo({b.x - nx, b.y - ny});
      outline_.LineTo({a.x - nx, a.y - ny});
      break;
    }
    case Kind::Disc:
      AddEllipse(outline_, shape.a, shape.half, shape.half);
      break;
    case Kind::Ring: {
      // The band between the ellipses half a stroke outside and inside the
      // line, the inner one run the other way round.
      const double rx = shape.b.x, ry = shape.b.y;
      AddEllipse(outline_, shape.a, rx + shape.half, ry + shape.half);
      // Opposite windings cancel to zero under the NonZero rule, leaving the hole. Once the stroke
      // reaches the centre on either axis there is no hole, and the outer ellipse is filled whole.
      if (rx > shape.half && ry > shape.half)
        AddEllipse(outline_, shape.a, rx - shape.half, -(ry - shape.half));
      break;
    }
    case Kind::Inside:
      AddEllipse(outline_, shape.a, shape.b.x, shape.b.y);
      break;
  }
  // Land returns early when rasteriser_ is null, so it is not tested here.
  MaxSink sink;
  sink.strokes = this;
  rasteriser_->Fill(outline_, FillRule::NonZero, shape.left, shape.top, shape.right, shape.bottom, sink);
}

}  // namespace vellumite
