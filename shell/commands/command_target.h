#pragma once
// What a command acts on, taken from the main window when the command runs:
// the account and its store, the folder shown, the message with the selection
// mark, the selected messages, where the keyboard focus is, the window that
// owns the command's dialogs and letter windows, and the view that shows what
// the command did. Commands receive this and nothing else of the window.

#include <QRect>
#include <memory>
#include <vector>

class QWidget;

namespace vellumite {

class Account;
class Folder;
class LetterWindow;
class LetterWindowHost;
class Message;
class Store;

// What a command asks of the main window's views once it has changed the
// store (which the views follow by themselves). Implemented by the main window.
class CommandView {
 public:
  virtual ~CommandView() = default;
  // The selection mark on the top visible row, alone selected.
  virtual void SelectTopRow() = 0;
  // The message's row, when the list shows it, alone selected.
  virtual void SelectMessage(Message& message) = 0;
  virtual void SelectAllRows() = 0;
  // No row selected, then the top row.
  virtual void DeselectAllRows() = 0;
  // The current folder's rows shown again from the store.
  virtual void ShowFolderAgain() = 0;
  // A mail run of the transport is over.
  virtual void MailRunEnded() = 0;
  // File / Exit: false when a letter window stays open, its letter unsaved.
  virtual bool ShutDown() = 0;
};

enum class CommandFocus { Elsewhere, MessageList, FolderTree };

struct CommandTarget {
  Account* account = nullptr;  // the current account
  Store* store = nullptr;      // its store
  Folder* folder = nullptr;    // the folder of the tree's selection
  Message* current = nullptr;  // the message with the selection mark
  // The messages of the selected rows whose entries are live, in row order,
  // taken before the command changes anything.
  std::vector<Message*> selected;
  CommandFocus focus = CommandFocus::Elsewhere;
  QWidget* owner = nullptr;  // the parent of the command's dialogs
  QRect ownerFrame;          // its outer rectangle, where letter windows open
  CommandView* view = nullptr;
  // The open letter windows and the host they report to.
  std::vector<std::unique_ptr<LetterWindow>>* letterWindows = nullptr;
  LetterWindowHost* letterHost = nullptr;
};

}  // namespace vellumite
