// Peak heap memory of the loader and of vellumite-convert's three outputs,
// per byte of input: plain text (a long mail body) and a stored letter full
// of formulas. Every allocation of the process is counted; the counter
// "peak_per_byte" is the most held at once during one conversion, above what
// was held before it, divided by the input's size in bytes.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "bench/support/bench_letters.h"
#include "document/edit/clipboard_exchange.h"
#include "document/model/code_string.h"
#include "export/letter_files.h"
#include "export/letter_image.h"
#include "export/png_file.h"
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

// About a megabyte of mail text in lines of 70 characters.
std::string MailText() {
  std::string text;
  while (text.size() < (1u << 20))
    text += "The estimate below holds for every n, as we saw; the constant is safe.\n";
  return text;
}

// A stored letter's units, with formulas (the benchmarks' long letter,
// repeated to about a megabyte).
std::u16string FormulaUnits() {
  const std::u16string letter = BenchLetterCodes(kBenchLong);
  std::u16string codes;
  while (codes.size() * 2 < (1u << 20)) codes += letter;
  return StoredLetterUnits(codes);
}

enum class Path { Load, Fp, Tex, Png };

// One conversion from the input as the converter reads it.
void ConvertOnce(Path path, bool text, const std::string& bytes, const std::u16string& units) {
  const std::u16string codes = text ? TextFileCodes(bytes) : ParseStoredLetter(units);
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
      benchmark::DoNotOptimize(EncodePng(PaintLetterImage(context, LetterImageOptions{}), 1).data());
      break;
    }
  }
}

void BM_PeakPerInputByte(benchmark::State& state, Path path, bool text) {
  UseRealFont();
  const std::string bytes = text ? MailText() : std::string();
  const std::u16string units = text ? std::u16string() : FormulaUnits();
  const size_t inputBytes = text ? bytes.size() : units.size() * 2;
  size_t most = 0;
  for (auto _ : state) {
    const size_t before = held.load();
    peak.store(before);
    ConvertOnce(path, text, bytes, units);
    most = std::max(most, peak.load() - before);
  }
  state.counters["input_MB"] = static_cast<double>(inputBytes) / (1 << 20);
  state.counters["peak_MB"] = static_cast<double>(most) / (1 << 20);
  state.counters["peak_per_byte"] = static_cast<double>(most) / static_cast<double>(inputBytes);
}

BENCHMARK_CAPTURE(BM_PeakPerInputByte, LoadText, Path::Load, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakPerInputByte, LoadFormulas, Path::Load, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakPerInputByte, FpText, Path::Fp, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakPerInputByte, FpFormulas, Path::Fp, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakPerInputByte, TexText, Path::Tex, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakPerInputByte, TexFormulas, Path::Tex, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakPerInputByte, PngText, Path::Png, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakPerInputByte, PngFormulas, Path::Png, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace vellumite
BENCHMARK_MAIN();
