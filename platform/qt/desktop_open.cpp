/*
 * Hands a local path or a typed address to the desktop as a URL. Files go first to an xdg-open
 * child process, whose failure comes back later through a callback; without that program, and for
 * web addresses, the URL goes to QDesktopServices. A single static function pointer, when set,
 * takes the URLs of both routes instead.
 */
#include "platform/qt/desktop_open.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <memory>

namespace vellumite {

namespace {

DesktopOpener& Opener() {
  static DesktopOpener opener = nullptr;
  return opener;
}

bool Open(const QUrl& url) { return Opener() != nullptr ? Opener()(url) : QDesktopServices::openUrl(url); }

// Runs the desktop's opener on `url` and tells `failed` when it reports a
// failure soon enough. False when there is no opener to run.
bool RunOpener(const QUrl& url, std::function<void()> failed) {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return false;
  // The application as parent destroys a process still running at exit; otherwise the handlers
  // below delete it.
  auto* process = new QProcess(QCoreApplication::instance());
  process->setProgram(opener);
  process->setArguments({url.toString(QUrl::FullyEncoded)});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  // Shared, because the handlers run after this function has returned.
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  auto report = std::make_shared<std::function<void()>>(std::move(failed));
  QObject::connect(process, &QProcess::finished, process,
                   [process, started, report](int code, QProcess::ExitStatus status) {
                     // Exit code 3 after 1500 ms is reported; the same code after 25000 ms is not.
                     const bool soon = started->elapsed() < kOpenerFailureWindowMs;
                     process->deleteLater();
                     if ((status != QProcess::NormalExit || code != 0) && soon && *report) (*report)();
                   });
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [process, report](QProcess::ProcessError error) {
                     // Only a failed start comes without `finished`; a crash emits both, so
                     // handling it here too would report it twice.
                     if (error != QProcess::FailedToStart) return;
                     process->deleteLater();
                     if (*report) (*report)();
                   });
  process->start();
  return true;
}

}  // namespace

bool OpenFileWithDesktop(const std::string& path, std::function<void()> failed) {
  if (path.empty()) return false;
  const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
  // When this falls through to Open, `failed` is never called and the return value alone tells the
  // outcome.
  if (Opener() == nullptr && RunOpener(url, std::move(failed))) return true;
  return Open(url);
}

bool OpenWebPage(const QString& address) {
  QString text = address.trimmed();
  if (text.isEmpty()) return false;
  // Without a scheme the check below would refuse it, as it does a bare "example.org".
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
