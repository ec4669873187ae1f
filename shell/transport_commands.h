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

bool DeliverCommand(const CommandTarget& target);
bool ReceiveCommand(const CommandTarget& target);
bool SendCommand(const CommandTarget& target);

}  // namespace vellumite
