#include "shell/main_window/preview_pane.h"

#include <QLabel>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "editor/letter_window.h"
#include "store/message.h"
#include "text/utf.h"
#include "widgets/dialog_host.h"
#include "widgets/error_boundary.h"

namespace vellumite {

namespace {

constexpr int kEdge = 3;  // one pixel of edge and two of white around what is shown

QString HeaderLine(std::u16string_view key, const OptionalText& text) {
  QString line = LangQt(u"EditorWnd", key) + QLatin1Char(' ');
  // A line shows the start of a long text only: it is laid out at every
  // paint.
  if (text) {
    const std::u16string_view shown = ShownStart(*text);
    line += QString::fromUtf16(shown.data(), static_cast<qsizetype>(shown.size()));
  }
  return line;
}

}  // namespace

PreviewPane::PreviewPane(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::TabFocus);
  header_ = new QLabel(this);
  header_->setObjectName(QStringLiteral("previewHeader"));
  header_->setTextFormat(Qt::PlainText);
  header_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  header_->setAutoFillBackground(true);
  QPalette palette = header_->palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, Qt::black);
  header_->setPalette(palette);
  header_->hide();
}

QRect PreviewPane::LetterRect() const {
  const int top = header_->isVisibleTo(this) ? header_->geometry().bottom() + 1 + 3 : kEdge;
  return QRect(kEdge, top, width() - 2 * kEdge, height() - kEdge - top);
}

void PreviewPane::FillHeader() {
  if (message_ == nullptr) {
    header_->hide();
    return;
  }
  const QFontMetrics metrics(header_->font());
  const int width = std::max(this->width() - 2 * kEdge - 4, 0);
  // The subject stands in the window's label just above the pane, so the
  // header gives who sent the message and when.
  QStringList lines;
  for (const auto& [key, text] :
       {std::pair<std::u16string_view, const OptionalText*>{u"TextFrom", &message_->From()},
        {u"TextDate", &message_->Date()}})
    lines << metrics.elidedText(HeaderLine(key, *text), Qt::ElideRight, width);
  header_->setText(lines.join(QLatin1Char('\n')));
  header_->setGeometry(kEdge, kEdge, std::max(this->width() - 2 * kEdge, 0),
                       static_cast<int>(lines.size()) * metrics.lineSpacing() + 4);
  header_->setContentsMargins(2, 2, 2, 2);
  header_->show();
}

void PreviewPane::ShowMessage(Message* message) {
  // The message's file is read now, as it becomes the one shown: painting
  // reads only memory. A store error passes out with nothing shown.
  message_ = nullptr;
  unreadable_.clear();
  if (message != nullptr) message->LoadMessage();
  message_ = message;
  FillHeader();
  stale_ = true;
  update();
}

void PreviewPane::ShowUnreadable(const QString& why) {
  message_ = nullptr;
  unreadable_ = why;
  FillHeader();
  stale_ = true;
  update();
}

void PreviewPane::MarkStale() {
  // The message's fields may have changed with it.
  FillHeader();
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
  const QRect inner = LetterRect();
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
  // A thin rule between the header and the letter.
  if (header_->isVisibleTo(this)) {
    const int y = header_->geometry().bottom() + 2;
    painter.setPen(QColor(0xC0, 0xC0, 0xC0));
    painter.drawLine(kEdge, y, size.width() - 1 - kEdge, y);
    painter.setPen(QColor(0x80, 0x80, 0x80));
  }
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

void PreviewPane::resizeEvent(QResizeEvent*) {
  Guarded([this] { FillHeader(); });
  stale_ = true;
}

}  // namespace vellumite
