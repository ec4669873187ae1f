#pragma once
// Opening a file or a web page with the program the desktop chooses for it.
// The request goes to the desktop as a URL; no command line is ever built,
// so nothing in a file name can change what runs.

#include <QString>
#include <QUrl>
#include <functional>
#include <string>

namespace vellumite {

// Opens a local file (a help page, an attachment). False when the desktop
// could not hand it to a program. The desktop's opener (xdg-open, run as a
// program with the address as its one argument) answers only once the
// program it chose has taken the file or failed: `failed`, when given, runs
// later from the event loop if the opener cannot be started or ends with a
// failure within kOpenerFailureWindowMs (a browser that refuses to run as
// root, a desktop without a browser). A failure after that is the
// program's own, of a page long shown.
bool OpenFileWithDesktop(const std::string& path, std::function<void()> failed = {});
inline constexpr int kOpenerFailureWindowMs = 20000;

// Opens a web page given by its address: only http, https and mailto are
// accepted (an address typed into a contact must not open local files or
// programs); a bare "www.example.org" is taken as http. False otherwise.
bool OpenWebPage(const QString& address);

// The test seam: where the URLs go instead of the desktop (empty: to the
// desktop). Answers what the desktop would.
using DesktopOpener = bool (*)(const QUrl& url);
DesktopOpener SetDesktopOpener(DesktopOpener opener);

}  // namespace vellumite
