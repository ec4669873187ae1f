/*
 * Keeps a picture as one array of colours, row after row without padding, so pixel (x, y) sits at
 * y * width_ + x. Filling and copying clip to the buffer before they touch the array, and the
 * array's size always follows from the dimensions set in Reset.
 */
#include "render/canvas/pixel_buffer.h"

#include <algorithm>

namespace vellumite {

PixelBuffer::PixelBuffer(int32_t width, int32_t height, Colour fill) { Reset(width, height, fill); }

void PixelBuffer::Reset(int32_t width, int32_t height, Colour fill) {
  // Negative sizes become zero, giving an empty buffer.
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill);
}

void PixelBuffer::Fill(Colour c) { FillRect(0, 0, width_, height_, c); }

void PixelBuffer::FillRect(int32_t x, int32_t y, int32_t width, int32_t height, Colour c) {
  // 64-bit ends: a rectangle reaching past INT32_MAX must not wrap.
  const int64_t left = std::max<int64_t>(x, 0);
  const int64_t top = std::max<int64_t>(y, 0);
  // With x = -3 and width = 10 the span runs from 0 to 7, or to width_ if that is smaller. A
  // negative width puts right before left and is dropped by the test below.
  const int64_t right = std::min<int64_t>(int64_t{x} + width, width_);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + height, height_);
  if (right <= left || bottom <= top) return;
  const auto span = static_cast<std::ptrdiff_t>(right - left);
  auto first = pixels_.begin() + static_cast<std::ptrdiff_t>(top * width_ + left);
  std::fill(first, first + span, c);
  // Long rows are copied from the first (the library copy is the fastest way
  // through memory); short ones, a character's cell, are cheaper to fill.
  const bool copyRows = span >= 64;
  for (int64_t row = top + 1; row < bottom; ++row) {
    auto to = pixels_.begin() + static_cast<std::ptrdiff_t>(row * width_ + left);
    if (copyRows)
      std::copy(first, first + span, to);
    else
      std::fill(to, to + span, c);
  }
}

void PixelBuffer::CopyFrom(const PixelBuffer& source, int32_t x, int32_t y, int32_t width, int32_t height) {
  // No more is copied than the source holds, so its rows are never read past their end.
  const int32_t copyWidth = std::clamp(width, 0, source.width_);
  const int32_t copyHeight = std::clamp(height, 0, source.height_);
  const int64_t left = std::max<int64_t>(x, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + copyWidth, width_);
  if (right <= left) return;
  for (int32_t row = 0; row < copyHeight; ++row) {
    const int64_t targetRow = int64_t{y} + row;
    if (targetRow < 0 || targetRow >= height_) continue;
    // left - x is the number of source columns cut off at the left: for x = -3 reading starts at
    // column 3 and lands in column 0.
    auto from =
        source.pixels_.begin() + static_cast<std::ptrdiff_t>(int64_t{row} * source.width_ + (left - x));
    auto to = pixels_.begin() + static_cast<std::ptrdiff_t>(targetRow * width_ + left);
    std::copy(from, from + static_cast<std::ptrdiff_t>(right - left), to);
  }
}

PixelBuffer PixelBuffer::Crop(int32_t x, int32_t y, int32_t width, int32_t height) const {
  PixelBuffer part(width, height, kWhite);
  // The loops run over the new buffer's own sizes, already raised to zero if negative, so a
  // negative request gives an empty picture.
  for (int32_t row = 0; row < part.height_; ++row)
    for (int32_t col = 0; col < part.width_; ++col) part.Set(col, row, Get(x + col, y + row));
  return part;
}

}  // namespace vellumite
