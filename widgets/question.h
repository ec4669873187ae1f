#pragma once
// A question the user answers yes or no, in a modal message box whose
// default is No.

#include <QString>

class QWidget;

namespace vellumite {

// True when the user answers yes.
bool AskYesNo(QWidget* owner, const QString& title, const QString& text);

}  // namespace vellumite
