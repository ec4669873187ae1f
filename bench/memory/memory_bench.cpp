// Peak heap memory of the loader and of vellumite-convert's three outputs,
// per byte of input: plain text (a long mail body) and a stored letter full
// of formulas; for the picture also a long letter of 16,000 lines and one of
// 26,000 one-character lines, the tallest pictures for their size. Every allocation of the process is
// counted; the counter "peak_per_byte" is the most held at once during one conversion, above what was held
// before it, divided by the input's size in bytes.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "bench/support/bench_letters.h"
#include "document/edit/clipboard_exchange.h"
#include "document/model/code_string.h"
#include "export/letter_files.h"
#include "export/letter_image.h"
#include "export/tex_output.h"

namespace {

std::atomic<size_t> held{0};
std::atomic<size_t> peak{0};

void* Take(size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  const size_t now = held.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
  size_t seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  return p;
}

void Give(void* p) {
  if (!p) return;
  held.fetch_sub(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

void* operator new(size_t size) { return Take(size); }
void* operator new[](size_t size) { return Take(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return Take(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return Take(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, size_t) noexcept { Give(p); }
void operator delete[](void* p, size_t) noexcept { Give(p); }

namespace vellumite {
namespace {

// `lines` lines of `line` (its line break included), up to about `bytes`.
std::string Lines(std::string_view line, size_t bytes) {
  std::string text;
  while (text.size() + line.size() <= bytes) text += line;
  return text;
}

// About a megabyte of mail text in lines of 70 characters.
std::string MailText() {
  return Lines("The estimate below holds for every n, as we saw; the constant is safe.\n", (1u << 20) + 70);
}

// 992,000 bytes in 16,000 lines of 61 characters.
std::string LongLetter() {
  return Lines("The estimate below holds for every n as we saw; the constant.\n", 992'000);
}

// 52,000 bytes: 26,000 lines of one character each.
std::string OneCharacterLines() { return Lines("x\n", 52'000); }

// A stored letter's units, with formulas (the benchmarks' long letter,
// repeated to about a megabyte).
std::u16string FormulaUnits() {
  const std::u16string letter = BenchLetterCodes(kBenchLong);
  std::u16string codes;
  while (codes.size() * 2 < (1u << 20)) codes += letter;
  return StoredLetterUnits(codes);
}

enum class Path { Load, Fp, Tex, Png };
enum class Input { MailText, Formulas, LongLetter, OneCharacterLines };

// One conversion from the input as the converter reads it; the picture is
// encoded as the converter writes it, the bytes counted and dropped.
void ConvertOnce(Path path, const std::string& bytes, const std::u16string& units) {
  const std::u16string codes = units.empty() ? TextFileCodes(bytes) : ParseStoredLetter(units);
  switch (path) {
    case Path::Load: {
      Document doc;
      LoadCodeString(doc, codes);
      benchmark::DoNotOptimize(doc.lines.data());
      break;
    }
    case Path::Fp: {
      Document doc;
      LoadCodeString(doc, codes);
      benchmark::DoNotOptimize(StoredLetterUnits(CodeString(doc)).data());
      break;
    }
    case Path::Tex: {
      Document doc;
      LoadCodeString(doc, codes);
      benchmark::DoNotOptimize(LetterTeXDocument(doc));
      break;
    }
    case Path::Png: {
      EditContext context = LetterContext(codes, 600);
      size_t written = 0;
      WriteLetterPng(context, LetterImageOptions{}, 1,
                     [&written](std::string_view piece) { written += piece.size(); });
      benchmark::DoNotOptimize(written);
      break;
    }
  }
}

void BM_PeakPerInputByte(benchmark::State& state, Path path, Input input) {
  UseRealFont();
  const std::string bytes = input == Input::MailText            ? MailText()
                            : input == Input::LongLetter        ? LongLetter()
                            : input == Input::OneCharacterLines ? OneCharacterLines()
                                                                : std::string();
  const std::u16string units = input == Input::Formulas ? FormulaUnits() : std::u16string();
  const size_t inputBytes = units.empty() ? bytes.size() : units.size() * 2;
  size_t most = 0;
  for (auto _ : state) {
    const size_t before = held.load();
    peak.store(before);
    ConvertOnce(path, bytes, units);
    most = std::max(most, peak.load() - before);
  }
  state.counters["input_MB"] = static_cast<double>(inputBytes) / (1 << 20);
  state.counters["peak_MB"] = static_cast<double>(most) / (1 << 20);
  state.counters["peak_per_byte"] = static_cast<double>(most) / static_cast<double>(inputBytes);
}

BENCHMARK_CAPTURE(BM_PeakPerInputByte, LoadText, Path::Load, Input::MailText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakPerInputByte, LoadFormulas, Path::Load, Input::Formulas)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakPerInputByte, FpText, Path::Fp, Input::MailText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakPerInputByte, FpFormulas, Path::Fp, Input::Formulas)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakPerInputByte, TexText, Path::Tex, Input::MailText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakPerInputByte, TexFormulas, Path::Tex, Input::Formulas)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakPerInputByte, PngText, Path::Png, Input::MailText)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakPerInputByte, PngFormulas, Path::Png, Input::Formulas)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakPerInputByte, PngLongLetter, Path::Png, Input::LongLetter)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakPerInputByte, PngOneCharacterLines, Path::Png, Input::OneCharacterLines)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace vellumite
BENCHMARK_MAIN();
