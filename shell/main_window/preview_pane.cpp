#include "shell/main_window/preview_pane.h"

#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "editor/letter_window.h"
#include "store/message.h"
#include "widgets/error_boundary.h"

namespace vellumite {

PreviewPane::PreviewPane(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::TabFocus);
}

void PreviewPane::ShowMessage(Message* message) {
  // The message's file is read now, as it becomes the one shown: painting
  // reads only memory. A store error passes out with nothing shown.
  message_ = nullptr;
  unreadable_.clear();
  if (message != nullptr) message->LoadMessage();
  message_ = message;
  stale_ = true;
  update();
}

void PreviewPane::ShowUnreadable(const QString& why) {
  message_ = nullptr;
  unreadable_ = why;
  stale_ = true;
  update();
}

void PreviewPane::MarkStale() {
  stale_ = true;
  update();
}

void PreviewPane::SetZoom(int zoom) {
  zoom = std::clamp(zoom, 1, 4);
  if (zoom == zoom_) return;
  zoom_ = zoom;
  MarkStale();
}

void PreviewPane::SetMailTeX(MailTeX tex) {
  if (tex == tex_) return;
  tex_ = tex;
  MarkStale();
}

void PreviewPane::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    QWidget::wheelEvent(event);
    return;
  }
  event->accept();
  const int steps = event->angleDelta().y() / 120;
  const int before = zoom_;
  if (steps != 0) SetZoom(zoom_ + (steps > 0 ? 1 : -1));
  if (zoom_ != before && zoomed) zoomed(zoom_);
}

void PreviewPane::Render() {
  stale_ = false;
  const int scale = std::max(1, static_cast<int>(std::floor(devicePixelRatioF())));
  const QSize size = this->size();
  picture_ = QImage(size * scale, QImage::Format_RGB32);
  picture_.setDevicePixelRatio(scale);
  picture_.fill(Qt::white);
  // One pixel of edge and two of white around the letter.
  const QRect inner(3, 3, size.width() - 6, size.height() - 6);
  if (message_ != nullptr && inner.width() > 0 && inner.height() > 0) {
    QImage letter(inner.size() * scale, QImage::Format_RGB32);
    letter.fill(Qt::white);
    // The zoom shows fewer layout pixels, drawn that many times larger.
    const int zoom = std::clamp(zoom_, 1, std::max(1, 4 / scale));
    const QSize shown((inner.width() + zoom - 1) / zoom, (inner.height() + zoom - 1) / zoom);
    LetterWindow::RenderPreview(*message_, QRect(QPoint(0, 0), shown), letter, scale * zoom, tex_);
    letter.setDevicePixelRatio(scale);
    QPainter painter(&picture_);
    painter.drawImage(inner.topLeft(), letter);
  }
  // The sunken edge: dark above and left, light below and right.
  QPainter painter(&picture_);
  if (!unreadable_.isEmpty() && inner.width() > 0 && inner.height() > 0) {
    painter.setPen(Qt::black);
    painter.drawText(inner.adjusted(6, 6, -6, -6), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     unreadable_);
  }
  painter.setPen(QColor(0x80, 0x80, 0x80));
  painter.drawLine(0, 0, size.width() - 1, 0);
  painter.drawLine(0, 0, 0, size.height() - 1);
  painter.setPen(QColor(0xFF, 0xFF, 0xFF));
  painter.drawLine(1, size.height() - 1, size.width() - 1, size.height() - 1);
  painter.drawLine(size.width() - 1, 1, size.width() - 1, size.height() - 1);
}

void PreviewPane::paintEvent(QPaintEvent*) {
  Guarded([this] {
    if (stale_ || picture_.size() != size() * picture_.devicePixelRatio()) Render();
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
  });
}

void PreviewPane::resizeEvent(QResizeEvent*) { stale_ = true; }

}  // namespace vellumite
