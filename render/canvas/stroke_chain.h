#pragma once
// A chain of strokes as the canvas draws it at a zoom: the centres of the
// pixels that consecutive strokes ink at k = 1 (lines, single pixels), each
// stroke starting beside where the one before it ended, drawn as one smooth
// stroke. The steps of a staircase (a bracket's arc drawn run by run, a
// wave drawn pixel by pixel, a slanted line's steps) are smoothed away;
// corners of more than 45 degrees (a box's, the tip of an angle) stay
// sharp, so the chain keeps the shape the pixels show.

#include <cstdint>
#include <utility>
#include <vector>

#include "render/canvas/canvas.h"
#include "render/canvas/colour.h"
#include "render/canvas/smooth_strokes.h"

namespace vellumite {

class StrokeChain {
 public:
  bool Empty() const { return points_.empty(); }
  Colour ChainColour() const { return colour_; }
  // Whether a stroke of `colour` whose first pixel is `first` continues it.
  bool Continues(Point first, Colour colour) const;
  // Begins a new chain (the old one emitted); `dot` when it begins with a
  // single pixel, which ends round, a line's end being square.
  void Begin(Colour colour, bool dot);
  // Adds a pixel the chain inks next (a repeat of the last is dropped).
  void Add(Point pixel);
  // How the chain ends so far: at a single pixel or a line.
  void EndsWith(bool dot) { endDot_ = dot; }
  // A join from an earlier pixel to one beside it that the chain does not
  // run through (the pixels of a filled arrowhead).
  void Link(Point from, Point to) { links_.emplace_back(from, to); }
  // The pixel before the last, when there is one.
  const Point* BeforeLast() const { return points_.size() >= 2 ? &points_[points_.size() - 2] : nullptr; }
  // The extents of the chain's pixels, in layout pixels.
  void Extents(int32_t& minX, int32_t& minY, int32_t& maxX, int32_t& maxY) const;

  // Adds the chain's smooth stroke to `strokes` (pixel (x, y) centred on
  // ((x + 0.5) zoom, (y + 0.5) zoom), half width `half` in device pixels) and
  // empties it.
  void Emit(SmoothStrokes& strokes, int32_t zoom, double half);

 private:
  Colour colour_ = 0;
  bool startDot_ = false, endDot_ = false;
  std::vector<Point> points_;
  std::vector<std::pair<Point, Point>> links_;
  // Scratch of Emit.
  std::vector<DevicePoint> smooth_, next_;
  std::vector<bool> fixed_;
};

}  // namespace vellumite
