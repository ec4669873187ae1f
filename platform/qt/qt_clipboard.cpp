/*
 * Puts one content on the system clipboard in several formats at once and reads each format back
 * on its own. The readers fetch the clipboard's current data on every call and answer nothing when
 * their format is absent, so a caller can tell a missing format from an empty one.
 */
#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

namespace vellumite {

namespace {

// Makes a deep copy, so the result stays good after the viewed bytes are gone.
QByteArray Bytes(std::string_view bytes) {
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

QtClipboard::QtClipboard() : clipboard_(QGuiApplication::clipboard()) {}

// The clipboard owns this object and may replace it when its content changes, so it is fetched
// anew and not kept.
const QMimeData* QtClipboard::Data() const { return clipboard_->mimeData(QClipboard::Clipboard); }

void QtClipboard::Put(const ClipboardContent& content) {
  auto data = new QMimeData;
  const QString text = QString::fromStdU16String(content.text);
  const QByteArray utf8 = text.toUtf8();
  data->setData(kPrivateMimeType, Bytes(PrivateBlock(content.codes)));
  data->setText(text);
  data->setData(kUnicodeTextMimeType, utf8);
  data->setData(kNarrowTextMimeType, Bytes(content.narrowText));
  data->setData(kLaTeXMimeType, utf8);
  // The clipboard owns the data from here on.
  clipboard_->setMimeData(data, QClipboard::Clipboard);
}

std::optional<std::u16string> QtClipboard::PrivateCodes() {
  const QMimeData* data = Data();
  if (data == nullptr || !data->hasFormat(kPrivateMimeType)) return std::nullopt;
  const QByteArray block = data->data(kPrivateMimeType);
  return PrivateBlockCodes(std::string_view(block.constData(), static_cast<size_t>(block.size())));
}

std::optional<std::u16string> QtClipboard::UnicodeText() {
  const QMimeData* data = Data();
  if (data == nullptr) return std::nullopt;
  // The explicit UTF-8 format wins; text offered only in another form is left to Qt's own
  // conversion.
  if (data->hasFormat(kUnicodeTextMimeType))
    return QString::fromUtf8(data->data(kUnicodeTextMimeType)).toStdU16String();
  if (data->hasText()) return data->text().toStdU16String();
  return std::nullopt;
}

std::optional<std::string> QtClipboard::NarrowText() {
  const QMimeData* data = Data();
  if (data == nullptr || !data->hasFormat(kNarrowTextMimeType)) return std::nullopt;
  const QByteArray bytes = data->data(kNarrowTextMimeType);
  // The explicit length keeps zero bytes inside the text, and no character set is applied here.
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::optional<std::u16string> QtClipboard::LaTeXText() {
  const QMimeData* data = Data();
  if (data == nullptr || !data->hasFormat(kLaTeXMimeType)) return std::nullopt;
  return QString::fromUtf8(data->data(kLaTeXMimeType)).toStdU16String();
}

}  // namespace vellumite
