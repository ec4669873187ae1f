#pragma once
// Colours as the drawing code uses them: 32 bits, red in the low byte, then
// green, then blue. Pixel buffers hold this form; it is converted once, where
// the pixels leave for a window or a file.

#include <cstdint>

namespace vellumite {

using Colour = uint32_t;

constexpr Colour Rgb(uint32_t red, uint32_t green, uint32_t blue) {
  return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16);
}
constexpr uint32_t RedOf(Colour c) { return c & 0xFFu; }
constexpr uint32_t GreenOf(Colour c) { return (c >> 8) & 0xFFu; }
constexpr uint32_t BlueOf(Colour c) { return (c >> 16) & 0xFFu; }

inline constexpr Colour kBlack = Rgb(0, 0, 0);
inline constexpr Colour kWhite = Rgb(255, 255, 255);

// 0xAARRGGBB with full alpha, the form of screen images and PNG writers.
constexpr uint32_t ToArgb(Colour c) { return 0xFF000000u | (RedOf(c) << 16) | (GreenOf(c) << 8) | BlueOf(c); }
constexpr Colour FromArgb(uint32_t argb) {
  return Rgb((argb >> 16) & 0xFFu, (argb >> 8) & 0xFFu, argb & 0xFFu);
}

// The colour a highlight of the given kind is exclusive-ored with: kinds 1
// and 2 dark grey (the cell before an insertion point), 3 dark blue (the cell
// after it), 4 and 5 white (selection and the insertion point under the
// mouse, which invert). Any other kind changes nothing.
constexpr Colour TintColour(int32_t kind) {
  switch (kind) {
    case 1:
    case 2:
      return Rgb(47, 47, 47);
    case 3:
      return Rgb(0, 0, 175);
    case 4:
    case 5:
      return Rgb(255, 255, 255);
    default:
      return Rgb(0, 0, 0);
  }
}

}  // namespace vellumite
