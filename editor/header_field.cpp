/*
 * A line edit that offers its keys to a callback before handling them, except the Tab press, which
 * it swallows because Tab acts on release.
 */
#include "editor/header_field.h"

#include <QKeyEvent>

namespace vellumite {

HeaderField::HeaderField(QWidget* parent, int32_t id, Callbacks callbacks)
    : QLineEdit(parent), id_(id), callbacks_(std::move(callbacks)) {
  setObjectName(QStringLiteral("HeaderField%1").arg(id));
}

void HeaderField::keyPressEvent(QKeyEvent* event) {
  // If the press moved the focus, the release would arrive at the next field and move it once
  // more.
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) return;
  if (callbacks_.key && callbacks_.key(*event, true)) return;
  QLineEdit::keyPressEvent(event);
}

void HeaderField::keyReleaseEvent(QKeyEvent* event) {
  const bool tab = (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && !event->isAutoRepeat();
  if (callbacks_.key && callbacks_.key(*event, false)) return;
  if (tab && callbacks_.tabReleased) {
    callbacks_.tabReleased(id_);
    return;
  }
  QLineEdit::keyReleaseEvent(event);
}

void HeaderField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (callbacks_.focused) callbacks_.focused(id_);
}

// Refusing here makes Qt hand the Tab press to keyPressEvent instead of moving the focus itself.
bool HeaderField::focusNextPrevChild(bool) { return false; }

bool HeaderField::event(QEvent* event) {
  // The application's shortcuts never take a key from the field.
  if (event->type() == QEvent::ShortcutOverride) {
    // Once accepted, the key comes back as an ordinary press.
    event->accept();
    return true;
  }
  return QLineEdit::event(event);
}

}  // namespace vellumite
