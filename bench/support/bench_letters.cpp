/*
 * Builds the text and installs the font that the benchmarks share. BenchLetterCodes spreads
 * formulas from BenchFormula's cycle of three over lines of plain text, and converts the finished
 * notation in a single Codes call at the end.
 */
#include "bench/support/bench_letters.h"

#include "platform/freetype/freetype_font_source.h"
#include "render/metrics.h"
#include "tests/support/notation.h"

namespace vellumite {

const char* BenchFormula(int kind) {
  switch (kind % 3) {
    case 0:
      return "$(f(x) = F(a + b|R(?|x^(2) + 1)) + c)";
    case 1:
      return "$(B[()]({60177}S(n|k=1)k) = F(n(n+1)|2))";
    default:
      return "$(A = M[[\\]](a,b;c,d) {60138} D(:hat|xy|))";
  }
}

std::u16string BenchLetterCodes(int lines, int formulas) {
  std::string letter;
  // 40 lines with 20 formulas give 2, so each even line carries one; with no formulas the division
  // is skipped. An uneven split such as 10 lines and 3 formulas gives 3, and the `placed` check
  // below stops the fourth match.
  const int every = formulas > 0 ? lines / formulas : lines + 1;
  int placed = 0;
  for (int line = 0; line < lines; ++line) {
    letter += "The quick brown fox jumps over the lazy dog while the letter goes on, ";
    if (placed < formulas && line % every == 0) letter += std::string(BenchFormula(placed++)) + " and so on.";
    letter += "\n";
  }
  return Codes(letter);
}

FontSource& UseRealFont() {
  // Statics are destroyed in reverse order, so the scoped installation ends before the font it
  // refers to.
  static FreeTypeFontSource font;
  static ScopedFontSource scoped(font);
  return font;
}

}  // namespace vellumite
