#pragma once
// Antialiased filling of outlines, for the shapes the program draws itself
// at a zoom (the strokes of symbols, delimiters, accents, rules and radical
// signs). Coordinates are device pixels, real valued, pixel (i, j) covering
// [i, i + 1) x [j, j + 1), y growing downwards.

#include <cstdint>
#include <vector>

namespace vellumite {

struct OutlinePoint {
  double x = 0;
  double y = 0;
};

// Closed contours of straight and cubic pieces; each contour closes back to
// its first point.
class ShapeOutline {
 public:
  enum class Tag : uint8_t { On, Cubic };  // Cubic: a control point
  void MoveTo(OutlinePoint p) {
    ends_.push_back(0);
    Put(p, Tag::On);
  }
  void LineTo(OutlinePoint p) { Put(p, Tag::On); }
  void CubicTo(OutlinePoint c1, OutlinePoint c2, OutlinePoint p) {
    Put(c1, Tag::Cubic);
    Put(c2, Tag::Cubic);
    Put(p, Tag::On);
  }
  void Clear() {
    points_.clear();
    tags_.clear();
    ends_.clear();
  }

  const std::vector<OutlinePoint>& Points() const { return points_; }
  const std::vector<Tag>& Tags() const { return tags_; }
  // The index of each contour's last point.
  const std::vector<int32_t>& ContourEnds() const { return ends_; }

 private:
  void Put(OutlinePoint p, Tag tag) {
    if (ends_.empty()) ends_.push_back(0);  // a contour begun without MoveTo
    points_.push_back(p);
    tags_.push_back(tag);
    ends_.back() = static_cast<int32_t>(points_.size()) - 1;
  }
  std::vector<OutlinePoint> points_;
  std::vector<Tag> tags_;
  std::vector<int32_t> ends_;
};

enum class FillRule { NonZero, EvenOdd };

// The pixels a row of an outline covers: `length` pixels from x, each with
// the same coverage (1..255).
struct CoverageSpan {
  int32_t x = 0;
  int32_t length = 0;
  uint8_t coverage = 0;
};

class CoverageSink {
 public:
  virtual ~CoverageSink() = default;
  // Spans of device row y, left to right, inside the clip.
  virtual void Spans(int32_t y, const CoverageSpan* spans, int32_t count) = 0;
};

class ShapeRasteriser {
 public:
  virtual ~ShapeRasteriser() = default;
  // Fills the outline by the rule, giving the coverage of the pixels of
  // [left, right) x [top, bottom) that it reaches.
  virtual void Fill(const ShapeOutline& outline, FillRule rule, int32_t left, int32_t top, int32_t right,
                    int32_t bottom, CoverageSink& sink) = 0;
};

}  // namespace vellumite
