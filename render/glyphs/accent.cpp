#include "render/glyphs/glyphs.h"

namespace vellumite {
namespace {

// Arrowheads of the arrow accents: a filled head over rows Y..Y+4 whose tip
// is the shaft's end at column `tip`; `inward` is +1 for a head at the left.
// Its outline is drawn around from the tip (the shaft fills the inside), so
// that at a zoom it is one closed triangle.
void AccentHead(Canvas& canvas, int32_t tip, int32_t y, int32_t inward) {
  canvas.SetPixel(tip, y + 2, kBlack);
  canvas.SetPixel(tip + inward, y + 1, kBlack);
  for (int32_t row = y; row <= y + 4; ++row) canvas.SetPixel(tip + 2 * inward, row, kBlack);
  canvas.SetPixel(tip + inward, y + 3, kBlack);
}

void ArrowAccent(Canvas& canvas, const GlyphFrame& g, bool leftHead, bool rightHead) {
  canvas.Line(g.x, g.y + 2, g.x + g.w, g.y + 2);
  if (leftHead) AccentHead(canvas, g.x, g.y, 1);
  if (rightHead) AccentHead(canvas, g.r, g.y, -1);
}

// The over brace, or mirrored top to bottom the under brace: ends on row
// Y + 4, the long arms on Y + 2, the peak at C on Y (one row lower, with a
// pixel on Y, when the brace is 14 wide or less); 9 wide or less, a bar with
// turned ends and a bump.
void BraceAccent(Canvas& canvas, const GlyphFrame& g, bool under) {
  auto row = [&](int32_t offset) { return under ? g.y + 4 - offset : g.y + offset; };
  if (g.w <= 9) {
    // Too narrow for arms: a flat bar on Y + 2 with its ends turned down and
    // a bump up in the middle, so that it never looks like the wide hat.
    const int32_t left = g.x + (g.w - 1) / 2, right = g.x + g.w / 2;
    canvas.Line(g.x + 1, row(2), g.r, row(2));
    canvas.SetPixel(g.x, row(3), kBlack);
    canvas.SetPixel(g.r, row(3), kBlack);
    canvas.Line(left, row(1), right + 1, row(1));
    return;
  }
  const int32_t c = g.x + g.w / 2 - 1;
  const bool narrow = g.w <= 14;
  const int32_t peak = narrow ? 1 : 0;
  const int32_t rise = 2 - peak;
  Point points[9] = {{g.x, 4},          {g.x + 2, 2}, {c - rise, 2}, {c, peak},   {c + 1, peak},
                     {c + 1 + rise, 2}, {g.r - 2, 2}, {g.r, 4},      {g.r + 1, 5}};
  for (Point& p : points) p.y = row(p.y);
  canvas.Polyline(points, 9);
  if (narrow) canvas.SetPixel(c, row(0), kBlack);
}

// The wide hat: two strokes from its feet to the peak at (C, Y) and a pixel
// at the right foot; inset of the feet and height by band of width.
void WideHat(Canvas& canvas, const GlyphFrame& g) {
  const int32_t c = g.x + g.w / 2 - 1;
  int32_t inset = 0, height = 4;  // above 12: from the left end to the right end
  if (g.w <= 6) {
    inset = 0;
    height = 2;
  } else if (g.w <= 9) {
    inset = 1;
    height = 2;
  } else if (g.w <= 12) {
    inset = 1;
    height = 3;
  }
  const int32_t left = g.x + inset;
  const int32_t right = g.r - inset;
  canvas.Line(left, g.y + height, c, g.y);
  canvas.Line(c, g.y, right, g.y + height);
  canvas.SetPixel(right, g.y + height, kBlack);
}

// The wide tilde: a staircase wave over the rows Y + 1 (high), Y + 2
// (middle) and Y + 3 (low), from low at the left to high at the right.
void WideTilde(Canvas& canvas, const GlyphFrame& g) {
  const int32_t x = g.x;
  const int32_t high = g.y + 1, middle = g.y + 2, low = g.y + 3;
  const int32_t w = g.w;
  if (w <= 5) {
    canvas.Line(x, middle, x + 2, g.y + 4);
  } else if (w <= 7) {
    const Point points[] = {{x, low}, {x + 1, middle}, {x + 2, low}, {x + 4, high}};
    canvas.Polyline(points, 4);
  } else if (w <= 17) {
    static constexpr int32_t kFlag[5] = {0, 0, 1, 1, 1};  // by (W - 8) / 2
    static constexpr int32_t kRun[5] = {2, 3, 3, 4, 5};
    const int32_t k = kFlag[(w - 8) / 2];
    const int32_t m = kRun[(w - 8) / 2];
    const Point points[] = {{x, low},
                            {x + k, low},
                            {x + k + 1, middle},
                            {x + k + m, middle},
                            {x + k + m + 1, low},
                            {x + k + 2 * m, low},
                            {x + k + 2 * m + 1, middle},
                            {x + 2 * k + 2 * m + 2, middle}};
    canvas.Polyline(points, 8);
  } else {
    const int32_t f = w - 2;
    const int32_t r = f / 16, u = f / 8, t = f / 4;
    int32_t c = f - 2 * (t + u + r);
    if (c > 1) c -= 1;
    const int32_t x1 = x + r + u + t;
    const int32_t x2 = x1 + c + t;
    const Point points[] = {
        {x, low},         {x + r, low},     {x + r + 1, middle}, {x + r + u, middle},   {x + r + u + 1, high},
        {x1, high},       {x1 + 1, middle}, {x1 + c, middle},    {x1 + c + 1, low},     {x2, low},
        {x2 + 1, middle}, {x2 + u, middle}, {x2 + u + 1, high},  {x2 + u + r + 2, high}};
    canvas.Polyline(points, 14);
  }
}

}  // namespace

void PaintAccent(Canvas& canvas, const Cell& cell, int32_t dx, int32_t dy) {
  const GlyphFrame g(cell, dx, dy);
  switch (cell.code) {
    case AccentLineOver:
      canvas.Line(g.x, g.y + 1, g.x + g.w, g.y + 1);
      break;
    case AccentLineUnder:
      canvas.Line(g.x, g.y, g.x + g.w, g.y);
      break;
    case AccentLeftArrowOver:
    case AccentLeftArrowUnder:
      ArrowAccent(canvas, g, true, false);
      break;
    case AccentRightArrowOver:
    case AccentRightArrowUnder:
      ArrowAccent(canvas, g, false, true);
      break;
    case AccentLeftRightArrowOver:
    case AccentLeftRightArrowUnder:
      ArrowAccent(canvas, g, true, true);
      break;
    case AccentBraceOver:
      BraceAccent(canvas, g, false);
      break;
    case AccentBraceUnder:
      BraceAccent(canvas, g, true);
      break;
    case AccentWideHatOver:
      WideHat(canvas, g);
      break;
    case AccentWideTildeOver:
      WideTilde(canvas, g);
      break;
    default:
      break;  // the other decoration codes have no ink
  }
}

void PaintRadicalSign(Canvas& canvas, const Cell& cell, int32_t dx, int32_t dy) {
  const GlyphFrame g(cell, dx, dy);
  const int32_t axis = cell.axis + dy;  // the axis of the run the root stands in
  canvas.MoveTo(g.x, axis);
  canvas.LineTo(g.x + 3, axis);
  canvas.LineTo(g.x + 5, g.y + g.h);
  canvas.LineTo(g.x + g.w, g.y);
}

void PaintRule(Canvas& canvas, const Cell& cell, int32_t dx, int32_t dy) {
  const GlyphFrame g(cell, dx, dy);
  canvas.Line(g.x, g.y + 2, g.x + g.w - 1, g.y + 2);
}

}  // namespace vellumite
