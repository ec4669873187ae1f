#include "shell/commands/message_commands.h"

#include <QTreeView>
#include <vector>

#include "addressbook/address.h"
#include "addressbook/address_list.h"
#include "document/edit/clipboard_exchange.h"
#include "document/model/codes.h"
#include "platform/api/clipboard.h"
#include "shell/application.h"
#include "shell/commands/letter_commands.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/message_list_model.h"
#include "store/account.h"
#include "store/date_text.h"
#include "store/entry.h"
#include "store/folder.h"
#include "store/message.h"
#include "store/names.h"
#include "store/store.h"

namespace vellumite {

namespace {

Store& CurrentStore(MainWindow& window) { return window.App().currentAccount->AccountStore(); }

// The messages of the selected rows whose entries are live, in row order.
// Taken before anything changes: the rows follow the store as it changes.
std::vector<Message*> SelectedMessages(MainWindow& window) {
  std::vector<Message*> messages;
  Folder* folder = window.Model().ShownFolder();
  if (folder == nullptr || folder != window.CurrentFolder()) return messages;
  for (const int row : window.SelectedRows()) {
    const Entry* entry = window.Model().EntryOfRow(row);
    if (entry == nullptr || entry->deleted) continue;
    if (Message* message = folder->MessageAt(window.Model().EntryIndexOfRow(row)))
      messages.push_back(message);
  }
  return messages;
}

// The entries of the selected rows, live ones only.
std::vector<Entry*> SelectedEntries(MainWindow& window) {
  std::vector<Entry*> entries;
  for (const int row : window.SelectedRows()) {
    Entry* entry = window.Model().EntryOfRow(row);
    if (entry != nullptr && !entry->deleted) entries.push_back(entry);
  }
  return entries;
}

std::u16string TwoLineEnds() { return {static_cast<char16_t>(LineEnd), static_cast<char16_t>(LineEnd)}; }

// A new letter in the drafts folder, dated now.
Message& NewDraft(MainWindow& window) {
  Message& message = CurrentStore(window).Drafts().NewMessage();
  message.SetDate(DateTextNow());
  return message;
}

// Saves, opens and, when the drafts folder is shown, selects the new letter.
void FinishDraft(MainWindow& window, Message& message) {
  message.SaveMessage();
  OpenLetterWindow(window, message);
  if (window.CurrentFolder() == &CurrentStore(window).Drafts()) {
    const int row = window.Model().RowOfMessage(message);
    if (row >= 0) window.SelectOnlyRow(row);
    window.RefreshPreview();
  }
}

bool Reply(MainWindow& window, bool toAll) {
  Message* source = window.CurrentMessage();
  if (source != nullptr && !ReadableMessage(*source)) return false;
  Message& reply = NewDraft(window);
  if (source == nullptr) {
    reply.SaveMessage();
    return false;
  }
  reply.SetBody(TwoLineEnds() + source->QuotedText());
  // An earlier "Re:" is not looked for: a reply to a reply has it twice.
  reply.SetSubject(u"Re: " + source->Subject().value_or(std::u16string()));
  // The sender's Reply-To, when the mail has one, names where answers go.
  const OptionalText& replyTo = source->ReplyTo();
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
    reply.SetReferences(earlier && !earlier->empty() ? *earlier + u" " + *id : *id);
  }
  if (toAll) {
    AddressList copies;
    AppendAddressList(copies, source->To());
    AppendAddressList(copies, source->Cc());
    const std::u16string& own = window.App().currentAccount->OwnAddress();
    if (!own.empty()) RemoveByKey(copies, own);
    DeduplicateByKey(copies);
    reply.SetCc(AddressListText(copies));
  }
  FinishDraft(window, reply);
  return true;
}

bool Forward(MainWindow& window) {
  std::vector<Message*> sources = SelectedMessages(window);
  const size_t selected = sources.size();
  std::erase_if(sources, [](Message* source) { return !ReadableMessage(*source); });
  if (selected > 0 && sources.empty()) return false;
  Message& forward = NewDraft(window);
  std::u16string body;
  for (Message* source : sources) {
    if (!forward.Subject().has_value()) {
      forward.SetSubject(u"Fw: " + source->Subject().value_or(std::u16string()));
    }
    body += TwoLineEnds();
    body += source->QuotedText();
  }
  forward.SetBody(body);
  FinishDraft(window, forward);
  return true;
}

// The letter windows of messages that are about to be removed close first,
// so that no window writes a removed message again.
void CloseLetterWindowsOf(MainWindow& window, const std::vector<Message*>& messages) {
  std::vector<QWidget*> frames;
  for (const auto& letter : window.App().letterWindows) {
    for (Message* message : messages) {
      if (letter->ShownMessage() == message && letter->Frame() != nullptr) frames.push_back(letter->Frame());
    }
  }
  for (QWidget* frame : frames) frame->close();
}

}  // namespace

