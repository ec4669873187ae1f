#pragma once
// The captions of a window that are wider than the box they stand in, so that
// the user would see them cut off: labels, push buttons (the dialogs' drawn
// buttons centre their caption inside an inset of 2), check boxes and radio
// buttons (the caption beside the indicator) and group box titles.

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

#include "widgets/dialog_host.h"

namespace vellumite {

// A caption as shown: "&&" is one ampersand, a single "&" marks the mnemonic.
inline QString ShownCaption(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

// The room a button has for its caption.
inline int CaptionRoom(const QAbstractButton& button) {
  if (dynamic_cast<const DrawnButton*>(&button) != nullptr) return button.width() - 4;
  const bool check = qobject_cast<const QCheckBox*>(&button) != nullptr;
  if (check || qobject_cast<const QRadioButton*>(&button) != nullptr) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.rect = button.rect();
    const auto element = check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
    return button.style()->subElementRect(element, &option, &button).width();
  }
  return button.contentsRect().width() -
         2 * button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
}

// The captions cut off in `window`, by their text.
inline QStringList CutLabels(const QWidget& window) {
  QStringList cut;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->isHidden() || label->wordWrap() || label->textFormat() == Qt::RichText) continue;
    const QString shown = label->textFormat() == Qt::PlainText ? label->text() : ShownCaption(label->text());
    if (label->fontMetrics().horizontalAdvance(shown) > label->contentsRect().width()) cut << label->text();
  }
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (button->isHidden() || button->text().isEmpty()) continue;
    if (button->fontMetrics().horizontalAdvance(ShownCaption(button->text())) > CaptionRoom(*button))
      cut << button->text();
  }
  for (const QGroupBox* box : window.findChildren<QGroupBox*>()) {
    if (box->isHidden() || box->title().isEmpty()) continue;
    // The title stands inside the frame, clear of its rounded corners.
    const int room = box->width() - 2 * box->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, box);
    if (box->fontMetrics().horizontalAdvance(ShownCaption(box->title())) > room) cut << box->title();
  }
  return cut;
}

}  // namespace vellumite
