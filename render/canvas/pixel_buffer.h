#pragma once
// A rectangle of 32-bit pixels in the drawing colour form (red in the low
// byte). Writes outside the rectangle are dropped: drawing is clipped here.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/canvas/colour.h"

namespace vellumite {

class PixelBuffer {
 public:
  PixelBuffer() = default;
  PixelBuffer(int32_t width, int32_t height, Colour fill = kWhite);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Pixels outside read as white.
  Colour Get(int32_t x, int32_t y) const { return Contains(x, y) ? pixels_[Index(x, y)] : kWhite; }
  void Set(int32_t x, int32_t y, Colour c) {
    if (Contains(x, y)) pixels_[Index(x, y)] = c;
  }
  void Xor(int32_t x, int32_t y, Colour c) {
    if (Contains(x, y)) pixels_[Index(x, y)] ^= c;
  }

  // Reallocates to the size and fills every pixel.
  void Reset(int32_t width, int32_t height, Colour fill);
  void Fill(Colour c);
  // Fills the part of the rectangle [x, x + width) x [y, y + height) that lies inside.
  void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, Colour c);
  // Copies the top-left width x height of `source` (all of it when the
  // limits are larger) with its corner at (x, y), clipped.
  void CopyFrom(const PixelBuffer& source, int32_t x, int32_t y, int32_t width = INT32_MAX,
                int32_t height = INT32_MAX);
  // The part [x, x + width) x [y, y + height) as a new buffer (white outside).
  PixelBuffer Crop(int32_t x, int32_t y, int32_t width, int32_t height) const;

  const std::vector<Colour>& Pixels() const { return pixels_; }
  // The pixels of row y, which must lie inside; for painters that have
  // clipped already.
  Colour* Row(int32_t y) { return pixels_.data() + Index(0, y); }
  bool operator==(const PixelBuffer&) const = default;

 private:
  std::size_t Index(int32_t x, int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }

  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<Colour> pixels_;
};

}  // namespace vellumite
