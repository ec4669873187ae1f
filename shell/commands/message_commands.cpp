/*
 * Turns the rows and folder held in a CommandTarget into replies, forwards, deletions, moves, read
 * and mark changes and a clipboard copy. Reply and Forward fill a message from NewDraft and hand
 * it to FinishDraft, which saves and opens it. The commands that change rows loop over the
 * selection first and call SaveFolderIndex after the loop, not once for each row. Where messages
 * are about to go for good, CloseLetterWindowsOf runs before the removal, while the message
 * pointers can still be compared.
 */
#include "shell/commands/message_commands.h"

#include <QWidget>
#include <algorithm>
#include <vector>

#include "addressbook/address.h"
#include "addressbook/address_list.h"
#include "document/edit/clipboard_exchange.h"
#include "document/model/codes.h"
#include "editor/letter_window.h"
#include "export/shown_letter.h"
#include "platform/api/clipboard.h"
#include "shell/application.h"
#include "shell/commands/letter_commands.h"
#include "store/account.h"
#include "store/entry.h"
#include "store/folder.h"
#include "store/message.h"
#include "store/names.h"
#include "store/store.h"
#include "widgets/dialog_host.h"
#include "widgets/question.h"

namespace vellumite {

namespace {

// The casts give the braces two char16_t elements, so they build a string of two characters and
// not one from a count and a character.
std::u16string TwoLineEnds() { return {static_cast<char16_t>(LineEnd), static_cast<char16_t>(LineEnd)}; }

// The quote of a message with the letter the views show it with.
std::u16string QuoteOf(const CommandTarget& target, const Message& source) {
  // Without a letter host there is no view setting to follow, so the quote falls back to
  // MailTeX::Read.
  return ShownQuotedText(source,
                         target.letterHost != nullptr ? target.letterHost->MailTeXShown() : MailTeX::Read);
}

// Shared by the button and menu forms; `toAll` adds only the Cc line. The readability check stands
// before NewDraft, so an unreadable source leaves no stray draft behind.
bool Reply(const CommandTarget& target, bool toAll) {
  Message* source = target.current;
  if (source != nullptr && !ReadableMessage(*source)) return false;
  Message& reply = NewDraft(target);
  // The false here does not mean that nothing happened: the empty draft has been saved, and only
  // FinishDraft with its window is skipped.
  if (source == nullptr) {
    reply.SaveMessage();
    return false;
  }
  reply.SetBody(TwoLineEnds() + QuoteOf(target, *source));
  // An earlier "Re:" is not looked for: a reply to a reply has it twice.
  reply.SetSubject(u"Re: " + source->Subject().value_or(std::u16string()));
  // The sender's Reply-To, when the mail has one, names where answers go.
  const OptionalText& replyTo = source->ReplyTo();
  // Reply-To may hold several addresses, so it is parsed as a list, while From is taken as one
  // address. A Reply-To that is present but empty counts as none.
  if (replyTo && !replyTo->empty()) {
    AddressList targets;
    AppendAddressList(targets, replyTo);
    reply.SetTo(AddressListText(targets));
  } else {
    Address sender;
    ParseAddress(sender, source->From());
    reply.SetTo(FormatAddress(sender));
  }
  // The reply joins the thread: it answers the source's id and carries the
  // chain of ids before it.
  if (const OptionalText& id = source->MessageId(); id && !id->empty()) {
    reply.SetInReplyTo(*id);
    const OptionalText& earlier = source->References() ? source->References() : source->InReplyTo();
    // With earlier ids "<a> <b>" and the source's id "<c>" this gives "<a> <b> <c>"; with no
    // earlier ids it gives "<c>" alone.
    reply.SetReferences(earlier && !earlier->empty() ? *earlier + u" " + *id : *id);
  }
  // Everyone the source went to gets a copy, less the account's own address, and an address found
  // in both To and Cc is kept once. To "a, me" and Cc "a, b" leave a and b. This branch needs
  // target.account to be set.
  if (toAll) {
    AddressList copies;
    AppendAddressList(copies, source->To());
    AppendAddressList(copies, source->Cc());
    const std::u16string& own = target.account->OwnAddress();
    if (!own.empty()) RemoveByKey(copies, own);
    DeduplicateByKey(copies);
    reply.SetCc(AddressListText(copies));
  }
  FinishDraft(target, reply);
  return true;
}

// Puts all readable selected messages into one draft, their quotes one after the other in the
// order of the selection.
bool Forward(const CommandTarget& target) {
  std::vector<Message*> sources = target.selected;
  std::erase_if(sources, [](Message* source) { return !ReadableMessage(*source); });
  // Tells two empty cases apart: rows were selected but none can be read, which makes no draft,
  // and no rows at all, which still makes one.
  if (!target.selected.empty() && sources.empty()) return false;
  Message& forward = NewDraft(target);
  std::u16string body;
  for (Message* source : sources) {
    // Only the first source sets the subject, since the draft has one from then on: forwarding "A"
    // and "B" gives "Fw: A". This relies on NewDraft leaving the subject unset.
    if (!forward.Subject().has_value()) {
      forward.SetSubject(u"Fw: " + source->Subject().value_or(std::u16string()));
    }
    body += TwoLineEnds();
    body += QuoteOf(target, *source);
  }
  forward.SetBody(body);
  FinishDraft(target, forward);
  return true;
}

// The letter windows of messages that are about to be removed close first,
// so that no window writes a removed message again.
void CloseLetterWindowsOf(const CommandTarget& target, const std::vector<Message*>& messages) {
  // The frames are gathered first and closed afterwards, because closing one inside the loop could
  // change the list of letter windows being walked.
  std::vector<QWidget*> frames;
  for (const auto& letter : *target.letterWindows) {
    for (Message* message : messages) {
      if (letter->ShownMessage() == message && letter->Frame() != nullptr) frames.push_back(letter->Frame());
    }
  }
  for (QWidget* frame : frames) frame->close();
}

// The selected rows' entries, live ones only.
std::vector<Entry*> SelectedEntries(const CommandTarget& target) {
  std::vector<Entry*> entries;
  for (Message* message : target.selected) {
    // Messages without an entry are skipped too, so callers may use each pointer without a check.
    if (Entry* entry = message->GetEntry(); entry != nullptr && !entry->deleted) entries.push_back(entry);
  }
  return entries;
}

}  // namespace

bool ReplyButtonCommand(const CommandTarget& target) {
  // Checked here so that the button opens a new letter; Reply alone would leave an unopened draft.
  if (target.current == nullptr) return ComposeNewLetterCommand(target);
  return Reply(target, false);
}

bool ReplyToAllButtonCommand(const CommandTarget& target) {
  if (target.current == nullptr) return ComposeNewLetterCommand(target);
  return Reply(target, true);
}

bool ForwardButtonCommand(const CommandTarget& target) {
  if (target.current == nullptr) return ComposeNewLetterCommand(target);
  return Forward(target);
}

bool ReplyCommand(const CommandTarget& target) { return Reply(target, false); }
bool ReplyToAllCommand(const CommandTarget& target) { return Reply(target, true); }
bool ForwardCommand(const CommandTarget& target) { return Forward(target); }

bool DeleteSelectedMessages(const CommandTarget& target) {
  if (target.current == nullptr || target.folder == nullptr) return false;
  Folder* folder = target.folder;
  Store& store = folder->GetStore();
  // Only in the trash does deleting remove a message for good. Elsewhere it moves to the trash and
  // its letter window may stay open.
  if (store.InTrash(*folder)) CloseLetterWindowsOf(target, target.selected);
  // Each row leaves the list as its message leaves the folder.
  for (Message* message : target.selected) message->DeleteMessage(false);
  // Runs after the loop, so the top row is one that remained.
  target.view->SelectTopRow();
  // The trash first: a crash between the two writes leaves a message listed
  // twice, never in no folder at all.
  if (folder != &store.Trash()) store.Trash().SaveFolderIndex();
  // Written in both cases; when the folder is the trash itself, this is its one write.
  folder->SaveFolderIndex();
  return true;
}

bool DeleteSelectedFolder(const CommandTarget& target) {
  Folder* folder = target.folder;
  if (folder == nullptr) return false;
  // Refused before DeleteFolder is called, so a standard folder is left untouched.
  if (folder->GetStore().IsStandardFolder(*folder)) return false;
  // The tree is built again from the store's folder list when it hears of
  // the change: a folder moved into the trash shows up below it.
  folder->DeleteFolder();
  return true;
}

// With the focus anywhere else nothing is removed, even when rows or a folder are selected.
bool RemoveCommand(const CommandTarget& target) {
  if (target.focus == CommandFocus::MessageList) return DeleteSelectedMessages(target);
  if (target.focus == CommandFocus::FolderTree) return DeleteSelectedFolder(target);
  return false;
}

bool EmptyTrashCommand(const CommandTarget& target) {
  Store& store = *target.store;
  Folder& trash = store.Trash();
  // Taken once and used three times: for the counts in the question (folders first, then
  // messages), for the messages to gather, and for the test whether the folder shown is affected.
  const Store::TrashContents contents = store.ContentsOfTrash();
  if (contents.folders.empty() && contents.messages == 0) return false;
  // One question, saying what goes for good.
  const QString question =
      LangQt(u"ShellWnd", u"EmptyTrashQuestion").arg(contents.folders.size()).arg(contents.messages);
  if (!AskYesNo(target.owner, LangQt(u"ShellMenu", u"FileEmptyTrash"), question)) return false;
  std::vector<Message*> removed;
  // Collects the live messages of one folder; it is run on the trash and on each folder inside it.
  auto gather = [&removed](Folder& folder) {
    if (!folder.Loaded()) return;  // an index that cannot be read shows no message
    for (size_t i = 0; i < folder.EntryCount(); ++i) {
      if (!folder.EntryAt(i).deleted) removed.push_back(folder.MessageAt(i));
    }
  };
  gather(trash);
  for (Folder* folder : contents.folders) gather(*folder);
  // Comes after the user's yes, so a refusal closes no window, and before EmptyTrash, so no
  // pointer in `removed` outlives its message here.
  CloseLetterWindowsOf(target, removed);
  const bool shownGoes =
      target.folder == &trash || std::ranges::find(contents.folders, target.folder) != contents.folders.end();
  store.EmptyTrash();
  // When another folder is shown, its rows have not changed and the view is left alone.
  if (shownGoes) {
    target.view->ShowFolderAgain();
    CaptureAndSaveSettings();
  }
  return true;
}

// Returns before saving when the message is already read, so showing it again does not write the
// index again. The entry's own folder is used because no CommandTarget is at hand.
void MarkMessageRead(Message& message) {
  Entry* entry = message.GetEntry();
  if (entry == nullptr || entry->deleted || !entry->unread || entry->folder == nullptr) return;
  entry->folder->SetRead(*entry);
  entry->folder->SaveFolderIndex();
}

// Unlike MoveSelectedMessages, this accepts the folder shown as the goal; its index is then saved
// twice.
bool CopySelectedMessages(const CommandTarget& target, Folder& into) {
  Folder* current = target.folder;
  if (target.current == nullptr || current == nullptr) return false;
  for (Message* message : target.selected) message->CopyMessage(into, true);
  into.SaveFolderIndex();
  current->SaveFolderIndex();
  return true;
}

bool MoveSelectedMessages(const CommandTarget& target, Folder& into) {
  Folder* current = target.folder;
  if (current == nullptr || &into == current || target.current == nullptr) return false;
  for (Message* message : target.selected) message->MoveMessage(into, false);
  target.view->SelectTopRow();
  // The receiving folder is written first, as in DeleteSelectedMessages: a crash between the two
  // writes leaves a message listed twice and not lost.
  into.SaveFolderIndex();
  current->SaveFolderIndex();
  return true;
}

// Expects the selected messages to belong to target.folder, whose SetRead gets their entries. Rows
// already read are passed over, but the index is saved in any case.
bool MarkReadCommand(const CommandTarget& target) {
  Folder* folder = target.folder;
  if (folder == nullptr) return false;
  for (Entry* entry : SelectedEntries(target)) {
    if (entry->unread) folder->SetRead(*entry);
  }
  folder->SaveFolderIndex();
  return true;
}

bool MarkUnreadCommand(const CommandTarget& target) {
  Folder* folder = target.folder;
  if (folder == nullptr) return false;
  for (Entry* entry : SelectedEntries(target)) {
    if (!entry->unread) folder->SetUnread(*entry);
  }
  folder->SaveFolderIndex();
  return true;
}

// Works on the whole folder and ignores the selection; the same holds for MarkAllUnreadCommand.
bool MarkAllReadCommand(const CommandTarget& target) {
  Folder* folder = target.folder;
  if (folder == nullptr) return false;
  folder->MarkAllRead();
  folder->SaveFolderIndex();
  return true;
}

bool MarkAllUnreadCommand(const CommandTarget& target) {
  Folder* folder = target.folder;
  if (folder == nullptr) return false;
  folder->MarkAllUnread();
  folder->SaveFolderIndex();
  return true;
}

bool ToggleMarkCommand(const CommandTarget& target) {
  Folder* folder = target.folder;
  if (folder == nullptr) return false;
  // Each row is toggled by itself, so a mixed selection stays mixed.
  for (Entry* entry : SelectedEntries(target)) folder->ToggleMarked(*entry);
  folder->SaveFolderIndex();
  return true;
}

bool SelectAllCommand(const CommandTarget& target) {
  target.view->SelectAllRows();
  return true;
}

bool DeselectAllCommand(const CommandTarget& target) {
  target.view->DeselectAllRows();
  return true;
}

// Copies the current message only, even when several rows are selected.
bool CopyToClipboardCommand(const CommandTarget& target) {
  if (target.current == nullptr) return false;
  PutCodesOnClipboard(CurrentClipboard(), QuoteOf(target, *target.current));
  return true;
}

}  // namespace vellumite
