#pragma once
// Our own drawings shown by Qt: pixels of 32 bits with red in the low byte
// copied into a screen image, each pixel enlarged to a square of whole device
// pixels (never smoothed), so a letter stays crisp on dense screens.

#include <QImage>
#include <QRect>
#include <cstdint>

namespace vellumite {

// The whole-pixel enlargement for a screen's device pixel ratio: 1 below
// 2, else the ratio rounded down (2.5 gives 2).
int WholePixelScale(qreal devicePixelRatio);

// Copies the rectangle `source` of a `width` x `height` pixel array (rows of
// `width` pixels) into `target` (Format_RGB32 or either ARGB32) with its corner at device
// pixel `at` * scale, each pixel as a scale x scale square. Both sides are
// clipped.
void CopyPixelsScaled(const uint32_t* pixels, int width, int height, QRect source, QImage& target, QPoint at,
                      int scale);

}  // namespace vellumite
