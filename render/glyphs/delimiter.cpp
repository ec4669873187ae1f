#include <algorithm>

#include "render/glyphs/glyphs.h"
#include "render/glyphs/stroke_design.h"

namespace vellumite {
namespace {

// Work rows of a delimiter: strokes run from T to B (exclusive), M is the middle.
struct Rows {
  int32_t t, b, m;
  explicit Rows(const GlyphFrame& g) : t(g.y + 1), b(g.y + g.h), m(g.y + g.h / 2) {}
};

void Vertical(Canvas& canvas, int32_t x, const Rows& rows) { canvas.Line(x, rows.t, x, rows.b); }

// A square bracket, floor or ceiling: the stroke at X + 1 (left) or R - 1
// (right) and the horizontal bars from it to the inner side.
void SquareShape(Canvas& canvas, const GlyphFrame& g, bool left, bool top, bool bottom) {
  const Rows rows(g);
  const int32_t stroke = left ? g.x + 1 : g.r - 1;
  Vertical(canvas, stroke, rows);
  const int32_t from = left ? stroke : g.x;
  const int32_t to = left ? g.r + 1 : stroke + 1;
  if (top) canvas.Line(from, rows.t, to, rows.t);
  if (bottom) canvas.Line(from, rows.b - 1, to, rows.b - 1);
}

// A staircase arc: run k in the column k in from the open side, covering
// rows T + k(k-1)/2 .. T + k(k+1)/2 - 1, while it ends above M; the bottom
// mirrors the top, and a straight stroke one column further in joins them.
// The runs are drawn from the top end to the bottom end.
void Parenthesis(Canvas& canvas, const GlyphFrame& g, bool left) {
  const Rows rows(g);
  const int32_t mirror = rows.t + rows.b - 1;  // row r mirrors to mirror - r
  auto column = [&](int32_t k) { return left ? g.r - k : g.x + k; };
  int32_t k = 1;
  for (; rows.t + k * (k + 1) / 2 - 1 < rows.m; ++k) {
    const int32_t first = rows.t + k * (k - 1) / 2;
    const int32_t last = rows.t + k * (k + 1) / 2 - 1;
    DrawRun(canvas, {column(k), first}, {column(k), last});
  }
  const int32_t runs = k - 1;
  const int32_t straightTop = rows.t + (k - 1) * k / 2;
  const int32_t straightEnd = mirror - straightTop + 1;
  if (straightEnd > straightTop) canvas.Line(column(k), straightTop, column(k), straightEnd);
  for (k = runs; k >= 1; --k) {
    const int32_t first = rows.t + k * (k - 1) / 2;
    const int32_t last = rows.t + k * (k + 1) / 2 - 1;
    DrawRun(canvas, {column(k), mirror - last}, {column(k), mirror - first});
  }
}

// A curly brace: upper and lower strokes joined by a point at M reaching
// the outer side, hooks at T and B toward the inner side. Above height 17
// it is one pixel wider, with a longer point and hooks. Drawn as two
// strokes, each from a hook's tip along its half and out along the point.
void Brace(Canvas& canvas, const GlyphFrame& g, bool left) {
  const Rows rows(g);
  const bool wide = g.h > 17;
  const int32_t in = wide ? 3 : 2;    // stroke column, from the outer side
  const int32_t hook = wide ? 2 : 1;  // hook length
  const int32_t outer = left ? g.x : g.r;
  const int32_t dir = left ? 1 : -1;  // toward the inner side
  const int32_t stroke = outer + dir * in;
  const Point point{stroke - dir, rows.m}, tip{outer, rows.m};
  DrawRun(canvas, {stroke + dir * hook, rows.t}, {stroke + dir, rows.t});
  canvas.Line(stroke, rows.t + 1, stroke, rows.m);
  DrawRun(canvas, point, tip);
  DrawRun(canvas, {stroke + dir * hook, rows.b - 1}, {stroke + dir, rows.b - 1});
  if (rows.b - 2 >= rows.m + 1)
    DrawRun(canvas, {stroke, rows.b - 2}, {stroke, rows.m + 1});
  else
    canvas.Line(stroke, rows.m + 1, stroke, rows.b - 1);
  DrawRun(canvas, point, tip);  // again, the end of the lower stroke
}

// An angle bracket: one pixel per row from the point at M on the outer
// side to the inner side at T and at B - 1, one column inward every 2 rows
// (every 3 from height 25).
void Angle(Canvas& canvas, const GlyphFrame& g, bool left) {
  const Rows rows(g);
  const int32_t step = g.h >= 25 ? 3 : 2;
  for (int32_t row = rows.t; row < rows.b; ++row) {
    const int32_t offset = (row < rows.m ? rows.m - row : row - rows.m) / step;
    canvas.SetPixel(left ? g.x + offset : g.r - offset, row, kBlack);
  }
}

// Arrowheads of the single arrow delimiters: a filled three-row head
// around the shaft at X + 2; `end` is the pointing row, `toward` +1 when the
// head opens downward.
// Its outline is drawn around from the point (the shaft fills the inside),
// so that at a zoom it is one closed triangle.
void ArrowHead(Canvas& canvas, const GlyphFrame& g, int32_t end, int32_t toward) {
  const int32_t c = g.x + 2;
  canvas.SetPixel(c, end, kBlack);
  canvas.SetPixel(c - 1, end + toward, kBlack);
  for (int32_t col = c - 2; col <= c + 2; ++col) canvas.SetPixel(col, end + 2 * toward, kBlack);
  canvas.SetPixel(c + 1, end + toward, kBlack);
}

// Single up, down and up-down arrows.
void Arrow(Canvas& canvas, const GlyphFrame& g, bool up, bool down) {
  const Rows rows(g);
  if (g.h > 12) {
    Vertical(canvas, g.x + 2, rows);
    if (up) ArrowHead(canvas, g, rows.t, 1);
    if (down) ArrowHead(canvas, g, rows.b - 1, -1);
  } else {
    // Too short for a head: a bar across the shaft one row inside the end.
    Vertical(canvas, g.x + 1, rows);
    if (up) canvas.Line(g.x, rows.t + 1, g.x + 3, rows.t + 1);
    if (down) canvas.Line(g.x, rows.b - 2, g.x + 3, rows.b - 2);
  }
}

// Double arrows: shafts at X + 1 and X + 3 under a head that spans the
// width, one row deeper above height 14.
void DoubleArrow(Canvas& canvas, const GlyphFrame& g, bool up, bool down) {
  const Rows rows(g);
  const bool large = g.h > 14;
  // The head from one outer end over the point to the other, through the
  // shafts' ends, so that at a zoom it is one stroke.
  const int32_t first = up ? rows.t + 1 : rows.t;
  const int32_t end = down ? rows.b - 1 : rows.b;
  const bool shafts = first < end;  // they reach the row under each head
  auto head = [&](int32_t point, int32_t toward) {
    if (large) canvas.SetPixel(g.x, point + 3 * toward, kBlack);
    canvas.SetPixel(g.x, point + 2 * toward, kBlack);
    if (shafts) canvas.SetPixel(g.x + 1, point + toward, kBlack);
    canvas.SetPixel(g.x + 2, point, kBlack);
    if (shafts) canvas.SetPixel(g.x + 3, point + toward, kBlack);
    canvas.SetPixel(g.x + 4, point + 2 * toward, kBlack);
    if (large) canvas.SetPixel(g.x + 4, point + 3 * toward, kBlack);
    if (large) canvas.SetPixel(g.x + 2, point + toward, kBlack);
  };
  canvas.Line(g.x + 1, first, g.x + 1, end);
  canvas.Line(g.x + 3, first, g.x + 3, end);
  if (up) head(rows.t, 1);
  if (down) head(rows.b - 1, -1);
}

// The empty delimiter: a dashed guide at X + 1, two rows on and two off.
void EmptyDelimiter(Canvas& canvas, const GlyphFrame& g) {
  const Rows rows(g);
  static constexpr int32_t kStart[4] = {1, 1, 2, 0};  // by H modulo 4, from T
  const int32_t start = rows.t + kStart[((g.h % 4) + 4) % 4];
  for (int32_t row = start; row < rows.b; ++row)
    if ((row - start) % 4 < 2) canvas.SetPixel(g.x + 1, row, kBlack);
}

}  // namespace

void PaintDelimiter(Canvas& canvas, const Cell& cell, int32_t dx, int32_t dy) {
  const GlyphFrame g(cell, dx, dy);
  if (g.h <= 0) return;
  const Rows rows(g);
  switch (cell.code) {
    case DelimLeftBrace:
    case DelimRightBrace:
      Brace(canvas, g, cell.code == DelimLeftBrace);
      break;
    case DelimLeftAngle:
    case DelimRightAngle:
      Angle(canvas, g, cell.code == DelimLeftAngle);
      break;
    case DelimLeftFloor:
    case DelimRightFloor:
      SquareShape(canvas, g, cell.code == DelimLeftFloor, false, true);
      break;
    case DelimLeftCeiling:
    case DelimRightCeiling:
      SquareShape(canvas, g, cell.code == DelimLeftCeiling, true, false);
      break;
    case DelimLeftSquare:
    case DelimRightSquare:
      SquareShape(canvas, g, cell.code == DelimLeftSquare, true, true);
      break;
    case DelimBackslash:  // drawn both ways so that both ends are inked
      canvas.Line(g.x, rows.t, g.r, rows.b - 1);
      canvas.Line(g.r, rows.b - 1, g.x, rows.t);
      break;
    case DelimSlash:
      canvas.Line(g.x, rows.b - 1, g.r, rows.t);
      canvas.Line(g.r, rows.t, g.x, rows.b - 1);
      break;
    case DelimLeftParen:
    case DelimRightParen:
      Parenthesis(canvas, g, cell.code == DelimLeftParen);
      break;
    case DelimBar:
      Vertical(canvas, g.x + 1, rows);
      break;
    case DelimDoubleBar:
      Vertical(canvas, g.x + 1, rows);
      Vertical(canvas, g.r - 1, rows);
      break;
    case DelimUpArrow:
      Arrow(canvas, g, true, false);
      break;
    case DelimDownArrow:
      Arrow(canvas, g, false, true);
      break;
    case DelimUpDownArrow:
      Arrow(canvas, g, true, true);
      break;
    case DelimDoubleUpArrow:
      DoubleArrow(canvas, g, true, false);
      break;
    case DelimDoubleDownArrow:
      DoubleArrow(canvas, g, false, true);
      break;
    case DelimDoubleUpDownArrow:
      DoubleArrow(canvas, g, true, true);
      break;
    case DelimEmpty:
      EmptyDelimiter(canvas, g);
      break;
    default:
      break;
  }
}

}  // namespace vellumite
