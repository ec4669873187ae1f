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
  RasterCanvas canvas(CurrentFontSource(), 0, 0, options.zoom);
  return PaintOnWhite(
      canvas, context,
      {std::max(options.width, 1), std::max(context.totalHeight, 1), 0, options.showEmptySlots});
}

}  // namespace vellumite
