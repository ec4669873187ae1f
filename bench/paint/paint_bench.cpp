// Painting the letter area (800 x 600) with the real font: a one-page letter
// with 20 formulas, and the 2,000-line letter scrolled to its middle; both
// also at zoom 2 and 3.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/bench_letters.h"
#include "document/model/code_string.h"
#include "platform/freetype/freetype_font_source.h"
#include "render/canvas/raster_canvas.h"
#include "render/layout.h"
#include "render/metrics.h"
#include "render/paint/paint.h"

namespace vellumite {
namespace {

// Each benchmark builds its letter, view and canvas through MakeScene before its timed loop, so
// loading, layout and the first paint stay out of the figures. The loops then repeat one step on
// that unchanged scene: the full paint, the cells alone, or the highlight update. The view holds a
// raw pointer to the context beside it, so a scene lives on the heap and is handed on by its
// unique_ptr, never copied or moved itself.
struct Scene {
  EditContext context;
  LetterView view;
  std::unique_ptr<RasterCanvas> canvas;
};

// The order matters: the codes are loaded before the lines are laid out, and the view gets its
// context and size before the first paint. The canvas stays 800 by 600 at every zoom.
std::unique_ptr<Scene> MakeScene(int lines, int formulas, bool middle, int32_t zoom = 1) {
  FontSource& font = UseRealFont();
  auto scene = std::make_unique<Scene>();
  scene->context.document = std::make_unique<Document>();
  LoadCodeString(scene->context.Doc(), BenchLetterCodes(lines, formulas));
  LayoutLines(scene->context.Doc());
  scene->view.context = &scene->context;
  scene->view.viewWidth = 800;
  scene->view.viewHeight = 600;
  scene->view.zoom = zoom;
  scene->canvas = std::make_unique<RasterCanvas>(font, 800, 600);
  PaintLetter(*scene->canvas, scene->view);  // rows made, glyphs cached
  if (middle) {
    scene->view.vScroll = scene->context.totalHeight / 2;
    scene->context.cursorLine = lines / 2;
  }
  return scene;
}

void PaintLetterArea(benchmark::State& state, int lines, int formulas, bool middle) {
  auto scene = MakeScene(lines, formulas, middle);
  for (auto _ : state) {
    PaintLetter(*scene->canvas, scene->view);
    benchmark::DoNotOptimize(scene->canvas->Window().Pixels().data());
  }
  // Set once after the loop, as a plain count and not a rate.
  state.counters["rows"] = static_cast<double>(scene->context.rows.size());
}

// The same at a zoom: 2 as on a screen with a device pixel ratio of 2.
void PaintLetterAreaZoomed(benchmark::State& state, int lines, int formulas, bool middle, int32_t zoom) {
  auto scene = MakeScene(lines, formulas, middle, zoom);
  for (auto _ : state) {
    PaintLetter(*scene->canvas, scene->view);
    benchmark::DoNotOptimize(scene->canvas->Window().Pixels().data());
  }
}

void PaintCellsOnly(benchmark::State& state, int lines, int formulas, bool middle) {
  auto scene = MakeScene(lines, formulas, middle);
  PixelBuffer target(800, 600, kWhite);
  // Drawing is directed to the separate buffer once, outside the timing, so the loop reads that
  // buffer's pixels instead of the window's.
  scene->canvas->BeginTarget(target);
  for (auto _ : state) {
    PaintCells(*scene->canvas, scene->view);
    benchmark::DoNotOptimize(target.Pixels().data());
  }
}

void Highlights(benchmark::State& state) {
  auto scene = MakeScene(40, 20, false);
  for (auto _ : state) UpdateHighlights(*scene->canvas, scene->view);
}

BENCHMARK_CAPTURE(PaintLetterArea, page_20_formulas, 40, 20, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PaintLetterArea, lines_2000_middle, 2000, 500, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PaintLetterAreaZoomed, page_20_formulas_zoom_2, 40, 20, false, 2)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PaintLetterAreaZoomed, lines_2000_middle_zoom_2, 2000, 500, true, 2)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PaintLetterAreaZoomed, page_20_formulas_zoom_3, 40, 20, false, 3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PaintLetterAreaZoomed, lines_2000_middle_zoom_3, 2000, 500, true, 3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PaintCellsOnly, page_20_formulas, 40, 20, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PaintCellsOnly, lines_2000_middle, 2000, 500, true)->Unit(benchmark::kMicrosecond);
BENCHMARK(Highlights)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vellumite
