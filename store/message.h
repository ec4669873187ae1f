#pragma once
// The message record: one message file (name + ".fpm") of the store with its
// header fields, its body (the letter's code string) and its attachments.
//
// Loaded lazily: every accessor reads the file first, and may raise what
// LoadMessage raises. Once LoadMessage has succeeded (a view calls it where it
// handles errors) the const accessors answer from memory: they never raise
// and never touch the disk. Changes mark the record dirty (content) and
// header-dirty (fields) and are told to the store's listeners
// (store/store_listener.h); SaveMessage writes the file by the safe write. A removed message is never written
// again; its file goes when the store is destroyed.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "attach/attachments.h"
#include "document/model/letter_limits.h"
#include "text/optional_text.h"

namespace vellumite {

// Where the parts of a message file's units lie, as LoadMessage finds them:
// the position of the "Body:" key that starts a line (npos when none does)
// and the header's length (up to and including the key; the first 5 units
// when it is missing). The body is every unit after the header.
struct MessageFileParts {
  size_t bodyKey;
  size_t headerLength;
};
MessageFileParts PartsOfMessageUnits(std::u16string_view units);

// The largest message file read: the largest letter (document/model/
// letter_limits.h) and as much again for the fields. A larger file, or one
// whose body is too large a letter, is refused with SExceptionFileTooLarge
// (3005 naming the file).
inline constexpr size_t kMaxMessageFileUnits = 2 * kMaxLetterCodes + 16;

class Folder;
class Store;
struct Entry;

// What the letter of a received message was made from, kept as the line
// "Received-As:" of the file ("letter" or "text"). Only a letter made from
// the mail's text may be shown other than as stored (its TeX formulas read
// as structures); composed letters and messages stored without the line
// (by earlier versions) are shown as they are.
enum class BodyOrigin { Unrecorded, LetterPart, MailText };

class Message {
 public:
  // A record with its paths set and nothing read.
  Message(Store& store, Entry* entry, std::u16string name);
  ~Message();
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;

  const std::u16string& Name() const { return name_; }
  const std::string& Path() const { return path_; }
  // The directory of the attachments: the store directory, the name and "/".
  std::string AttachmentDirectory() const;
  Entry* GetEntry() const { return entry_; }
  Folder* GetFolder() const;
  Store& GetStore() const { return store_; }

  bool Dirty() const { return dirty_; }
  bool HeaderDirty() const { return headerDirty_; }
  bool Loaded() const { return loaded_; }
  bool Removed() const { return removed_; }

  // Reads the file when not yet loaded. A missing file reads as an empty
  // letter without fields; a short or foreign file raises 3005.
  void LoadMessage();

  bool Composed() const;
  bool SecondFlag() const;
  const OptionalText& Date() const;
  const OptionalText& From() const;
  const OptionalText& To() const;
  const OptionalText& Cc() const;
  const OptionalText& Bcc() const;
  const OptionalText& Subject() const;
  // The mail's own identity and thread, kept from received mail and carried
  // by replies: lines of the file after "Subject:", which readers that do
  // not know them pass over.
  const OptionalText& ReplyTo() const;
  const OptionalText& MessageId() const;
  const OptionalText& InReplyTo() const;
  const OptionalText& References() const;
  // Why the outgoing server refused the letter at its last sending (it then
  // stays in the outbox); absent once it was sent or never refused.
  const OptionalText& SendFailure() const;
  // The letter's code string without its terminating 0.
  std::u16string_view Body() const;
  BodyOrigin Origin() const;

