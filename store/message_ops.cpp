// The operations that move a message between folders, copy, delete and
// remove it, and its quoted text.

#include "store/folder.h"
#include "store/message.h"
#include "store/quoted_text.h"
#include "store/store.h"
#include "text/errors.h"

namespace vellumite {

void Message::MoveMessage(Folder& target, bool save) {
  // A removed message has left its folder for good; moving it would list a
  // file that is deleted at exit.
  if (removed_ || entry_ == nullptr) return;
  Entry& old = *entry_;
  Folder* source = old.folder;
  auto moved = std::make_unique<Entry>();
  moved->name = old.name;
  moved->date = old.date;
  moved->correspondent = old.correspondent;
  moved->subject = old.subject;
  moved->unread = old.unread;
  moved->marked = old.marked;
  moved->important = old.important;
  moved->hasAttachments = old.hasAttachments;
  moved->message = std::move(old.message);
  Entry& added = target.AppendEntry(std::move(moved));
  target.MarkEntryDirty(added);
  entry_ = &added;
  if (source != nullptr) source->MarkEntryDeleted(old);
  store_.TellEntriesInserted(target, target.EntryCount() - 1, 1);
  if (save) {
    target.SaveFolderIndex();
    if (source != nullptr && source != &target) source->SaveFolderIndex();
  }
}

void Message::CopyAttachmentsTo(Message& copy) {
  const AttachmentList& attachments = Attachments();
  if (attachments.empty()) return;
  const std::string directory = copy.AttachmentDirectory();
  AttachmentList& copies = copy.Attachments();
  for (const std::unique_ptr<Attachment>& attachment : attachments) {
    auto record = std::make_unique<Attachment>(std::string());
    AttachCopyOf(*record, attachment->Path(), directory);
    copies.push_back(std::move(record));
  }
}

Message& Message::CopyMessage(Folder& target, bool save) {
  LoadMessage();
  Message& copy = target.NewMessage();
  // The copy is of the same kind as its message: a copy of mail someone
  // sent lists its sender and stays as it came.
  copy.composed_ = composed_;
  copy.SetDate(date_);
  copy.SetFrom(from_);
  copy.SetTo(to_);
  copy.SetCc(cc_);
  copy.SetBcc(bcc_);
  copy.SetSubject(subject_);
  copy.SetReplyTo(replyTo_);
  copy.SetMessageId(messageId_);
  copy.SetInReplyTo(inReplyTo_);
  copy.SetReferences(references_);
  copy.SetBody(Body());
  copy.SetOrigin(origin_);
  copy.secondFlag_ = secondFlag_;
  copy.headerDirty_ = true;
  copy.dirty_ = true;
  CopyAttachmentsTo(copy);
  if (save) copy.SaveMessage();
  return copy;
}

Message& Message::DraftCopy(Folder& target, bool save) {
  LoadMessage();
  Message& draft = target.NewMessage();
  draft.SetTo(to_);
  draft.SetCc(cc_);
  draft.SetBcc(bcc_);
  draft.SetSubject(subject_);
  draft.SetBody(Body());
  draft.headerDirty_ = true;
  draft.dirty_ = true;
  CopyAttachmentsTo(draft);
  if (save) draft.SaveMessage();
  return draft;
}

void Message::DeleteMessage(bool save) {
  if (removed_) return;
  Folder* folder = GetFolder();
  if (folder != nullptr && !store_.InTrash(*folder)) {
    MoveMessage(store_.Trash(), save);
  } else {
    RemoveMessage(save);
  }
}

void Message::RemoveMessage(bool save) {
  if (removed_) return;
  dirty_ = false;
  removed_ = true;
  quoted_.reset();
  Folder* folder = GetFolder();
  if (folder == nullptr) return;
  if (!entry_->deleted) folder->MarkEntryDeleted(*entry_);
  // The attachments are marked for removal at exit, once the index without
  // this message is known to be on disk.
  if (save) folder->SaveFolderIndex();
}

const std::u16string& Message::QuotedText() {
  LoadMessage();
  if (!quoted_ || dirty_) quoted_ = QuotedTextWith(Body());
  return *quoted_;
}

std::u16string Message::QuotedTextWith(std::u16string_view letter) const {
  EnsureLoaded();
  QuotedFields fields;
  fields.from = &from_;
  fields.to = &to_;
  fields.date = &date_;
  fields.subject = &subject_;
  fields.body = letter;
  return BuildQuotedText(fields);
}

}  // namespace vellumite
