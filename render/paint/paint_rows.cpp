#include <algorithm>

#include "render/paint/paint.h"

namespace vellumite {

void PaintRows(RasterCanvas& canvas, LetterView& view, int32_t top, int32_t bottom) {
  if (view.context == nullptr || !view.context->document) return;
  if (canvas.ViewWidth() != view.viewWidth || canvas.ViewHeight() != view.viewHeight ||
      canvas.Zoom() != std::clamp(view.zoom, 1, RasterCanvas::kMaxZoom))
    return;
  // The composition of a whole paint lands at client (1, 1) and is clipped
  // to the client area: bitmap rows 0 to view height - 2.
  const int64_t first = std::max<int64_t>(int64_t{top} - view.vScroll, 0);
  const int64_t end = std::min<int64_t>(int64_t{bottom} - view.vScroll, int64_t{view.viewHeight} - 1);
  const int32_t width = view.viewWidth - 1;
  if (end <= first || width <= 0) return;
  const auto bandTop = static_cast<int32_t>(first);
  const auto bandHeight = static_cast<int32_t>(end - first);
  const int32_t k = canvas.Zoom();

  RemoveHighlights(canvas, view);
  LetterView part;
  part.context = view.context;
  part.hScroll = view.hScroll;
  part.vScroll = view.vScroll + bandTop;
  part.viewWidth = width;
  part.viewHeight = bandHeight;
  part.showEmptySlots = view.showEmptySlots;
  part.zoom = k;
  // Painted in place: the window surface is shown only after the paint.
  canvas.BeginBand(bandTop, bandHeight);
  canvas.SelectPen(kBlack);
  canvas.SelectBrush(kWhite);
  canvas.SetTextColours(kBlack, kWhite);
  PaintCells(canvas, part);
  canvas.EndTarget();
  UpdateHighlights(canvas, view);
}

}  // namespace vellumite
