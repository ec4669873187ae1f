#pragma once
// The main window's dialogs: the new-folder dialog, the copy/move dialog,
// the about box, the account settings and the help pages.

#include <QString>

#include "shell/commands/command_target.h"

class QWidget;

namespace vellumite {

class Folder;
class Store;

// The new-folder dialog: the folder made in `store` (its caption the text
// typed, under the folder chosen in the dialog's tree), or none when
// cancelled.
Folder* RunNewFolderDialog(QWidget* owner, Store& store);
// The copy/move dialog on the target's selected messages: 1 after a copy or
// a move, 0 when cancelled.
int RunCopyMoveDialog(const CommandTarget& target);
void RunAboutBox(QWidget* owner);

// The about box's product line.
QString ProductLine();

bool NewFolderCommand(const CommandTarget& target);  // 100
bool CopyMoveCommand(const CommandTarget& target);   // 116, 117
bool HelpCommand(const CommandTarget& target);       // 138 and F1
bool AboutCommand(const CommandTarget& target);      // 139

// The page the help command opens: the program directory's Help/index.html.
QString HelpIndexPath();

}  // namespace vellumite
