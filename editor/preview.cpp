// The read-only picture of a message's letter for the main window's preview.
#include <algorithm>

#include "editor/letter_window.h"
#include "editor/message_body.h"
#include "platform/api/font_source.h"
#include "platform/qt/screen_pixels.h"
#include "render/canvas/raster_canvas.h"
#include "render/paint/paint.h"
#include "store/message.h"

namespace vellumite {

void LetterWindow::RenderPreview(Message& message, const QRect& rect, QImage& target, int scale,
                                 MailTeX tex) {
  const int32_t width = std::max(rect.width(), 0), height = std::max(rect.height(), 0);
  if (width == 0 || height == 0) return;
  EditContext context;
  message.LoadMessage();
  ShowMessageBody(context, message, tex, width, height);

  // The letter on white, without the boxes of empty slots, drawn at the
  // zoom of the target's device pixels so that it stays sharp.
  const int32_t zoom = std::clamp(scale, 1, int{RasterCanvas::kMaxZoom});
  RasterCanvas canvas(CurrentFontSource(), 0, 0, zoom);
  const PixelBuffer picture = PaintOnWhite(canvas, context, {width, height, 0, false});
  CopyPixelsScaled(picture.Pixels().data(), picture.Width(), picture.Height(),
                   QRect(0, 0, picture.Width(), picture.Height()), target, rect.topLeft() * zoom, 1);
}

}  // namespace vellumite
