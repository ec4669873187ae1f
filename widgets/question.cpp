/*
 * Runs a stack-built message box and reduces its answer to a bool.
 */
#include "widgets/question.h"

#include <QMessageBox>

namespace vellumite {

bool AskYesNo(QWidget* owner, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, owner);
  box.setObjectName(QStringLiteral("question"));
  box.setDefaultButton(QMessageBox::No);
  // Esc or closing the box also gives No.
  return box.exec() == QMessageBox::Yes;
}

}  // namespace vellumite
