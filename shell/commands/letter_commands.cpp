#include "shell/commands/letter_commands.h"

#include "editor/letter_window.h"
#include "export/shown_letter.h"
#include "shell/commands/message_commands.h"
#include "store/account.h"
#include "store/date_text.h"
#include "store/folder.h"
#include "store/message.h"
#include "store/store.h"
#include "text/errors.h"

namespace vellumite {

Message& NewDraft(const CommandTarget& target) {
  Message& message = target.store->Drafts().NewMessage();
  message.SetDate(DateTextNow());
  return message;
}

void FinishDraft(const CommandTarget& target, Message& message) {
  message.SaveMessage();
  OpenLetterWindow(target, message);
  // The list added the row as the store told of the new entry.
  if (target.folder == &target.store->Drafts()) target.view->SelectMessage(message);
}

Message& ComposeNewLetter(const CommandTarget& target) {
  Message& message = NewDraft(target);
  FinishDraft(target, message);
  return message;
}

void OpenLetterWindow(const CommandTarget& target, Message& message) {
  if (LetterWindow* open = LetterWindow::ShowingMessage(message)) {
    open->Activate();
    return;
  }
  auto letter = std::make_unique<LetterWindow>(*target.letterHost);
  const QRect& frame = target.ownerFrame;
  if (!letter->OpenWindow(*target.account, message, frame.left() + 20, frame.top() + 20, frame.width(),
                          frame.height()))
    RaiseError(kErrorWindow);
  // Windows closed by the user are forgotten here too, not only when they
  // tell the main window.
  std::erase_if(*target.letterWindows, [](const auto& w) { return w->Frame() == nullptr; });
  target.letterWindows->push_back(std::move(letter));
}

Message& EditAsNew(const CommandTarget& target, Message& source) {
  Message& draft = source.DraftCopy(target.store->Drafts(), false);
  // The new letter is the one the mail showed: its TeX formulas as the
  // structures the reader saw, to change and send.
  draft.SetBody(ShownLetterCodes(
      source, target.letterHost != nullptr ? target.letterHost->MailTeXShown() : MailTeX::Read));
  draft.SetDate(DateTextNow());
  FinishDraft(target, draft);
  return draft;
}

bool EditAsNewCommand(const CommandTarget& target) {
  if (target.current == nullptr || !ReadableMessage(*target.current)) return false;
  EditAsNew(target, *target.current);
  return true;
}

bool ComposeNewLetterCommand(const CommandTarget& target) {
  ComposeNewLetter(target);
  return true;
}

bool ReadableMessage(Message& message) noexcept {
  try {
    message.LoadMessage();
    return true;
  } catch (...) {
    return false;
  }
}

bool OpenCurrentMessageCommand(const CommandTarget& target) {
  if (target.current == nullptr || !ReadableMessage(*target.current)) return false;
  OpenLetterWindow(target, *target.current);
  MarkMessageRead(*target.current);
  return true;
}

bool ExitCommand(const CommandTarget& target) {
  target.view->ShutDown();
  return true;
}

}  // namespace vellumite
