#pragma once
// The letters the benchmarks measure: lines of about 70 characters of plain
// text, some of them ending with a formula of a few structures, laid out
// with the real font.

#include <string>

#include "platform/api/font_source.h"

namespace vellumite {

struct BenchShape {
  int lines;
  int formulas;
};
// One page with 20 formulas, and a long letter of 2,000 lines with 500.
inline constexpr BenchShape kBenchPage{40, 20};
inline constexpr BenchShape kBenchLong{2000, 500};

// Formula `kind` (taken modulo 3): a fraction over a root with a
// superscript; brackets around a sum with indices beside a fraction; a 2 x 2
// matrix with a symbol and an accented pair.
const char* BenchFormula(int kind);

// The letter's code string: `lines` lines, `formulas` of them, spread evenly,
// ending with a formula.
std::u16string BenchLetterCodes(int lines, int formulas);
inline std::u16string BenchLetterCodes(BenchShape shape) {
  return BenchLetterCodes(shape.lines, shape.formulas);
}

// Installs the FreeType font source for the rest of the run and answers it.
FontSource& UseRealFont();

}  // namespace vellumite
