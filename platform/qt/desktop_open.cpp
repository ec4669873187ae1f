/*
 * Hands files and web addresses to the desktop as URLs, through one replaceable opener that both
 * public functions share.
 */
#include "platform/qt/desktop_open.h"

#include <QDesktopServices>
#include <QUrl>

namespace vellumite {

namespace {

DesktopOpener& Opener() {
  static DesktopOpener opener = nullptr;
  return opener;
}

bool Open(const QUrl& url) { return Opener() != nullptr ? Opener()(url) : QDesktopServices::openUrl(url); }

}  // namespace

bool OpenFileWithDesktop(const std::string& path) {
  if (path.empty()) return false;
  return Open(QUrl::fromLocalFile(QString::fromStdString(path)));
}

bool OpenWebPage(const QString& address) {
  QString text = address.trimmed();
  if (text.isEmpty()) return false;
  if (text.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)) text.prepend(QStringLiteral("http://"));
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https") &&
                         scheme != QStringLiteral("mailto")))
    return false;
  return Open(url);
}

DesktopOpener SetDesktopOpener(DesktopOpener opener) {
  DesktopOpener previous = Opener();
  Opener() = opener;
  return previous;
}

}  // namespace vellumite
