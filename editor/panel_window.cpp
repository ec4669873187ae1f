#include "editor/panel_window.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "editor/keyboard/keys.h"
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

QPoint PanelPlace(QSize size, const QRect& frame, const QRect& available) {
  constexpr int kGap = 4;
  const int w = size.width(), h = size.height();
  const int left = available.left(), right = available.left() + available.width();
  const int top = available.top(), bottom = available.top() + available.height();
  int x = 0;
  if (frame.right() + 1 + kGap + w <= right) {
    x = frame.right() + 1 + kGap;
  } else if (frame.left() - kGap - w >= left) {
    x = frame.left() - kGap - w;
  } else {
    // No room on either side: over the frame at the screen's edge with more room.
    x = right - frame.right() >= frame.left() - left ? right - w : left;
  }
  x = std::max(std::min(x, right - w), left);
  const int y = std::max(std::min(frame.top(), bottom - h), top);
  return {x, y};
}

void PanelWindow::TakeClicks(std::function<void(QPoint at, bool shift)> clicked) {
  clicked_ = std::move(clicked);
  setAttribute(Qt::WA_TransparentForMouseEvents, !clicked_);
}

void PanelWindow::mousePressEvent(QMouseEvent* event) {
  if (!clicked_ || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  event->accept();
  // The picture lies inside the one-pixel frame.
  const QPoint at = event->position().toPoint() - QPoint(1, 1);
  const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
  // The panel may close while the command runs: the call is the last use.
  const std::function<void(QPoint, bool)> clicked = clicked_;
  clicked(at, shift);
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
  if (layer == layer::Command && commandClicked_ && window_) {
    // The command may close the window and these panels with it: the
    // click keeps its own copy of the call.
    window_->TakeClicks([clicked = commandClicked_](QPoint at, bool shift) {
      const KeyCommand command = CommandListItemAt(at.y());
      if (command != KeyCommand::Nothing) clicked(command, shift);
    });
  }
}

void LayerPanels::OpenPanel(const PixelBuffer& picture) {
  ClosePanel();
  auto* window = new PanelWindow(frame_, picture);
  // The screen the frame stands on, by its middle; the primary one when the
  // frame is off every screen.
  const QRect frame = frame_ != nullptr ? frame_->frameGeometry() : QRect();
  QScreen* screen = frame.isValid() ? QGuiApplication::screenAt(frame.center()) : nullptr;
  if (screen == nullptr && frame_ != nullptr) screen = frame_->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
  window->move(PanelPlace(window->size(), frame.isValid() ? frame : available, available));
  window->show();
  window_ = window;
}

void LayerPanels::ClosePanel() {
  if (window_) {
    window_->hide();
    // Deletion waits for the event loop, so the panel is hidden first and the pointer cleared by
    // hand; otherwise Window would still return the closing panel.
    window_->deleteLater();
    window_.clear();
  }
}

}  // namespace vellumite
