// Uninstall: removes the menu entries, the uninstall record and the installed
// files of the current user's installation, asks before removing the mail and
// settings kept beside them, and offers the feedback page. The program removes
// its own file with the rest (a running program's file can be unlinked).

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>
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

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<QApplication> app;
  if (HaveDisplay()) app = std::make_unique<QApplication>(argc, argv);
  const auto layout = vellumite::setup::LayoutForCurrentUser();
  const auto result = vellumite::setup::Uninstall(layout, [&] {
    return app &&
           Ask(QStringLiteral("Uninstall"),
               QStringLiteral("The program folder still holds your mail, settings and address books:\n%1\n\n"
                              "Remove them as well?")
                   .arg(QString::fromStdString(layout.programDir)));
  });
  if (app &&
      Ask(QStringLiteral("Uninstall completed"),
          QStringLiteral("Something was not pleasant to you in the program?\n"
                         "Vellumite is necessary for you but something prevents its use?\n"
                         "Please, press \"Yes\" button and fill in the simple form on our page.")) &&
      !result.feedbackPage.empty())
    QDesktopServices::openUrl(QUrl(QString::fromStdString(result.feedbackPage)));
  return 0;
}
