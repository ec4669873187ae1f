/*
 * Reads a design string from left to right and turns it into canvas calls as it goes. Run holds
 * the current command, which bare points reuse, and takes characters and points from a
 * DesignReader, whose position only moves forward. Checking a design takes the same path with a
 * null canvas, so it accepts the syntax that drawing does.
 */
#include "render/glyphs/stroke_design.h"

#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

namespace vellumite {
namespace {

class DesignReader {
 public:
  explicit DesignReader(std::string_view text) : text_(text) {}

  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }
  bool AtEnd() {
    SkipBlanks();
    return pos_ >= text_.size();
  }
  bool AtCommand() {
    SkipBlanks();
    return pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_]));
  }
  // Checks no bounds: call it only after AtCommand has returned true.
  char Command() { return text_[pos_++]; }
  char Character() {
    SkipBlanks();
    if (pos_ >= text_.size()) Fail();
    return text_[pos_++];
  }
  int32_t Number() {
    SkipBlanks();
    bool negative = false;
    if (pos_ < text_.size() && text_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    if (pos_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[pos_]))) Fail();
    int32_t value = 0;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
      value = value * 10 + (text_[pos_++] - '0');
    return negative ? -value : value;
  }
  // The comma must follow x directly, while blanks may precede y: "3, 4" reads and "3 ,4" fails.
  Point ReadPoint() {
    const int32_t x = Number();
    if (pos_ >= text_.size() || text_[pos_] != ',') Fail();
    ++pos_;
    return {x, Number()};
  }
  [[noreturn]] void Fail() const {
    throw std::invalid_argument("bad glyph design at " + std::to_string(pos_) + ": " + std::string(text_));
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// Walks the design; `draw` false only checks it.
void Run(Canvas* canvas, std::string_view design, int32_t ox, int32_t oy, int32_t size) {
  DesignReader in(design);
  char command = 0;
  std::vector<Point> polyline;
  // Points of an o command gather until the next command letter or the end, so that they reach the
  // canvas as one polyline.
  auto flushPolyline = [&] {
    if (canvas != nullptr && !polyline.empty())
      canvas->Polyline(polyline.data(), static_cast<int32_t>(polyline.size()));
    polyline.clear();
  };
  while (!in.AtEnd()) {
    if (in.AtCommand()) {
      flushPolyline();
      command = in.Command();
      if (command == 't') {
        const char character = in.Character();
        const Point at = in.ReadPoint();
        if (canvas != nullptr) canvas->TextChar(ox + at.x, oy + at.y, size, static_cast<char16_t>(character));
        // A bare point after a character has no command to continue and fails; each character
        // needs its own t.
        command = 0;
        continue;
      }
    }
    switch (command) {
      case 'M': {
        const Point p = in.ReadPoint();
        if (canvas != nullptr) canvas->MoveTo(ox + p.x, oy + p.y);
        command = 'L';  // bare points after a move draw from it
        break;
      }
      case 'L': {
        const Point p = in.ReadPoint();
        if (canvas != nullptr) canvas->LineTo(ox + p.x, oy + p.y);
        break;
      }
      // Both points are read before drawing, so an odd count of points fails.
      case 'l': {
        const Point a = in.ReadPoint();
        const Point b = in.ReadPoint();
        if (canvas != nullptr) canvas->Line(ox + a.x, oy + a.y, ox + b.x, oy + b.y);
        break;
      }
      case 'p': {
        const Point p = in.ReadPoint();
        if (canvas != nullptr) canvas->SetPixel(ox + p.x, oy + p.y, kBlack);
        break;
      }
      case 'o': {
        const Point p = in.ReadPoint();
        polyline.push_back({ox + p.x, oy + p.y});
        break;
      }
      default:
        in.Fail();
    }
  }
  flushPolyline();
}

}  // namespace

// Strokes are issued while the text is read, so a design that fails halfway has already drawn some
// of its strokes.
void DrawDesign(Canvas& canvas, std::string_view design, int32_t originX, int32_t originY, int32_t size) {
  Run(&canvas, design, originX, originY, size);
}

void DrawRun(Canvas& canvas, Point from, Point to) {
  const int32_t sx = to.x > from.x ? 1 : to.x < from.x ? -1 : 0;
  // Line leaves its end point blank, so the end is pushed one pixel on: (2,5) to (2,3) becomes a
  // line to (2,2), inking rows 5, 4 and 3. When from equals to, stepping one row down still inks
  // the single pixel.
  const int32_t sy = to.y > from.y ? 1 : to.y < from.y ? -1 : (sx == 0 ? 1 : 0);
  canvas.Line(from.x, from.y, to.x + sx, to.y + sy);
}

bool DesignParses(std::string_view design) {
  try {
    Run(nullptr, design, 0, 0, 16);
    return true;
  } catch (const std::invalid_argument&) {
    return false;
  }
}

}  // namespace vellumite
