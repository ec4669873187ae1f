/*
 * Shares one static folder between its two functions: a choice stored by one steers where the
 * other opens the next dialog.
 */
#include "widgets/file_dialog_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vellumite {
namespace {

QString& LastFolder() {
  static QString folder;
  return folder;
}

}  // namespace

void OpenInFileDialogFolder(QFileDialog& dialog) {
  QString folder = LastFolder();
  // A remembered folder can vanish during the run, so it is checked again at each opening.
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
  dialog.setDirectory(folder);
}

void RememberFileDialogFolder(const QString& chosenFile) {
  const QString folder = QFileInfo(chosenFile).absolutePath();
  if (!folder.isEmpty()) LastFolder() = folder;
}

}  // namespace vellumite
