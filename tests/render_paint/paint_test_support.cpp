/*
 * Turns what painting produced into text a test can compare: pixels become rows of characters,
 * canvas calls become lines, and a whole image is checked against a stored PNG. RecordingCanvas
 * paints nothing; its overrides append to one shared list in call order, and Joined reads that
 * list without emptying it. Picture and Rows end their rows the same way, so an expected picture
 * typed by hand compares directly with a painted one.
 */
#include "tests/render_paint/paint_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "export/png_file.h"
#include "text/errors.h"

namespace vellumite::test {

// The far edges are left out: x 2 and width 3 read columns 2, 3 and 4. The rectangle is not
// clipped here, and a height of 0 gives an empty string.
std::string Picture(const PixelBuffer& pixels, int32_t x, int32_t y, int32_t width, int32_t height) {
  std::string text;
  for (int32_t row = y; row < y + height; ++row) {
    for (int32_t col = x; col < x + width; ++col) {
      const Colour c = pixels.Get(col, row);
      // The match is exact, so a smoothed edge pixel that is almost black still shows as 'o'.
      text += c == kBlack ? '#' : c == kWhite ? '.' : 'o';
    }
    text += '\n';
  }
  return text;
}

std::string Picture(const PixelBuffer& pixels) {
  return Picture(pixels, 0, 0, pixels.Width(), pixels.Height());
}

std::string Rows(std::initializer_list<const char*> rows) {
  std::string text;
  for (const char* row : rows) {
    text += row;
    text += '\n';
  }
  return text;
}

namespace {
std::string P(int32_t x, int32_t y) { return std::to_string(x) + "," + std::to_string(y); }
std::string Char(char16_t c) {
  if (c >= 32 && c < 127) return std::string(1, static_cast<char>(c));
  return "{" + std::to_string(c) + "}";
}
}  // namespace

void RecordingCanvas::ShowPanel(int32_t id) { operations.push_back("ShowPanel " + std::to_string(id)); }
void RecordingCanvas::TintRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t kind) {
  operations.push_back("TintRect " + P(x, y) + " " + P(width, height) + " " + std::to_string(kind));
}
void RecordingCanvas::PlaceCaret(const Box& box) {
  operations.push_back("PlaceCaret " + P(box.x, box.y) + " " + P(box.width, box.height));
}
void RecordingCanvas::SetPixel(int32_t x, int32_t y, Colour colour) {
  // Black is left out of the text, so a line without a third part means black; another colour
  // follows in decimal.
  operations.push_back("SetPixel " + P(x, y) + (colour == kBlack ? "" : " " + std::to_string(colour)));
}
void RecordingCanvas::MoveTo(int32_t x, int32_t y) { operations.push_back("MoveTo " + P(x, y)); }
void RecordingCanvas::LineTo(int32_t x, int32_t y) { operations.push_back("LineTo " + P(x, y)); }
void RecordingCanvas::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  operations.push_back("Line " + P(x1, y1) + " " + P(x2, y2));
}
void RecordingCanvas::FrameRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  operations.push_back("FrameRect " + P(x1, y1) + " " + P(x2, y2));
}
void RecordingCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  operations.push_back("Ellipse " + P(left, top) + " " + P(right, bottom));
}
void RecordingCanvas::Polyline(const Point* points, int32_t count) {
  std::string text = "Polyline";
  // The points are turned into text during the call, so the caller's array may go away afterwards.
  // A count of 0 records the bare word.
  for (int32_t i = 0; i < count; ++i) text += " " + P(points[i].x, points[i].y);
  operations.push_back(text);
}
void RecordingCanvas::TextChar(int32_t x, int32_t y, int32_t size, char16_t character) {
  operations.push_back("TextChar " + P(x, y) + " " + std::to_string(size) + " " + Char(character));
}
void RecordingCanvas::BoldTextChar(int32_t x, int32_t y, int32_t size, char16_t character) {
  operations.push_back("BoldTextChar " + P(x, y) + " " + std::to_string(size) + " " + Char(character));
}
std::string RecordingCanvas::Joined() const {
  std::string text;
  for (const std::string& op : operations) text += op + "\n";
  return text;
}

std::string CompareWithGolden(const PixelBuffer& pixels, const std::string& name) {
  const std::string path = std::string(VELLUMITE_TEST_DATA) + "/paint/" + name + ".png";
  const char* regenerate = std::getenv("VELLUMITE_REGENERATE_GOLDEN");
  // The null test must come first, because a std::string cannot be built from a null pointer.
  // Values other than exactly "1" leave the comparison on.
  if (regenerate != nullptr && std::string(regenerate) == "1") {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WritePng(path, pixels);
    return "";
  }
  if (!std::filesystem::exists(path))
    return "no golden image " + path + " (run with VELLUMITE_REGENERATE_GOLDEN=1 to make it)";
  const PixelBuffer golden = ReadPng(path);
  // Sizes are settled first, so the loops below stay inside both images.
  if (golden.Width() != pixels.Width() || golden.Height() != pixels.Height()) {
    std::ostringstream out;
    out << name << ": size " << pixels.Width() << "x" << pixels.Height() << ", golden " << golden.Width()
        << "x" << golden.Height();
    return out.str();
  }
  // Rows are the outer loop, so the difference reported is the topmost one, and the leftmost in
  // its row.
  for (int32_t y = 0; y < pixels.Height(); ++y)
    for (int32_t x = 0; x < pixels.Width(); ++x)
      if (pixels.Get(x, y) != golden.Get(x, y)) {
        std::ostringstream out;
        // std::hex comes after the coordinates and stays set on the stream: the position reads in
        // decimal, both colours in hex.
        out << name << ": first difference at (" << x << ", " << y << "): " << std::hex << pixels.Get(x, y)
            << ", golden " << golden.Get(x, y);
        return out.str();
      }
  return "";
}

}  // namespace vellumite::test
