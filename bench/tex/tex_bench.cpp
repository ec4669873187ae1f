// TeX export of a 1 MB letter (512 Ki code units): text, inline formulas and
// display formulas with fractions, roots, scripts, matrices and decorations;
// and that TeX read back.

#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/notation.h"
#include "tex/tex_document.h"
#include "tex/tex_export.h"
#include "tex_read/tex_reader.h"

namespace vellumite {
namespace {

std::u16string MegabyteLetter() {
  const std::u16string block = Codes(
      "Dear colleague, the estimate below holds for every n > 0, as we saw; the constant is 100% safe.\n"
      "Let $(x^(2)) be given and $(α_(i)+β) fixed, with $(F(1|n+1)) and $(R(?|x+y)) small.\n"
      "$(M[()](a,b;c,d)=D(:hat|x+y|)+S(2|k)-R(3|F(a|b)))\n"
      "$(D(|lim|n→∞) B[(|)](F(x|2)|y) {60199} {60177} {60113} {60173}_(0)^(1) {60189} {60141})\n"
      "\n");
  const size_t target = (1u << 20) / sizeof(char16_t);
  std::u16string codes;
  codes.reserve(target + block.size());
  while (codes.size() < target) codes += block;
  codes.resize(target);
  return codes;
}

void BM_ToTeXMegabyteLetter(benchmark::State& state) {
  const std::u16string codes = MegabyteLetter();
  size_t written = 0;
  for (auto _ : state) {
    std::u16string tex = ToTeX(codes);
    written = tex.size();
    benchmark::DoNotOptimize(tex.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * codes.size() * sizeof(char16_t)));
  state.counters["tex_units"] = static_cast<double>(written);
}
BENCHMARK(BM_ToTeXMegabyteLetter)->Unit(benchmark::kMillisecond);

// The same letter's TeX read back into a letter (the reader's structures,
// its repair to the grammar and the limits check): within twice the time of
// the export above.
void BM_ReadTeXMegabyteLetter(benchmark::State& state) {
  const std::u16string tex = ToTeX(MegabyteLetter());
  size_t codes = 0;
  for (auto _ : state) {
    std::u16string letter = ReadTeX(tex, TeXSource::Document);
    codes = letter.size();
    benchmark::DoNotOptimize(letter.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * tex.size() * sizeof(char16_t)));
  state.counters["codes"] = static_cast<double>(codes);
}
BENCHMARK(BM_ReadTeXMegabyteLetter)->Unit(benchmark::kMillisecond);

// A received mail of 1 MB whose text holds that TeX, read for the preview
// and the letter window with the plain-text rules each time they show it.
void BM_ReadTeXMegabyteMailText(benchmark::State& state) {
  const std::u16string text = ToTeX(MegabyteLetter());
  size_t codes = 0;
  for (auto _ : state) {
    std::u16string letter = ReadTeX(text, TeXSource::PlainText);
    codes = letter.size();
    benchmark::DoNotOptimize(letter.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * sizeof(char16_t)));
  state.counters["codes"] = static_cast<double>(codes);
}
BENCHMARK(BM_ReadTeXMegabyteMailText)->Unit(benchmark::kMillisecond);

// The whole .tex text: the preamble looks through the codes and the TeX text
// once more, here with a word of Cyrillic in every block.
void BM_TeXDocumentMegabyteLetter(benchmark::State& state) {
  std::u16string codes = MegabyteLetter();
  for (size_t at = codes.find(u"colleague"); at != std::u16string::npos; at = codes.find(u"colleague", at))
    codes.replace(at, 9, u"\u043a\u043e\u043b\u043b\u0435\u0433\u0430\u0430\u0430");
  for (auto _ : state) {
    std::u16string tex = TeXDocument(codes);
    benchmark::DoNotOptimize(tex.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * codes.size() * sizeof(char16_t)));
}
BENCHMARK(BM_TeXDocumentMegabyteLetter)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellumite

BENCHMARK_MAIN();
