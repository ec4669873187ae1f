// Uninstall: removes the menu entries, the uninstall record and the installed
// files of the current user's installation, asks before removing the mail and
// settings kept beside them, and offers the feedback page. The program removes
// its own file with the rest (a running program's file can be unlinked). What
// it left in place, and why, it says on its error output and in a message.

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "setup/common/install_layout.h"
#include "setup/common/uninstaller.h"

namespace {

// Questions need a display; without one every question counts as No.
bool HaveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

bool Ask(const QString& title, const QString& text) {
  return QMessageBox::question(nullptr, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

// What was left in place, or an empty text when everything listed went.
QString LeftInPlace(const vellumite::setup::UninstallResult& result) {
  if (!result.refusal.empty()) {
    if (!result.recordFound)
      return QStringLiteral("Only the menu entries were removed: there is no uninstall record.");
    return QStringLiteral(
               "Only the menu entries were removed. The uninstall record names\n%1\n"
               "which was left alone (%2): nothing in it was touched.")
        .arg(QString::fromStdString(result.folder), QString::fromStdString(result.refusal));
  }
  if (result.kept.empty() || result.userDataRemoved) return {};
  QString text =
      QStringLiteral("These files in %1 are not the ones that were installed, so they were kept:\n")
          .arg(QString::fromStdString(result.folder));
  for (const std::string& name : result.kept)
    text += QStringLiteral("  ") + QString::fromStdString(name) + '\n';
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<QApplication> app;
  if (HaveDisplay()) app = std::make_unique<QApplication>(argc, argv);
  const auto layout = vellumite::setup::LayoutForCurrentUser();
  const auto result = vellumite::setup::Uninstall(layout, [&](const std::string& folder) {
    return app && Ask(QStringLiteral("Uninstall"),
                      QStringLiteral("The program folder still holds files the installer did not put there: "
                                     "your mail, settings and address books, and anything else kept in it:\n"
                                     "%1\n\nRemove this folder with everything in it?")
                          .arg(QString::fromStdString(folder)));
  });
  if (const QString left = LeftInPlace(result); !left.isEmpty()) {
    std::fprintf(stderr, "Uninstall: %s\n", left.toLocal8Bit().constData());
    if (app) QMessageBox::warning(nullptr, QStringLiteral("Uninstall incomplete"), left);
  }
  if (app &&
      Ask(QStringLiteral("Uninstall completed"),
          QStringLiteral("Something was not pleasant to you in the program?\n"
                         "Vellumite is necessary for you but something prevents its use?\n"
                         "Please, press \"Yes\" button and fill in the simple form on our page.")) &&
      !result.feedbackPage.empty())
    QDesktopServices::openUrl(QUrl(QString::fromStdString(result.feedbackPage)));
  return 0;
}
