#pragma once
// Writing letters from the main window: a new letter in the drafts folder,
// opening a message in its letter window, and File / Exit.

#include "shell/commands/command_target.h"

namespace vellumite {

class Message;

// A new message in the drafts folder, dated now (not yet saved).
Message& NewDraft(const CommandTarget& target);
// Saves the new letter and opens it; when the drafts folder is shown, its row
// is selected.
void FinishDraft(const CommandTarget& target, Message& message);

// A new letter, saved and opened as FinishDraft does. Answers the message.
Message& ComposeNewLetter(const CommandTarget& target);

// Shows the message in its letter window: the one already open is raised,
// else a new one opens 20 pixels right of and below the owner window, at its
// size. Raises 999 when the window cannot be made.
void OpenLetterWindow(const CommandTarget& target, Message& message);

// True when the message's file can be read. One that cannot (damaged, or
// larger than a letter) is shown as unreadable and left alone: the commands
// that need its content do nothing with it.
bool ReadableMessage(Message& message) noexcept;

// "Edit as new": a draft copy of the message in the drafts folder, dated
// now, saved and opened as FinishDraft does. Answers the draft.
Message& EditAsNew(const CommandTarget& target, Message& source);

// The command forms (command_table.h).
bool ComposeNewLetterCommand(const CommandTarget& target);
bool OpenCurrentMessageCommand(const CommandTarget& target);  // false without a selection mark
bool ExitCommand(const CommandTarget& target);
bool EditAsNewCommand(const CommandTarget& target);  // false without a readable selection mark

}  // namespace vellumite
