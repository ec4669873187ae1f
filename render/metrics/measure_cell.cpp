#include <algorithm>
#include <limits>

#include "render/glyphs/symbol_designs.h"
#include "render/metrics.h"

namespace vellumite {
namespace {

int16_t Clamp16(int32_t value) {
  return static_cast<int16_t>(
      std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// Width of a symbol glyph, or -1 when no rule gives one.
int32_t SymbolWidth(CellCode code, int32_t size) {
  if (IsDoubleStruck(code)) {
    // The bold letter with its side bearing at the size classes.
    const int32_t table = SymbolWidthTable(code, size);
    return table >= 0 ? table : BoldCharWidth(size, DoubleStruckLetter(code));
  }
  switch (code) {
    // The big operators are a column wider than their strokes' reach on the
    // left, so they stand clear of what comes before them; the multiple
    // contour integrals also on the right.
    case 60173:  // integral
    case 60174:  // contour integral
      return 6 + 1;
    case 60175:  // double contour integral
      return ContourIntegralInkWidth(2) + 2;
    case 60176:  // triple contour integral
      return ContourIntegralInkWidth(3) + 2;
    case 60177:  // sum
      return (size % 2 == 0 ? size / 2 + 4 : size / 2 + 5) + 1;
    case 60178:  // product
    case 60179:  // coproduct
      return size / 3 + 4 + 1;
    default:
      return SymbolWidthTable(code, size);
  }
}

}  // namespace

int32_t DelimiterWidth(CellCode code, int32_t size) {
  switch (code) {
    case DelimLeftBrace:
    case DelimRightBrace:
      return size < 18 ? 5 : 7;
    case DelimLeftAngle:
    case DelimRightAngle:
      return size < 25 ? size / 4 + 2 : size / 6 + 3;
    case DelimLeftParen:
    case DelimRightParen: {
      // The smallest n of at least 1 with n(n+1)/2 >= size/2; 64-bit so that
      // any stretched size is safe.
      const int64_t half = size / 2;
      int64_t n = 1;
      while (n * (n + 1) / 2 < half) ++n;
      return static_cast<int32_t>(2 + n);
    }
    case DelimBar:
    case DelimEmpty:
      return 3;
    case DelimSlash:
    case DelimBackslash:
      // Slanted the more the taller, so a tall slash never reads as a bar.
      return std::max(5, size / 3);
    default:
      return 5;
  }
}

void MeasureCell(Cell& cell, CellCode code, int32_t size) {
  // The formula space a layout set after the cell is not part of its measure.
  ClearFormulaSpace(cell);
  cell.size = Clamp16(size);
  cell.axis = Clamp16(size / 2);
  cell.code = code;
  cell.x = 0;
  cell.y = 0;
  if (code == Placeholder) {
    cell.height = size;
    cell.width = NormalCharWidth(size, u'C');
  } else if (code <= kLastOrdinary) {
    if (code == kTriangle) cell.x = 1;
    cell.height = size;
    cell.width = NormalCharWidth(size, code);
    if (size == 12 && (code == kAngstrom || code == kPartial || code == kNotEqual)) ++cell.width;
  } else if (code == LineEnd) {
    cell.width = 1;
    cell.height = 16;
  } else if (code == RadicalSign) {
    cell.width = 10;
    cell.height = 3;
  } else if (IsDelimiter(code)) {
    cell.height = size;
    cell.width = DelimiterWidth(code, size);
  } else if (code >= kFirstSymbolGlyph && code <= 60300) {
    cell.height = size;
    const int32_t width = SymbolWidth(code, size);
    if (width >= 0) cell.width = width;
  } else if (IsAccent(code)) {
    // Only the accent codes have ink; the inkless decoration markers keep
    // their values.
    cell.width = 10;
    cell.height = (code == AccentLineOver || code == AccentLineUnder) ? 1 : 5;
  }
}

int32_t TopLevelOffsetX(CellCode code) { return code == kTriangle ? 1 : 0; }

}  // namespace vellumite
