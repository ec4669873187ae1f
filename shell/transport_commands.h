#pragma once
// The main window's mail commands: deliver (send, then receive), receive and
// send, for every account in the order of the list, one after the other.
// Each run opens the transport's window with its progress bar and Cancel
// button; the command returns at once. The list follows the store as a run
// stores and moves mail, and an error is shown naming the server (and the
// account, where there are several) before the next account's run. Cancel
// ends the round. While a round is going, a second command brings its
// window forward.
//
// With several accounts, one takes part only in what it is set up for: it
// receives when it names an incoming server, and sends when it names an
// outgoing server or has letters waiting in its outbox (so that a letter
// that cannot go is told of). A single account always runs as asked.

#include "shell/commands/command_target.h"

namespace vellumite {

bool DeliverCommand(const CommandTarget& target);
bool ReceiveCommand(const CommandTarget& target);
bool SendCommand(const CommandTarget& target);

// True while a round of mail runs is going.
bool MailRunGoing();

}  // namespace vellumite
