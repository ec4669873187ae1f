#pragma once
// Helpers of the painting tests: ASCII pictures of pixel buffers, a canvas
// that writes down the operations it receives, and golden images.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "render/canvas/canvas.h"
#include "render/canvas/pixel_buffer.h"

namespace vellumite::test {

// The rectangle of the buffer as rows of '#' (black), '.' (white) and 'o'
// (any other colour), each row ended by '\n'.
std::string Picture(const PixelBuffer& pixels, int32_t x, int32_t y, int32_t width, int32_t height);
// The same for a whole buffer.
std::string Picture(const PixelBuffer& pixels);
// Joins rows written one per string into the Picture form.
std::string Rows(std::initializer_list<const char*> rows);

// Writes every operation as one line of text, e.g. "Line 0,6 5,11",
// "Polyline 3,3 7,3", "TextChar 2,0 16 =".
class RecordingCanvas : public Canvas {
 public:
  void ShowPanel(int32_t id) override;
  void TintRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t kind) override;
  void PlaceCaret(const Box& box) override;
  void SetPixel(int32_t x, int32_t y, Colour colour) override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void FrameRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void Polyline(const Point* points, int32_t count) override;
  void TextChar(int32_t x, int32_t y, int32_t size, char16_t character) override;
  void BoldTextChar(int32_t x, int32_t y, int32_t size, char16_t character) override;

  std::vector<std::string> operations;
  std::string Joined() const;  // one operation per line
};

// Compares with tests/data/paint/<name>.png; with VELLUMITE_REGENERATE_GOLDEN=1
// in the environment the image is written there instead (and the test passes).
// Returns a description of the first difference, or "" when equal.
std::string CompareWithGolden(const PixelBuffer& pixels, const std::string& name);

}  // namespace vellumite::test

namespace vellumite {
inline std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << "(" << box.x << ", " << box.y << ", " << box.width << ", " << box.height << ")";
}
}  // namespace vellumite
