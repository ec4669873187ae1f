#pragma once
// The labels of a window whose text is wider than the box it stands in, so
// that the user would see it cut off.

#include <QLabel>
#include <QStringList>

namespace vellumite {

inline QStringList CutLabels(const QWidget& window) {
  QStringList cut;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->wordWrap() || label->textFormat() == Qt::RichText) continue;
    if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
      cut << label->text();
  }
  return cut;
}

}  // namespace vellumite
