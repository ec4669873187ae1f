#include "shell/commands/letter_commands.h"

#include "editor/letter_window.h"
#include "shell/application.h"
#include "shell/main_window/main_window.h"
#include "store/account.h"
#include "store/date_text.h"
#include "store/folder.h"
#include "store/message.h"
#include "text/errors.h"

namespace vellumite {

Message& ComposeNewLetter(MainWindow& window) {
  Application& app = window.App();
  Folder& drafts = app.currentAccount->AccountStore().Drafts();
  Message& message = drafts.NewMessage();
  message.SetDate(DateTextNow());
  message.SaveMessage();
  OpenLetterWindow(window, message);
  if (window.CurrentFolder() == &drafts) {
    const int row = window.AddMessageRow(drafts.EntryCount() - 1);
    window.SelectOnlyRow(row);
    window.RefreshPreview();
  }
  return message;
}

void OpenLetterWindow(MainWindow& window, Message& message) {
  Application& app = window.App();
  if (LetterWindow* open = LetterWindow::ShowingMessage(message)) {
    open->Activate();
    return;
  }
  auto letter = std::make_unique<LetterWindow>(window);
  const QRect frame = window.frameGeometry();
  if (!letter->OpenWindow(*app.currentAccount, message, frame.left() + 20, frame.top() + 20, frame.width(),
                          frame.height()))
    RaiseError(kErrorWindow);
  // Windows closed by the user are forgotten here too, not only when they
  // tell the main window.
  std::erase_if(app.letterWindows, [](const auto& w) { return w->Frame() == nullptr; });
  app.letterWindows.push_back(std::move(letter));
}

bool ComposeNewLetterCommand(MainWindow& window) {
  ComposeNewLetter(window);
  return true;
}

bool ReadableMessage(Message& message) noexcept {
  try {
    message.LoadMessage();
    return true;
  } catch (const SExceptionIO&) {
    return false;
  } catch (...) {
    return false;
  }
}

bool OpenCurrentMessageCommand(MainWindow& window) {
  Message* message = window.CurrentMessage();
  if (message == nullptr || !ReadableMessage(*message)) return false;
  OpenLetterWindow(window, *message);
  return true;
}

bool ExitCommand(MainWindow& window) {
  window.ShutDown();
  return true;
}

}  // namespace vellumite
