#include "shell/main_window/message_presentation.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include "store/entry.h"
#include "text/utf.h"

namespace vellumite {

int StateImage(const Entry& entry) {
  return 4 * (entry.marked ? 1 : 0) + 2 * (entry.important ? 1 : 0) + (entry.hasAttachments ? 1 : 0);
}

QString ShownText(std::u16string_view text) {
  text = ShownStart(text);
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QString MessageCellText(const Entry& entry, int column) {
  switch (column) {
    case 1:
      return ShownText(entry.date);
    case 2:
      return ShownText(entry.correspondent);
    case 3:
      return ShownText(entry.subject);
    default:
      return {};
  }
}

std::u16string MessageSortKey(const Entry& entry, int column) {
  switch (column) {
    case 0:
      return std::u16string(1, static_cast<char16_t>(u'0' + 8 * (entry.unread ? 1 : 0) + StateImage(entry)));
    case 1: {
      // "dd.mm.yyyy hh:mm" as "yyyymmddhhmm"; any other text sorts as it stands, after them.
      const std::u16string& d = entry.date;
      const bool dated = d.size() >= 16 && d[2] == u'.' && d[5] == u'.' && d[10] == u' ' && d[13] == u':';
      if (!dated) return u"~" + d;
      return d.substr(6, 4) + d.substr(3, 2) + d.substr(0, 2) + d.substr(11, 2) + d.substr(14, 2);
    }
    case 2:
      return ShownText(entry.correspondent).toCaseFolded().toStdU16String();
    case 3:
      return ShownText(entry.subject).toCaseFolded().toStdU16String();
    default:
      return {};
  }
}

QImage StateImagePicture(int image) {
  QImage picture(16, 16, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing, false);
  if (image & 4) {  // the mark: a blue dot on the left
    p.setPen(QColor(0, 0, 128));
    p.setBrush(QColor(0, 0, 255));
    p.drawEllipse(QRect(0, 5, 5, 5));
  }
  if (image & 2) {  // important: a red exclamation mark in the middle
    p.fillRect(QRect(7, 2, 2, 8), QColor(255, 0, 0));
    p.fillRect(QRect(7, 12, 2, 2), QColor(255, 0, 0));
  }
  if (image & 1) {  // attachments: a grey paper clip on the right
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::NoBrush);
    // With this pen the outline reaches one pixel past the rectangle's size: columns 11 to 15 and
    // rows 1 to 14, still inside the picture.
    p.drawRect(QRect(11, 1, 4, 13));
    p.drawLine(13, 4, 13, 12);
    p.fillRect(QRect(12, 0, 2, 1), QColor(64, 64, 64));
  }
  return picture;
}

const std::array<QIcon, 8>& StateIcons() {
  // The icons are drawn once, at the first call, which must come after the application object
  // exists because QPixmap needs it.
  static const std::array<QIcon, 8> icons = [] {
    std::array<QIcon, 8> made;
    for (int i = 0; i < 8; ++i) made[i] = QIcon(QPixmap::fromImage(StateImagePicture(i)));
    return made;
  }();
  return icons;
}

QFont BoldFontOf(const QFont& font) {
  QFont bold = font;
  bold.setWeight(QFont::Bold);
  return bold;
}

int LeastDateColumnWidth(const QWidget& list, const QFont& bold) {
  const QFontMetrics metrics(bold);
  QChar widest = QLatin1Char('0');
  for (char digit = '1'; digit <= '9'; ++digit)
    if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
      widest = QLatin1Char(digit);
  QString date = QStringLiteral("00.00.0000 00:00");
  date.replace(QLatin1Char('0'), widest);
  // A cell's text keeps the focus frame's margin and one pixel on each side;
  // one more pixel keeps the rounding of the text layout from cutting it.
  const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
  return metrics.horizontalAdvance(date) + 2 * margin + 1;
}

}  // namespace vellumite
