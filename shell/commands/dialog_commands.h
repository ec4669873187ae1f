#pragma once
// The main window's dialogs: the new-folder dialog, the copy/move dialog,
// the about box, the account settings and the help pages.

#include <QString>

class QWidget;

namespace vellumite {

class Folder;
class MainWindow;

// The new-folder dialog: the folder made (its caption the text typed, under
// the folder chosen in the dialog's tree), or none when cancelled.
Folder* RunNewFolderDialog(QWidget* owner, MainWindow& window);
// The copy/move dialog on the list's selected messages: 1 after a copy or a
// move, 0 when cancelled.
int RunCopyMoveDialog(MainWindow& window);
void RunAboutBox(MainWindow& window);

// The about box's product line.
QString ProductLine();

bool NewFolderCommand(MainWindow& window);  // 100
bool CopyMoveCommand(MainWindow& window);   // 116, 117
bool AccountCommand(MainWindow& window);    // 128
bool HelpCommand(MainWindow& window);       // 138 and F1
bool AboutCommand(MainWindow& window);      // 139

// The page the help command opens: the program directory's Help/index.html.
QString HelpIndexPath();

}  // namespace vellumite
