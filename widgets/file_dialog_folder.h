#pragma once
// Where the client's file dialogs open: the folder the user last chose a file
// in during this run, else the user's documents folder (XDG_DOCUMENTS_DIR),
// else the home folder; never the program's folder.

#include <QFileDialog>

namespace vellumite {

// Opens `dialog` in that folder.
void OpenInFileDialogFolder(QFileDialog& dialog);
// Remembers the folder of the file the user chose.
void RememberFileDialogFolder(const QString& chosenFile);

}  // namespace vellumite
