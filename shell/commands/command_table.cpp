/*
 * Finds the function behind a command id, runs it, and then saves the settings if the command's
 * row asks for it. RunCommand gets the row from FindCommand, hands the target on unchanged and
 * uses the function's answer only for rows marked WhenActed. The rows are constant and nothing is
 * remembered between runs. Ids may share one function, as the move and copy ids do.
 */
#include "shell/commands/command_table.h"

#include <array>

#include "shell/account_commands.h"
#include "shell/application.h"
#include "shell/commands/command_ids.h"
#include "shell/commands/dialog_commands.h"
#include "shell/commands/letter_commands.h"
#include "shell/commands/message_commands.h"
#include "shell/commands/view_commands.h"
#include "shell/transport_commands.h"

namespace vellumite {

namespace {

// One row per id, in id order. A new command replaces its nullptr with the
// function from its own file.
constexpr std::array kCommands = {
    CommandRow{kCmdNewFolder, NewFolderCommand, Capture::Yes},  // new-folder dialog
    CommandRow{kCmdNewLetter, ComposeNewLetterCommand, Capture::Yes},
    CommandRow{kCmdOpen, OpenCurrentMessageCommand, Capture::WhenActed},
    CommandRow{kCmdReply, ReplyButtonCommand, Capture::Yes},
    CommandRow{kCmdReplyAll, ReplyToAllButtonCommand, Capture::Yes},
    CommandRow{kCmdForward, ForwardButtonCommand, Capture::Yes},
    CommandRow{kCmdDelete, DeleteSelectedMessages, Capture::Yes},
    CommandRow{kCmdExit, ExitCommand, Capture::No},  // captures inside the shut-down
    CommandRow{kCmdCopyClipboard, CopyToClipboardCommand, Capture::Yes},
    CommandRow{kCmdMoveTo, CopyMoveCommand, Capture::Yes},
    CommandRow{kCmdCopyTo, CopyMoveCommand, Capture::Yes},
    CommandRow{kCmdRemove, RemoveCommand, Capture::Yes},
    CommandRow{kCmdAllRead, MarkAllReadCommand, Capture::Yes},
    CommandRow{kCmdAllUnread, MarkAllUnreadCommand, Capture::Yes},
    CommandRow{kCmdSelectAll, SelectAllCommand, Capture::Yes},
    CommandRow{kCmdDeselectAll, DeselectAllCommand, Capture::Yes},
    CommandRow{kCmdMarkRead, MarkReadCommand, Capture::Yes},
    CommandRow{kCmdMarkUnread, MarkUnreadCommand, Capture::Yes},
    CommandRow{kCmdDelivery, DeliverCommand, Capture::Yes},  // the mail transport
    CommandRow{kCmdReceive, ReceiveCommand, Capture::Yes},
    CommandRow{kCmdSend, SendCommand, Capture::Yes},
    CommandRow{kCmdAccount, AccountCommand, Capture::Yes},  // account dialog
    CommandRow{kCmdOpenAlias, OpenCurrentMessageCommand, Capture::WhenActed},
    CommandRow{kCmdNewLetterAlias, ComposeNewLetterCommand, Capture::Yes},
    CommandRow{kCmdReplyAlias, ReplyCommand, Capture::Yes},
    CommandRow{kCmdReplyAllAlias, ReplyToAllCommand, Capture::Yes},
    CommandRow{kCmdForwardAlias, ForwardCommand, Capture::Yes},
    CommandRow{kCmdToggleMark, ToggleMarkCommand, Capture::Yes},
    CommandRow{kCmdZoomIn, ZoomInCommand, Capture::No},  // the zoom is kept in view.inf
    CommandRow{kCmdZoomOut, ZoomOutCommand, Capture::No},
    CommandRow{kCmdHelp, HelpCommand, Capture::Yes},
    CommandRow{kCmdAbout, AboutCommand, Capture::Yes},
    CommandRow{kCmdEmptyTrash, EmptyTrashCommand, Capture::No},  // captures itself when it refreshes
    CommandRow{kCmdEditAsNew, EditAsNewCommand, Capture::WhenActed},
    CommandRow{kCmdZoomReset, ZoomResetCommand, Capture::No},
};

}  // namespace

// The search compares ids instead of using the id as an index, because the numbers have gaps:
// kCmdExit is 114 but its row has index 7. If an id stood in two rows, the first would win. The
// row lies in a constant table, so the pointer stays valid.
const CommandRow* FindCommand(int id) {
  for (const CommandRow& row : kCommands)
    if (row.id == id) return &row;
  return nullptr;
}

void RunCommand(const CommandTarget& target, int id) {
  const CommandRow* row = FindCommand(id);
  if (row == nullptr || row->run == nullptr) return;
  const bool acted = row->run(target);
  // The capture comes after the function so that it takes in the selection the command left
  // behind; an exception from the function skips it. Opening with no current message answers false
  // and, being WhenActed, saves nothing, while a cancelled new-folder dialog also answers false
  // but is Yes and still saves.
  if (row->capture == Capture::Yes || (row->capture == Capture::WhenActed && acted)) CaptureAndSaveSettings();
}

}  // namespace vellumite
