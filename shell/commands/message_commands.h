#pragma once
// The main window's commands on messages: reply, reply to all and forward
// (letters made in the drafts folder), delete, the read, unread and mark
// commands, selecting rows, and the copy of a message to the clipboard. Each
// answers true when it acted (command_table.h).

#include "shell/commands/command_target.h"

namespace vellumite {

class Folder;
class Message;

// 103, 104, 105: the buttons' forms; without a selection mark a new letter.
bool ReplyButtonCommand(const CommandTarget& target);
bool ReplyToAllButtonCommand(const CommandTarget& target);
bool ForwardButtonCommand(const CommandTarget& target);
// 132, 133, 134: a message is made in the drafts folder first; without a
// current message it stays there unopened.
bool ReplyCommand(const CommandTarget& target);
bool ReplyToAllCommand(const CommandTarget& target);
bool ForwardCommand(const CommandTarget& target);

// 106: the selected messages to the trash, or removed there.
bool DeleteSelectedMessages(const CommandTarget& target);
// The folder of the tree's selection into the trash, or deleted there; the
// five standard folders stay.
bool DeleteSelectedFolder(const CommandTarget& target);
// 118: the messages when the list has the keyboard focus, the folder when
// the tree has it.
bool RemoveCommand(const CommandTarget& target);
// 140.
bool EmptyTrashCommand(const CommandTarget& target);

// The selected messages copied into `into` (copies into the folder shown
// appear as new rows at its end), both indexes saved; false without a
// current message. The copy/move dialog and a drop with Ctrl held copy so.
bool CopySelectedMessages(const CommandTarget& target, Folder& into);
// The selected messages moved into `into`, the selection mark on the top
// row, both indexes saved; false (nothing done) without a current message or
// when `into` is the folder shown.
bool MoveSelectedMessages(const CommandTarget& target, Folder& into);

bool MarkReadCommand(const CommandTarget& target);       // 123
bool MarkUnreadCommand(const CommandTarget& target);     // 124
bool MarkAllReadCommand(const CommandTarget& target);    // 119
bool MarkAllUnreadCommand(const CommandTarget& target);  // 120
bool ToggleMarkCommand(const CommandTarget& target);     // 135
bool SelectAllCommand(const CommandTarget& target);      // 121
bool DeselectAllCommand(const CommandTarget& target);    // 122

// Marks the message read when its entry is unread, and saves its folder's
// index. Opening a message and showing it in the preview for a moment do.
void MarkMessageRead(Message& message);

// 115: the current message's quoted text in the three clipboard formats.
bool CopyToClipboardCommand(const CommandTarget& target);

}  // namespace vellumite
