// Layout and wrapping of whole letters, and the work of one keystroke, with
// the real font.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/bench_letters.h"
#include "document/model/code_string.h"
#include "document/model/primitives.h"
#include "platform/freetype/freetype_font_source.h"
#include "render/layout.h"
#include "render/metrics.h"

namespace vellumite {
namespace {

EditContext MakeLetter(BenchShape shape) {
  UseRealFont();
  EditContext ctx;
  ctx.document = std::make_unique<Document>();
  const std::u16string codes = BenchLetterCodes(shape);
  LoadCodeString(ctx.Doc(), codes);
  LayoutLines(ctx.Doc());
  ctx.viewWidth = 600;
  ctx.viewHeight = 800;
  WrapRows(ctx);
  return ctx;
}

void LayoutAndWrap(benchmark::State& state, BenchShape shape) {
  EditContext ctx = MakeLetter(shape);
  for (auto _ : state) {
    LayoutLines(ctx.Doc());
    WrapRows(ctx);
    benchmark::DoNotOptimize(ctx.totalHeight);
  }
  state.counters["rows"] = static_cast<double>(ctx.rows.size());
}

// The letter as it is opened: loaded from its codes (every cell new and
// unmeasured), laid out and wrapped. The load itself is outside the timing.
void LayoutFromCodes(benchmark::State& state, BenchShape shape) {
  EditContext ctx = MakeLetter(shape);
  const std::u16string codes = BenchLetterCodes(shape);
  for (auto _ : state) {
    state.PauseTiming();
    LoadCodeString(ctx.Doc(), codes);
    state.ResumeTiming();
    LayoutLines(ctx.Doc());
    WrapRows(ctx);
    benchmark::DoNotOptimize(ctx.totalHeight);
  }
}

void WrapOnly(benchmark::State& state, BenchShape shape) {
  EditContext ctx = MakeLetter(shape);
  for (auto _ : state) {
    WrapRows(ctx);
    benchmark::DoNotOptimize(ctx.totalHeight);
  }
}

// One keystroke: a character typed into the first formula's numerator (or
// into the text of line 0), the line relaid out, all rows wrapped again. The
// character is taken out again outside the timing.
void Keystroke(benchmark::State& state, BenchShape shape, bool inFormula, bool rewrapLineOnly) {
  EditContext ctx = MakeLetter(shape);
  Document& doc = ctx.Doc();
  int32_t column = 3;
  if (inFormula) {
    const auto& cells = doc.lines[0].cells;
    for (size_t i = 0; i < cells.size(); ++i) {
      if (cells[i].code == NumeratorOpen) {
        column = static_cast<int32_t>(i) + 1;
        break;
      }
    }
  }
  Cell typed;
  MeasureCell(typed, u'z', 16);
  for (auto _ : state) {
    InsertCell(doc, 0, column, typed);
    RelayoutAfterInsert(doc, 0, column, 1);
    if (rewrapLineOnly) {
      RewrapLines(ctx, 0, 1);
    } else {
      WrapRows(ctx);
    }
    benchmark::DoNotOptimize(ctx.totalHeight);
    state.PauseTiming();
    RemoveCell(doc, 0, column);
    LayoutLine(doc, 0);
    doc.undoList.clear();
    state.ResumeTiming();
  }
}

BENCHMARK_CAPTURE(LayoutAndWrap, Page20Formulas, kBenchPage)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LayoutAndWrap, Long2000Lines500Formulas, kBenchLong)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LayoutFromCodes, Page20Formulas, kBenchPage)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LayoutFromCodes, Long2000Lines500Formulas, kBenchLong)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WrapOnly, Page20Formulas, kBenchPage)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WrapOnly, Long2000Lines500Formulas, kBenchLong)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Keystroke, PageInFormula, kBenchPage, true, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Keystroke, PageInText, kBenchPage, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Keystroke, LongInFormula, kBenchLong, true, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Keystroke, LongInText, kBenchLong, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Keystroke, LongInFormulaRewrapLine, kBenchLong, true, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Keystroke, LongInTextRewrapLine, kBenchLong, false, true)->Unit(benchmark::kMicrosecond);

// The width tables of both weights, as start-up fills them.
void FillWidthTables(benchmark::State& state) {
  UseRealFont();
  for (auto _ : state) {
    ResetWidthCaches();
    benchmark::DoNotOptimize(NormalCharWidth(16, 1) + BoldCharWidth(16, 1));
  }
}
BENCHMARK(FillWidthTables)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellumite

BENCHMARK_MAIN();
