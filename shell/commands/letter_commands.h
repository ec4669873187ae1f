#pragma once
// Writing letters from the main window: a new letter in the drafts folder,
// opening a message in its letter window, and File / Exit.

namespace vellumite {

class MainWindow;
class Message;

// A new message in the drafts folder, dated now, saved and opened; when the
// drafts folder is shown, its row is added and selected. Answers the message.
Message& ComposeNewLetter(MainWindow& window);

// Shows the message in its letter window: the one already open is raised,
// else a new one opens 20 pixels right of and below the main window, at its
// size. Raises 999 when the window cannot be made.
void OpenLetterWindow(MainWindow& window, Message& message);

// True when the message's file can be read. One that cannot (damaged, or
// larger than a letter) is shown as unreadable and left alone: the commands
// that need its content do nothing with it.
bool ReadableMessage(Message& message) noexcept;

// The command forms (command_table.h).
bool ComposeNewLetterCommand(MainWindow& window);
bool OpenCurrentMessageCommand(MainWindow& window);  // false without a selection mark
bool ExitCommand(MainWindow& window);

}  // namespace vellumite
