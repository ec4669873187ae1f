#pragma once
// The antialiased strokes of the drawn glyphs at a zoom. A group collects
// shapes in device pixels (real coordinates, pixel (i, j) covering
// [i, i + 1) x [j, j + 1)) and lands them in one pass: each shape is an
// outline filled by a ShapeRasteriser (the font source's), and each pixel takes
// the largest coverage any shape gives it, so shapes that overlap (the joints
// of a polyline, a dot on a stroke, the glyphs of one formula) never darken
// each other's edges. With no rasteriser the group lands nothing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/api/shape_rasteriser.h"

namespace vellumite {

struct DevicePoint {
  double x = 0;
  double y = 0;
};

class SmoothStrokes {
 public:
  // The rasteriser that fills the shapes; nullptr lands nothing. Not owned.
  void SetRasteriser(ShapeRasteriser* rasteriser) { rasteriser_ = rasteriser; }
  // The bounds of what the group may touch; shapes outside are dropped.
  void SetClip(int32_t width, int32_t height) {
    clipWidth_ = width;
    clipHeight_ = height;
  }

  // A stroke of half width `half` along the segment from a to b, its ends
  // squared off `extendA` and `extendB` beyond the points (0: cut at them).
  void AddSegment(DevicePoint a, DevicePoint b, double half, double extendA, double extendB);
  // A round dot.
  void AddDisc(DevicePoint centre, double radius);
  // The outline of an ellipse of half axes (rx, ry) about the centre, a
  // stroke of half width `half` centred on the ellipse line.
  void AddEllipseRing(DevicePoint centre, double rx, double ry, double half);
  // The inside of that ellipse line (an ellipse's fill, landed in a pass of
  // its own before its outline).
  void AddEllipseInside(DevicePoint centre, double rx, double ry);

  // A group is open from its first shape until it lands, whether or not its
  // shapes reach into the clip (so the groups, and with them the pixels, do
  // not depend on the clip).
  bool Open() const { return open_; }
  // Whether a shape reaching these device extents would make the group
  // larger than one pass should be.
  bool TooLarge(double minX, double minY, double maxX, double maxY) const;
  // Opens the group, or widens it, to a shape reaching these extents.
  void Widen(double minX, double minY, double maxX, double maxY);

  // Lands the group through blend(x, y, coverage 1..255) and empties it.
  template <typename Blend>
  void Land(Blend&& blend) {
    open_ = false;
    if (shapes_.empty()) return;
    if (rasteriser_ == nullptr) {
      shapes_.clear();
      return;
    }
    BeginCoverage();
    for (const Shape& shape : shapes_) Rasterise(shape);
    for (const Tile& tile : tiles_)
      for (int32_t j = 0; j < kTile; ++j)
        for (int32_t i = 0; i < kTile; ++i) {
          const uint8_t level = coverage_[static_cast<size_t>(tile.index) * kTile * kTile + j * kTile + i];
          if (level > 0) blend(tile.x + i, tile.y + j, uint32_t{level});
        }
    shapes_.clear();
  }
  // Forgets the group without landing it.
  void Clear() {
    shapes_.clear();
    open_ = false;
  }

  // The bounds a shape of these extents covers, in whole device pixels,
  // clipped; false when nothing of it is inside.
  bool Bounds(double minX, double minY, double maxX, double maxY, int32_t& left, int32_t& top, int32_t& right,
              int32_t& bottom) const;

 private:
  enum class Kind { Segment, Disc, Ring, Inside };
  struct Shape {
    Kind kind;
    DevicePoint a, b;  // segment ends, or the centre and (rx, ry)
    double half, extendA, extendB;
    int32_t left, top, right, bottom;  // device bounds, clipped
  };
  void Add(const Shape& shape);
  void Rasterise(const Shape& shape);
  // Takes the spans of one shape into the coverage, the larger value per
  // pixel.
  struct MaxSink : CoverageSink {
    SmoothStrokes* strokes = nullptr;
    void Spans(int32_t y, const CoverageSpan* spans, int32_t count) override;
  };
  // The coverage of a pass, kept in square tiles of the group's bounds made
  // only where a shape reaches: a group of long thin strokes (the sides of
  // a large box) costs its strokes' area, not its bounds'.
  static constexpr int32_t kTile = 16;
  struct Tile {
    int32_t x, y;  // device pixel of its corner
    int32_t index;
  };
  void BeginCoverage();
  uint8_t& CoverageAt(int32_t x, int32_t y);

  std::vector<Shape> shapes_;
  std::vector<int32_t> tileIndex_;  // per tile of the bounds, -1 while none
  std::vector<Tile> tiles_;
  std::vector<uint8_t> coverage_;
  ShapeOutline outline_;  // the shape being filled
  ShapeRasteriser* rasteriser_ = nullptr;
  int32_t tilesAcross_ = 0;
  int32_t left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;  // the group's bounds
  int32_t clipWidth_ = 0, clipHeight_ = 0;
  bool open_ = false;
  double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;  // the extents of the open group
};

}  // namespace vellumite
