#pragma once
// The clipboard of the desktop through QClipboard: the private format, the
// TeX text as UTF-8 and Windows-1252, and the TeX once more under its own
// MIME type for programs that ask for TeX by name.

#include "platform/api/clipboard.h"

class QClipboard;
class QMimeData;

namespace vellumite {

class QtClipboard : public Clipboard {
 public:
  // The application's clipboard (a QGuiApplication must exist).
  QtClipboard();
  explicit QtClipboard(QClipboard* clipboard) : clipboard_(clipboard) {}

  void Put(const ClipboardContent& content) override;
  std::optional<std::u16string> PrivateCodes() override;
  std::optional<std::u16string> UnicodeText() override;
  std::optional<std::string> NarrowText() override;
  std::optional<std::u16string> LaTeXText() override;

 private:
  const QMimeData* Data() const;
  QClipboard* clipboard_;
};

}  // namespace vellumite
