#include "render/paint/paint.h"

namespace vellumite {

void PaintLetter(RasterCanvas& canvas, LetterView& view) {
  if (view.context == nullptr || !view.context->document) return;
  EditContext& context = *view.context;
  canvas.SetZoom(view.zoom);
  if (canvas.ViewWidth() != view.viewWidth || canvas.ViewHeight() != view.viewHeight)
    canvas.Resize(view.viewWidth, view.viewHeight);
  if (context.viewWidth != view.viewWidth || context.viewHeight != view.viewHeight) {
    context.viewWidth = view.viewWidth;
    context.viewHeight = view.viewHeight;
    WrapRows(context);
  }

  // The letter on white, composed at client (1, 1): text first, then the
  // drawn cells.
  canvas.HideCaret();
  canvas.BeginComposition();
  canvas.SelectPen(kBlack);
  canvas.SelectBrush(kWhite);
  canvas.SetTextColours(kBlack, kWhite);
  PaintCells(canvas, view);
  canvas.EndTarget();
  // The composition replaced whatever highlights the window showed.
  view.highlights.selectionDrawn = false;
  view.highlights.neighboursDrawn = false;
  view.highlights.hoverDrawn = false;

  UpdateHighlights(canvas, view);

  // The strip the copy at (1, 1) leaves uncovered: the client area's first
  // column and row, filled exactly at any zoom (a stroke's smooth edge
  // would reach into the tints beside it, which must undo exactly).
  const int32_t k = canvas.Zoom();
  PixelBuffer& window = canvas.Window();
  window.FillRect(k, k, k, view.viewHeight * k, kWhite);
  window.FillRect(k, k, view.viewWidth * k, k, kWhite);

  if (view.afterPaint) view.afterPaint();
}

void DrawTransparentBitmap(PixelBuffer& target, const PixelBuffer& bitmap, int32_t x, int32_t y, Colour key) {
  for (int32_t row = 0; row < bitmap.Height(); ++row)
    for (int32_t col = 0; col < bitmap.Width(); ++col) {
      const Colour c = bitmap.Get(col, row);
      if (c != key) target.Set(x + col, y + row, c);
    }
}

}  // namespace vellumite