  // Each setter loads first and changes nothing when the text is the same. The
  // texts are stored without U+0000, CR and LF (which would forge lines of
  // the file and of the mail sent).
  void SetDate(const OptionalText& text);
  void SetFrom(const OptionalText& text);
  void SetTo(const OptionalText& text);
  void SetCc(const OptionalText& text);
  void SetBcc(const OptionalText& text);
  void SetSubject(const OptionalText& text);
  void SetReplyTo(const OptionalText& text);
  void SetMessageId(const OptionalText& text);
  void SetInReplyTo(const OptionalText& text);
  void SetReferences(const OptionalText& text);
  void SetSendFailure(const OptionalText& text);
  // Up to the first 0; LineEnd appended when missing. A new body has no
  // origin until SetOrigin tells it (an edited letter is not the mail's).
  void SetBody(std::u16string_view codes);
  void SetOrigin(BodyOrigin origin);
  void SetSecondFlag(bool set);
  // Clear for a message received from outside (set before its From, which
  // then becomes the correspondent of its entry).
  void SetComposed(bool set);

  // Writes the file when it changed; true when nothing was pending or the new
  // file is in place. False keeps the change pending (the dirty flag stays).
  bool SaveMessage();

  // Writes the file of a message that has none on disk yet, without a sync
  // (WriteNewFileUnsynced): for a batch of new messages that the caller makes
  // durable together before its index names them. The entry follows the
  // attachments as SaveMessage does; nothing else is written.
  void WriteNewMessageFile();

  void MoveMessage(Folder& target, bool save);
  // A copy with its own number and files in `target`: composed when the
  // message is, received mail (its sender listed) when it is.
  Message& CopyMessage(Folder& target, bool save);
  // A letter to write from the message ("Edit as new"): a new composed
  // message in `target` with its addressees, subject, letter and
  // attachments; no sender, no date, no identity of the mail.
  Message& DraftCopy(Folder& target, bool save);
  // Into the trash; from the trash (or below it) removed.
  void DeleteMessage(bool save);
  void RemoveMessage(bool save);

  // "----------" and the quoted fields and letter; cached until a change.
  const std::u16string& QuotedText();
  // The same fields quoted above another letter (the one a view shows).
  std::u16string QuotedTextWith(std::u16string_view letter) const;

  // The files of the attachment directory, listed on first use.
  AttachmentList& Attachments();

  // Used by the folder when the record is made for a new message: composed,
  // loaded, no fields, the empty letter.
  void InitialiseNew();
  // Used by the removal at exit.
  void MarkAttachmentsForRemoval();
  // Used by the folder when the message changes entry.
  void SetEntry(Entry* entry) { entry_ = entry; }

 private:
  void ReadUnits(std::u16string_view units);
  // First-use loading behind the const accessors: records are never made
  // const, and what is read is the record's own cache of its file.
  void EnsureLoaded() const {
    if (!loaded_) const_cast<Message*>(this)->LoadMessage();
  }
  void TellChanged();
  void TellEntryChanged();
  void BuildHeader();
  // The entry's has-attachments flag follows the attachment directory.
  void FollowAttachments();
  void CopyAttachmentsTo(Message& copy);
  void SetField(OptionalText& field, const OptionalText& text);
  // A value of the file's header other than a text field, told as a change.
  template <typename T>
  void SetHeaderValue(T& field, T value) {
    LoadMessage();
    if (field == value) return;
    field = value;
    dirty_ = true;
    headerDirty_ = true;
    TellChanged();
  }
  void FollowInEntry(std::u16string Entry::*text, const OptionalText& value);

  Store& store_;
  Entry* entry_;
  std::u16string name_;
  std::string path_;

  bool dirty_ = false;
  bool loaded_ = false;
  bool removed_ = false;
  bool headerDirty_ = false;
  bool composed_ = false;
  bool secondFlag_ = false;
  bool attachmentsSeen_ = false;  // presence of attachments as last seen
  BodyOrigin origin_ = BodyOrigin::Unrecorded;

  OptionalText date_, from_, to_, cc_, bcc_, subject_;
  OptionalText replyTo_, messageId_, inReplyTo_, references_, sendFailure_;
  std::u16string header_;  // the file's units up to and including "Body:"
  std::u16string body_;    // the units after "Body:", as stored (usually ending in 0)

  std::optional<AttachmentList> attachments_;
  std::optional<std::u16string> quoted_;
};

}  // namespace vellumite
