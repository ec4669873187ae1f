#pragma once
// The account command of the main window: the account dialog on the list of
// accounts, then what it changed put into the client: accounts added to the
// list, removed ones taken out (their files stay), the chosen one made
// current, and the folder tree built again.

#include "shell/commands/command_target.h"

namespace vellumite {

struct AccountListChange;
struct Application;

bool AccountCommand(const CommandTarget& target);  // 128

// Puts the dialog's change into the client. An account whose letter window
// stays open (its letter could not be saved), or any account while mail is
// sent or received, is not removed; the user is told why.
void ApplyAccountListChange(Application& app, AccountListChange& change, QWidget* owner);

}  // namespace vellumite
