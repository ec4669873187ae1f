#include "export/letter_image.h"

#include <algorithm>
#include <memory>

#include "document/model/code_string.h"
#include "export/png_file.h"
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

namespace {

// How far the ink of a row's cells may reach beyond the row's own box
// (accents and tall glyphs): a band paints the rows this far above and below
// it too, so that none of the ink that lands in the band is missed.
constexpr int32_t kInkReach = 32;
// A band's pixels, at most (a little more with the rows of the ink's reach).
constexpr int64_t kBandPixels = int64_t{1} << 20;

}  // namespace

void PaintLetterBands(EditContext& context, const LetterImageOptions& options, int32_t bandRows,
                      const std::function<void(const PixelBuffer& band)>& take) {
  const int32_t width = std::max(options.width, 1);
  const int32_t height = std::max(context.totalHeight, 1);
  bandRows = std::clamp(bandRows, 1, height);
  RasterCanvas canvas(CurrentFontSource(), 0, 0, options.zoom);
  const int32_t k = canvas.Zoom();
  for (int32_t top = 0; top < height; top += bandRows) {
    const int32_t rows = std::min(bandRows, height - top);
    if (rows == height) {
      take(PaintOnWhite(canvas, context, {width, height, 0, options.showEmptySlots}));
      return;
    }
    const int32_t above = std::min(top, kInkReach);
    const int32_t below = std::min(height - top - rows, kInkReach);
    const PixelBuffer reach =
        PaintOnWhite(canvas, context, {width, above + rows + below, top - above, options.showEmptySlots});
    take(reach.Crop(0, above * k, width * k, rows * k));
  }
}

void WriteLetterPng(EditContext& context, const LetterImageOptions& options, int32_t scale,
                    const std::function<void(std::string_view bytes)>& sink) {
  scale = std::max(scale, 1);
  const int32_t zoom = std::clamp(options.zoom, 1, int32_t{RasterCanvas::kMaxZoom});
  const int64_t width = int64_t{std::max(options.width, 1)} * zoom;
  const int32_t height = std::max(context.totalHeight, 1);
  PngWriter png(static_cast<int32_t>(width * scale), height * zoom * scale, sink);
  const auto bandRows = static_cast<int32_t>(std::max<int64_t>(kBandPixels / (width * zoom), 1));
  PaintLetterBands(context, options, bandRows, [&](const PixelBuffer& band) { png.WriteRows(band, scale); });
  png.Finish();
}

}  // namespace vellumite
