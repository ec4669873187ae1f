// One keystroke and one Backspace as the editor runs them (one action: the
// edit, its layout and the wrapping of the rows), with the real font, in a
// one-page letter with 20 formulas and in a 2,000-line letter with 500; the
// keystroke also with the paint of the letter area; a paste of many lines.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/support/bench_letters.h"
#include "document/edit/action.h"
#include "document/edit/deleting.h"
#include "document/edit/insert_codes.h"
#include "document/edit/new_letter.h"
#include "document/edit/typing.h"
#include "document/edit/undo_commands.h"
#include "platform/freetype/freetype_font_source.h"
#include "render/canvas/raster_canvas.h"
#include "render/metrics.h"
#include "render/paint/paint.h"
#include "tests/support/notation.h"

namespace vellumite {
namespace {

// The letter with the caret in line `line`: inside the first numerator of
// that line, or after its third character.
EditContext MakeLetter(BenchShape shape, int32_t line, bool inFormula, int32_t viewWidth = 600,
                       int32_t viewHeight = 800) {
  UseRealFont();
  EditContext ctx;
  ShowCodeString(ctx, BenchLetterCodes(shape), viewWidth, viewHeight);
  ctx.cursorLine = line;
  ctx.cursorColumn = 3;
  if (inFormula) {
    const auto& cells = ctx.Doc().lines[line].cells;
    for (size_t i = 0; i < cells.size(); ++i) {
      if (cells[i].code == NumeratorOpen) {
        ctx.cursorColumn = static_cast<int32_t>(i) + 2;  // after its first character
        break;
      }
    }
  }
  return ctx;
}

// The middle line of the letter that holds a formula.
int32_t MiddleLine(BenchShape shape) {
  return (shape.lines / 2) / (shape.lines / shape.formulas) * (shape.lines / shape.formulas);
}

void Keystroke(benchmark::State& state, BenchShape shape, bool inFormula) {
  EditContext ctx = MakeLetter(shape, MiddleLine(shape), inFormula);
  for (auto _ : state) {
    RunAction(ctx, [&] { TypeCode(ctx, u'z'); });
    benchmark::DoNotOptimize(ctx.totalHeight);
    state.PauseTiming();
    Undo(ctx);
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(ctx.rows.size());
}

// One keystroke end to end: the action with its layout and rows, then the
// paint of the 800 x 600 letter area scrolled to the edited line, at a zoom
// of `zoom` device pixels per letter pixel.
void KeystrokeAndPaint(benchmark::State& state, BenchShape shape, bool inFormula, int zoom) {
  EditContext ctx = MakeLetter(shape, MiddleLine(shape), inFormula, 800, 600);
  LetterView view;
  view.context = &ctx;
  view.viewWidth = 800;
  view.viewHeight = 600;
  view.zoom = zoom;
  for (const VisualRow& row : ctx.rows) {
    if (row.line == static_cast<uint32_t>(ctx.cursorLine)) {
      view.vScroll = std::max(0, std::min(row.yOffset - 300, ctx.totalHeight - 600));
      break;
    }
  }
  RasterCanvas canvas(UseRealFont(), 800, 600, zoom);
  PaintLetter(canvas, view);  // glyphs cached, as in a window already shown
  for (auto _ : state) {
    RunAction(ctx, [&] { TypeCode(ctx, u'z'); });
    PaintLetter(canvas, view);
    benchmark::DoNotOptimize(canvas.Window().Pixels().data());
    state.PauseTiming();
    Undo(ctx);
    PaintLetter(canvas, view);
    state.ResumeTiming();
  }
}

void Backspace(benchmark::State& state, BenchShape shape, bool inFormula) {
  EditContext ctx = MakeLetter(shape, MiddleLine(shape), inFormula);
  for (auto _ : state) {
    RunAction(ctx, [&] { DeleteBackward(ctx); });
    benchmark::DoNotOptimize(ctx.totalHeight);
    state.PauseTiming();
    Undo(ctx);
    state.ResumeTiming();
  }
}

// The engine's memory for the long letter after 1,000 typed characters (each
// one action with its undo record): cells, lines, undo records and rows.
void EngineMemory(benchmark::State& state) {
  EditContext ctx = MakeLetter(kBenchLong, 0, false);
  for (int i = 0; i < 1000; ++i) {
    ctx.cursorLine = (i * 7) % 2000;
    ctx.cursorColumn = 3;
    RunAction(ctx, [&] { TypeCode(ctx, u'z'); });
  }
  size_t bytes = 0;
  for (auto _ : state) {
    const Document& doc = ctx.Doc();
    bytes = sizeof(EditContext) + sizeof(Document) + doc.lines.capacity() * sizeof(Line);
    for (const Line& line : doc.lines) bytes += line.cells.capacity() * sizeof(Cell);
    bytes += (doc.undoList.capacity() + doc.redoList.capacity()) * sizeof(UndoRecord);
    for (const UndoRecord& record : doc.undoList) bytes += record.savedCells.capacity() * sizeof(Cell);
    bytes += ctx.rows.capacity() * sizeof(VisualRow);
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  state.counters["undo"] = static_cast<double>(ctx.Doc().undoList.size());
}
BENCHMARK(EngineMemory)->Iterations(1);

// Pasting `lines` lines (a quarter of them with a formula) into the middle
// of the one-page letter, as one action.
void Paste(benchmark::State& state) {
  const auto lines = static_cast<int>(state.range(0));
  const std::u16string codes = BenchLetterCodes(lines, lines / 4);
  EditContext ctx = MakeLetter(kBenchPage, MiddleLine(kBenchPage), false);
  for (auto _ : state) {
    RunAction(ctx, [&] { InsertCodes(ctx, codes); });
    benchmark::DoNotOptimize(ctx.totalHeight);
    state.PauseTiming();
    Undo(ctx);
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(ctx.rows.size());
}
BENCHMARK(Paste)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(Keystroke, PageInText, kBenchPage, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Keystroke, PageInFormula, kBenchPage, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Keystroke, LongInText, kBenchLong, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Keystroke, LongInFormula, kBenchLong, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeystrokeAndPaint, PageInText, kBenchPage, false, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeystrokeAndPaint, PageInFormula, kBenchPage, true, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeystrokeAndPaint, LongInText, kBenchLong, false, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeystrokeAndPaint, LongInFormula, kBenchLong, true, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeystrokeAndPaint, PageInTextZoom2, kBenchPage, false, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeystrokeAndPaint, PageInFormulaZoom2, kBenchPage, true, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeystrokeAndPaint, LongInTextZoom2, kBenchLong, false, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeystrokeAndPaint, LongInFormulaZoom2, kBenchLong, true, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeystrokeAndPaint, PageInFormulaZoom3, kBenchPage, true, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeystrokeAndPaint, LongInFormulaZoom3, kBenchLong, true, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Backspace, PageInText, kBenchPage, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Backspace, PageInFormula, kBenchPage, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Backspace, LongInText, kBenchLong, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Backspace, LongInFormula, kBenchLong, true)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vellumite

BENCHMARK_MAIN();
