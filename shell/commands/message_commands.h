#pragma once
// The main window's commands on messages: reply, reply to all and forward
// (letters made in the drafts folder), delete, the read, unread and mark
// commands, selecting rows, and the copy of a message to the clipboard. Each
// answers true when it acted (command_table.h).

namespace vellumite {

class MainWindow;

// 103, 104, 105: the buttons' forms; without a selection mark a new letter.
bool ReplyButtonCommand(MainWindow& window);
bool ReplyToAllButtonCommand(MainWindow& window);
bool ForwardButtonCommand(MainWindow& window);
// 132, 133, 134: a message is made in the drafts folder first; without a
// current message it stays there unopened.
bool ReplyCommand(MainWindow& window);
bool ReplyToAllCommand(MainWindow& window);
bool ForwardCommand(MainWindow& window);

// 106: the selected messages to the trash, or removed there.
bool DeleteSelectedMessages(MainWindow& window);
// The folder of the tree's selection into the trash, or deleted there; the
// five standard folders stay.
bool DeleteSelectedFolder(MainWindow& window);
// 118: the messages when the list has the keyboard focus, the folder when
// the tree has it.
bool RemoveCommand(MainWindow& window);
// 140.
bool EmptyTrashCommand(MainWindow& window);

bool MarkReadCommand(MainWindow& window);       // 123
bool MarkUnreadCommand(MainWindow& window);     // 124
bool MarkAllReadCommand(MainWindow& window);    // 119
bool MarkAllUnreadCommand(MainWindow& window);  // 120
bool ToggleMarkCommand(MainWindow& window);     // 135
bool SelectAllCommand(MainWindow& window);      // 121
bool DeselectAllCommand(MainWindow& window);    // 122

// 115: the current message's quoted text in the three clipboard formats.
bool CopyToClipboardCommand(MainWindow& window);

}  // namespace vellumite
