// install: shows the licence, installs the client from the folder this program
// lies in for the current user, and starts the installed client.

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <filesystem>

#include "setup/common/install_layout.h"
#include "setup/install/licence_window.h"

namespace {

std::string OwnFolder() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "./";
  return self.parent_path().string() + "/";
}

void StartClient(const std::string& programDir) {
  // Started directly, never through a shell; the client finds everything
  // beside itself.
  QProcess::startDetached(QString::fromStdString(programDir + "Vellumite"), {},
                          QString::fromStdString(programDir));
}

void ReportIncomplete(const vellumite::setup::InstallResult& result) {
  QString text = QStringLiteral("The installation is incomplete, so Vellumite was not started.\n");
  if (!result.folderMade) text += QStringLiteral("The program folder could not be created.\n");
  if (!result.recordWritten) text += QStringLiteral("The uninstall record could not be written.\n");
  if (!result.notCopied.empty()) {
    text += QStringLiteral("These files could not be copied:\n");
    for (const std::string& name : result.notCopied)
      text += QStringLiteral("  ") + QString::fromStdString(name) + '\n';
  }
  QMessageBox::warning(nullptr, QStringLiteral(" Vellumite Installer"), text);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vellumite::setup::LicenceWindow window(OwnFolder(), vellumite::setup::LayoutForCurrentUser(), StartClient,
                                         ReportIncomplete);
  window.show();
  return app.exec();
}
