#pragma once
// The main window's mail commands: deliver (send, then receive), receive and
// send, for the current account. Each opens the transport's window with its
// progress bar and Cancel button and returns at once; the list follows the
// store as the run stores and moves mail, and an error is shown naming the
// server. While a run is going, a second command brings its window forward.

#include <optional>
#include <string>

#include "shell/commands/command_target.h"

class QWidget;

namespace vellumite {

// The password question of a run: the password dialog with the account's
// user name, centred on `owner`'s window; the answer is kept nowhere.
std::optional<std::u16string> AskRunPassword(QWidget* owner, bool outgoing, std::u16string& user);

bool DeliverCommand(const CommandTarget& target);
bool ReceiveCommand(const CommandTarget& target);
bool SendCommand(const CommandTarget& target);

}  // namespace vellumite
