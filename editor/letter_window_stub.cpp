// Placeholder until the letter window lands: an empty frame, a blank preview.
#include <QPainter>

#include "editor/letter_window.h"

namespace vellumite {

namespace {
// The frame and the message are shared by all LetterWindow objects, so each of them answers for
// whichever was opened last.
QWidget* g_frame = nullptr;
Message* g_message = nullptr;
}  // namespace

LetterWindow::LetterWindow(LetterWindowHost&) {}
LetterWindow::~LetterWindow() = default;

// The account goes unused and the message is only remembered, not loaded.
bool LetterWindow::OpenWindow(Account&, Message& message, int x, int y, int width, int height) {
  g_message = &message;
  g_frame = new QWidget;
  g_frame->setGeometry(x, y, width, height);
  g_frame->show();
  return true;
}

Message* LetterWindow::ShownMessage() const { return g_message; }
QWidget* LetterWindow::Frame() const { return g_frame; }
void LetterWindow::Activate() {
  if (g_frame) g_frame->activateWindow();
}

// Only `rect` is painted and the rest of the target keeps its pixels. The message and the scale
// have no effect.
void LetterWindow::RenderPreview(Message&, const QRect& rect, QImage& target, int) {
  QPainter painter(&target);
  painter.fillRect(rect, Qt::white);
}

}  // namespace vellumite
