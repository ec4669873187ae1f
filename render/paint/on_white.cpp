/*
 * Runs PaintCells on a fresh white picture through a temporary LetterView scrolled to area.top;
 * the picture is sized in device pixels, the view in layout pixels, and no on-screen view's
 * highlights are touched.
 */
#include "render/paint/paint.h"

namespace vellumite {

PixelBuffer PaintOnWhite(RasterCanvas& canvas, EditContext& context, const WhiteArea& area) {
  const int32_t k = canvas.Zoom();
  PixelBuffer picture(area.width * k, area.height * k, kWhite);
  canvas.BeginTarget(picture);
  canvas.SelectPen(kBlack);
  canvas.SelectBrush(kWhite);
  canvas.SetTextColours(kBlack, kWhite);
  LetterView view;
  view.context = &context;
  view.vScroll = area.top;
  view.viewWidth = area.width;
  view.viewHeight = area.height;
  view.showEmptySlots = area.showEmptySlots;
  view.zoom = k;
  PaintCells(canvas, view);
  canvas.EndTarget();
  return picture;
}

}  // namespace vellumite
