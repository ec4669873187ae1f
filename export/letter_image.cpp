#include "export/letter_image.h"

#include <algorithm>
#include <memory>

#include "document/model/code_string.h"
#include "platform/api/font_source.h"
#include "render/canvas/raster_canvas.h"
#include "render/layout.h"
#include "render/paint/paint.h"

namespace vellumite {

EditContext LetterContext(std::u16string_view codes, int32_t width) {
  EditContext context;
  context.document = std::make_unique<Document>();
  LoadCodeString(*context.document, codes);
  LayoutLines(*context.document);
  context.viewWidth = width;
  context.viewHeight = 0;
  WrapRows(context);
  return context;
}

PixelBuffer PaintLetterImage(EditContext& context, const LetterImageOptions& options) {
  const int32_t width = std::max(options.width, 1);
  const int32_t height = std::max(context.totalHeight, 1);
  RasterCanvas canvas(CurrentFontSource(), 0, 0, options.zoom);
  PixelBuffer image(width * canvas.Zoom(), height * canvas.Zoom(), kWhite);
  canvas.BeginTarget(image);
  LetterView view;
  view.context = &context;
  view.viewWidth = width;
  view.viewHeight = height;
  view.showEmptySlots = options.showEmptySlots;
  PaintCells(canvas, view);
  canvas.EndTarget();
  return image;
}

}  // namespace vellumite
