#include "shell/commands/command_table.h"

#include <array>

#include "shell/application.h"
#include "shell/commands/command_ids.h"
#include "shell/commands/letter_commands.h"

namespace vellumite {

namespace {

// One row per id, in id order. A new command replaces its nullptr with the
// function from its own file.
constexpr std::array kCommands = {
    CommandRow{kCmdNewFolder, nullptr, Capture::Yes},  // new-folder dialog
    CommandRow{kCmdNewLetter, ComposeNewLetterCommand, Capture::Yes},
    CommandRow{kCmdOpen, OpenCurrentMessageCommand, Capture::WhenActed},
    CommandRow{kCmdReply, nullptr, Capture::Yes},
    CommandRow{kCmdReplyAll, nullptr, Capture::Yes},
    CommandRow{kCmdForward, nullptr, Capture::Yes},
    CommandRow{kCmdDelete, nullptr, Capture::Yes},
    CommandRow{kCmdExit, ExitCommand, Capture::No},  // captures inside the shut-down
    CommandRow{kCmdCopyClipboard, nullptr, Capture::Yes},
    CommandRow{kCmdMoveTo, nullptr, Capture::Yes},
    CommandRow{kCmdCopyTo, nullptr, Capture::Yes},
    CommandRow{kCmdRemove, nullptr, Capture::Yes},
    CommandRow{kCmdAllRead, nullptr, Capture::Yes},
    CommandRow{kCmdAllUnread, nullptr, Capture::Yes},
    CommandRow{kCmdSelectAll, nullptr, Capture::Yes},
    CommandRow{kCmdDeselectAll, nullptr, Capture::Yes},
    CommandRow{kCmdMarkRead, nullptr, Capture::Yes},
    CommandRow{kCmdMarkUnread, nullptr, Capture::Yes},
    CommandRow{kCmdDelivery, nullptr, Capture::Yes},  // the mail transport
    CommandRow{kCmdReceive, nullptr, Capture::Yes},
    CommandRow{kCmdSend, nullptr, Capture::Yes},
    CommandRow{kCmdAccount, nullptr, Capture::Yes},  // account dialog
    CommandRow{kCmdOpenAlias, OpenCurrentMessageCommand, Capture::WhenActed},
    CommandRow{kCmdNewLetterAlias, ComposeNewLetterCommand, Capture::Yes},
    CommandRow{kCmdReplyAlias, nullptr, Capture::Yes},
    CommandRow{kCmdReplyAllAlias, nullptr, Capture::Yes},
    CommandRow{kCmdForwardAlias, nullptr, Capture::Yes},
    CommandRow{kCmdToggleMark, nullptr, Capture::Yes},
    CommandRow{136, nullptr, Capture::Yes},
    CommandRow{137, nullptr, Capture::Yes},
    CommandRow{kCmdHelp, nullptr, Capture::Yes},
    CommandRow{kCmdAbout, nullptr, Capture::Yes},
    CommandRow{kCmdEmptyTrash, nullptr, Capture::No},  // captures itself when it refreshes
};

}  // namespace

const CommandRow* FindCommand(int id) {
  for (const CommandRow& row : kCommands)
    if (row.id == id) return &row;
  return nullptr;
}

void RunCommand(MainWindow& window, int id) {
  const CommandRow* row = FindCommand(id);
  if (row == nullptr || row->run == nullptr) return;
  const bool acted = row->run(window);
  if (row->capture == Capture::Yes || (row->capture == Capture::WhenActed && acted)) CaptureAndSaveSettings();
}

}  // namespace vellumite
