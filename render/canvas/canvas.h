#pragma once
// The one interface every drawing of a letter goes through. The first three
// operations are window services (help panel, highlight, caret); the other
// nine draw into the current target. The slot order is fixed.

#include <cstdint>

#include "render/canvas/colour.h"
#include "render/layout.h"

namespace vellumite {

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const Point&) const = default;
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  // Closes the open help panel, refreshes the window and opens panel `id`
  // (0 opens none).
  virtual void ShowPanel(int32_t id) = 0;
  // Exclusive-ors a rectangle of the window with the colour of `kind`,
  // leaving its outer one-pixel ring unchanged; twice restores the window.
  virtual void TintRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t kind) = 0;
  // Shows the text caret as a solid block of the box's size at its place.
  virtual void PlaceCaret(const Box& box) = 0;
  virtual void SetPixel(int32_t x, int32_t y, Colour colour) = 0;
  virtual void MoveTo(int32_t x, int32_t y) = 0;
  // Draws from the pen to the point without the point itself; the pen moves there.
  virtual void LineTo(int32_t x, int32_t y) = 0;
  virtual void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
  // The outline through (x1, y1), (x2, y1), (x2, y2), (x1, y2), (x1, y1).
  virtual void FrameRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
  // The ellipse inscribed in the box, right and bottom edges excluded,
  // outlined with the pen and filled with the brush.
  virtual void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
  virtual void Polyline(const Point* points, int32_t count) = 0;
  // One character of the normal (bold) font of that cell height, with the
  // cell's top-left corner at (x, y).
  virtual void TextChar(int32_t x, int32_t y, int32_t size, char16_t character) = 0;
  virtual void BoldTextChar(int32_t x, int32_t y, int32_t size, char16_t character) = 0;
};

}  // namespace vellumite