bool ReplyButtonCommand(MainWindow& window) {
  if (window.CurrentMessage() == nullptr) return ComposeNewLetterCommand(window);
  return Reply(window, false);
}

bool ReplyToAllButtonCommand(MainWindow& window) {
  if (window.CurrentMessage() == nullptr) return ComposeNewLetterCommand(window);
  return Reply(window, true);
}

bool ForwardButtonCommand(MainWindow& window) {
  if (window.CurrentMessage() == nullptr) return ComposeNewLetterCommand(window);
  return Forward(window);
}

bool ReplyCommand(MainWindow& window) { return Reply(window, false); }
bool ReplyToAllCommand(MainWindow& window) { return Reply(window, true); }
bool ForwardCommand(MainWindow& window) { return Forward(window); }

bool DeleteSelectedMessages(MainWindow& window) {
  Message* current = window.CurrentMessage();
  if (current == nullptr) return false;
  Folder* folder = window.CurrentFolder();
  Store& store = folder->GetStore();
  const std::vector<Message*> messages = SelectedMessages(window);
  if (store.InTrash(*folder)) CloseLetterWindowsOf(window, messages);
  // Each row leaves the list as its message leaves the folder.
  for (Message* message : messages) message->DeleteMessage(false);
  window.SelectTopRow();
  // The trash first: a crash between the two writes leaves a message listed
  // twice, never in no folder at all.
  if (folder != &store.Trash()) store.Trash().SaveFolderIndex();
  folder->SaveFolderIndex();
  return true;
}

bool DeleteSelectedFolder(MainWindow& window) {
  Folder* folder = window.CurrentFolder();
  if (folder == nullptr) return false;
  Store& store = folder->GetStore();
  for (size_t i = 0; i < kStandardFolderCount; ++i) {
    if (folder->Name() == store.FolderAt(i).Name()) return false;
  }
  // The tree is built again from the store's folder list when it hears of
  // the change: a folder moved into the trash shows up below it.
  folder->DeleteFolder();
  return true;
}

bool RemoveCommand(MainWindow& window) {
  if (window.MessageList()->hasFocus()) return DeleteSelectedMessages(window);
  if (window.FolderTree()->hasFocus()) return DeleteSelectedFolder(window);
  return false;
}

bool EmptyTrashCommand(MainWindow& window) {
  Store& store = CurrentStore(window);
  Folder& trash = store.Trash();
  std::vector<Message*> removed;
  for (size_t i = 0; i < trash.EntryCount(); ++i) {
    if (!trash.EntryAt(i).deleted) removed.push_back(trash.MessageAt(i));
  }
  CloseLetterWindowsOf(window, removed);
  store.EmptyTrash();
  if (window.CurrentFolder() == &trash) {
    window.FillMessageList();
    window.RefreshPreview();
    CaptureAndSaveSettings();
  }
  return true;
}

bool MarkReadCommand(MainWindow& window) {
  Folder* folder = window.CurrentFolder();
  if (folder == nullptr) return false;
  for (Entry* entry : SelectedEntries(window)) {
    if (entry->unread) folder->SetRead(*entry);
  }
  folder->SaveFolderIndex();
  return true;
}

bool MarkUnreadCommand(MainWindow& window) {
  Folder* folder = window.CurrentFolder();
  if (folder == nullptr) return false;
  for (Entry* entry : SelectedEntries(window)) {
    if (!entry->unread) folder->SetUnread(*entry);
  }
  folder->SaveFolderIndex();
  return true;
}

bool MarkAllReadCommand(MainWindow& window) {
  Folder* folder = window.CurrentFolder();
  if (folder == nullptr) return false;
  folder->MarkAllRead();
  folder->SaveFolderIndex();
  return true;
}

bool MarkAllUnreadCommand(MainWindow& window) {
  Folder* folder = window.CurrentFolder();
  if (folder == nullptr) return false;
  folder->MarkAllUnread();
  folder->SaveFolderIndex();
  return true;
}

bool ToggleMarkCommand(MainWindow& window) {
  Folder* folder = window.CurrentFolder();
  if (folder == nullptr) return false;
  for (Entry* entry : SelectedEntries(window)) folder->ToggleMarked(*entry);
  folder->SaveFolderIndex();
  return true;
}

bool SelectAllCommand(MainWindow& window) {
  window.MessageList()->selectAll();
  return true;
}

bool DeselectAllCommand(MainWindow& window) {
  window.MessageList()->clearSelection();
  window.SelectTopRow();
  return true;
}

bool CopyToClipboardCommand(MainWindow& window) {
  Message* message = window.CurrentMessage();
  if (message == nullptr) return false;
  PutCodesOnClipboard(CurrentClipboard(), message->QuotedText());
  return true;
}

}  // namespace vellumite
