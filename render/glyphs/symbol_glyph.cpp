#include "render/glyphs/glyphs.h"
#include "render/glyphs/stroke_design.h"
#include "render/glyphs/symbol_designs.h"
#include "render/metrics.h"

namespace vellumite {
namespace {

void IntegralSign(Canvas& canvas, int32_t x, int32_t y, int32_t s) {
  const Point points[] = {{x, y + s},     {x + 1, y + s}, {x + 2, y + s - 1},
                          {x + 2, y + 2}, {x + 3, y + 1}, {x + 5, y + 1}};
  canvas.Polyline(points, 6);
}

// Integrals with k = 1, 2 or 3 signs and a contour across the middle. One
// sign has a small ring on its stem; two and three signs stand 4 columns
// apart inside one oval with round ends, drawn first so the stems cross it
// (straight bars across two or three stems would read as "#" or a grid).
void ContourIntegral(Canvas& canvas, const GlyphFrame& g, int32_t k) {
  const int32_t m = g.y + g.s / 2;
  if (k == 1) {
    // The ring is drawn around, side after side.
    IntegralSign(canvas, g.x, g.y, g.s);
    if (g.s < 14) {
      DrawRun(canvas, {g.x + 1, m - 1}, {g.x + 3, m - 1});
      canvas.SetPixel(g.x + 4, m, kBlack);
      DrawRun(canvas, {g.x + 3, m + 1}, {g.x + 1, m + 1});
      canvas.SetPixel(g.x, m, kBlack);
    } else {
      DrawRun(canvas, {g.x + 1, m - 2}, {g.x + 3, m - 2});
      DrawRun(canvas, {g.x + 4, m - 1}, {g.x + 4, m + 1});
      DrawRun(canvas, {g.x + 3, m + 2}, {g.x + 1, m + 2});
      DrawRun(canvas, {g.x, m + 1}, {g.x, m - 1});
    }
    return;
  }
  const int32_t half = g.s < 14 ? 3 : 4;  // the oval's half height
  canvas.Ellipse(g.x, m - half, g.x + ContourIntegralInkWidth(k), m + half + 1);
  for (int32_t i = 0; i < k; ++i) IntegralSign(canvas, g.x + kContourSignStep * i, g.y, g.s);
}

void Sum(Canvas& canvas, const GlyphFrame& g) {
  const int32_t e = g.s % 2 == 0 ? 1 : 0;
  const int32_t D = g.s - e;  // the largest odd number not above s
  const int32_t d = g.x + g.s / 2 + 1 + (1 - e);
  const Point points[] = {{d + 1, g.y + 2}, {d, g.y + 1}, {g.x, g.y + 1},      {g.x + D / 2, g.y + D / 2 + 1},
                          {g.x, g.y + D},   {d, g.y + D}, {d + 2, g.y + D - 2}};
  canvas.Polyline(points, 7);
}

// The product; the coproduct is the same turned upside down.
void Product(Canvas& canvas, const GlyphFrame& g, bool upsideDown) {
  const int32_t q = g.x + g.s / 3 + 1;
  const int32_t top = g.y + 2;
  const int32_t bottom = g.y + g.s - 2;
  const int32_t bar = upsideDown ? bottom : top;
  const int32_t feet = upsideDown ? top : bottom;
  canvas.Line(g.x, bar, q + 2, bar);
  canvas.Line(g.x + 1, top, g.x + 1, bottom);
  canvas.Line(q, top, q, bottom);
  canvas.Line(g.x, feet, g.x + 3, feet);
  canvas.Line(g.x + g.s / 3, feet, q + 2, feet);
}

void BigOperator(Canvas& canvas, const GlyphFrame& g, CellCode code) {
  switch (code) {
    case 60173:
      IntegralSign(canvas, g.x, g.y, g.s);
      break;
    case 60174:
    case 60175:
    case 60176:
      ContourIntegral(canvas, g, code - 60173);
      break;
    case 60177:
      Sum(canvas, g);
      break;
    case 60178:
      Product(canvas, g, false);
      break;
    case 60179:
      Product(canvas, g, true);
      break;
    default:
      break;
  }
}

}  // namespace

void PaintSymbolGlyph(Canvas& canvas, const Cell& cell, int32_t dx, int32_t dy) {
  const GlyphFrame g(cell, dx, dy);
  const CellCode code = cell.code;
  if (IsDoubleStruck(code)) {
    const int32_t left = SymbolSideBearing(code, g.s, BoldCharWidth(g.s, DoubleStruckLetter(code))).left;
    canvas.BoldTextChar(g.x + left, g.s == 12 ? g.y - 1 : g.y, g.s, DoubleStruckLetter(code));
    return;
  }
  if (code >= 60173 && code <= 60179) {
    GlyphFrame shifted = g;
    shifted.x += 1;  // the column of side bearing its width holds
    BigOperator(canvas, shifted, code);
    return;
  }
  const char* design = FindSymbolDesign(code, g.s);
  if (design == nullptr) return;  // no design at this size, or a code without one
  const int32_t originY = g.s == 16 ? g.y : g.s == 14 ? g.y - 1 : g.y - 2;
  // The side bearing of the width table: the table's own width is what the
  // cell holds without it.
  const int32_t left = SymbolSideBearing(code, g.s, SymbolDesignWidth(code, g.s)).left;
  DrawDesign(canvas, design, g.x + left, originY, g.s);
}

}  // namespace vellumite
