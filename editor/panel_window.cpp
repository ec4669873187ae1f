#include "editor/panel_window.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "editor/panel_pictures.h"
#include "render/paint/paint.h"
#include "widgets/error_boundary.h"

namespace vellumite {
namespace {

QImage ToImage(const PixelBuffer& buffer) {
  QImage image(buffer.Width(), buffer.Height(), QImage::Format_RGB32);
  for (int32_t y = 0; y < buffer.Height(); ++y) {
    auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
    for (int32_t x = 0; x < buffer.Width(); ++x) line[x] = ToArgb(buffer.Get(x, y));
  }
  return image;
}

}  // namespace

PanelWindow::PanelWindow(QWidget* owner, const PixelBuffer& picture)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName("VellumiteMenu");
  setWindowTitle("VellumiteMenu");
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  // The frame and the ground are drawn once, with the picture's white left
  // transparent so that the ground shows through.
  PixelBuffer surface(picture.Width() + 2, picture.Height() + 2, kPanelGround);
  for (int32_t x = 0; x < surface.Width(); ++x) {
    surface.Set(x, 0, kPanelLineColour);
    surface.Set(x, surface.Height() - 1, kPanelLineColour);
  }
  for (int32_t y = 0; y < surface.Height(); ++y) {
    surface.Set(0, y, kPanelLineColour);
    surface.Set(surface.Width() - 1, y, kPanelLineColour);
  }
  DrawTransparentBitmap(surface, picture, 1, 1, kWhite);
  image_ = ToImage(surface);
  setFixedSize(image_.size());
}

void PanelWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

void LayerPanels::ShowPanel(int32_t layer) {
  ClosePanel();
  if (layer == 0) return;
  std::optional<PixelBuffer> picture;
  // A picture that cannot be drawn is the client's error like any other.
  if (!Guarded([&] { picture = PanelPicture(layer); })) return;
  if (!picture || picture->Width() == 0 || picture->Height() == 0) return;
  layer_ = layer;
  OpenPanel(*picture);
}

void LayerPanels::OpenPanel(const PixelBuffer& picture) {
  ClosePanel();
  auto* window = new PanelWindow(frame_, picture);
  QScreen* screen =
      frame_ != nullptr && frame_->screen() != nullptr ? frame_->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 0, 0);
  const int x = std::max((area.width() - picture.Width() - 2) / 2, 0);
  const int y = std::max((area.height() - picture.Height() - 2) / 2, 0);
  window->move(area.x() + x, area.y() + y);
  window->show();
  window_ = window;
}

void LayerPanels::ClosePanel() {
  if (window_) {
    window_->hide();
    window_->deleteLater();
    window_.clear();
  }
}

}  // namespace vellumite
