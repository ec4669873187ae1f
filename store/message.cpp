/*
 * Holds one message in memory and keeps its file and its folder entry in step with it. LoadMessage
 * reads the file and splits it into a header of NUL-ended lines and a body; saving joins the two
 * again. A changed text field goes through SetField, which loads first, marks the message dirty
 * and tells the store's listeners; date, subject and correspondent are then copied into the entry.
 * SaveMessage saves the folder's index before the message file when the header has changed.
 */
#include "store/message.h"

#include <cstring>

#include "document/model/codes.h"
#include "document/model/letter_limits.h"
#include "store/folder.h"
#include "store/names.h"
#include "store/store.h"
#include "store/store_listener.h"
#include "store/stored_file.h"
#include "text/file_bytes.h"
#include "text/first_nul.h"

namespace vellumite {
namespace {

// The header keys in the order they are written.
constexpr std::u16string_view kFrom = u"From:", kTo = u"To:", kCc = u"Cc:", kBcc = u"Bcc:", kDate = u"Date:",
                              kSubject = u"Subject:", kBody = u"Body:";
// Written after the six fields above; none of them starts with another key.
constexpr std::u16string_view kReplyTo = u"Reply-To:", kMessageId = u"Message-ID:",
                              kInReplyTo = u"In-Reply-To:", kReferences = u"References:",
                              kSendFailure = u"Not-Sent:", kReceivedAs = u"Received-As:";
constexpr std::u16string_view kAsLetter = u"letter", kAsText = u"text";
constexpr size_t kFirstLine = 6;  // after the header, the second flag and the composed flag

// The field on the first line (within the header's lines) that starts with
// the key; absent when no line does.
OptionalText FieldOf(std::u16string_view lines, std::u16string_view key) {
  // Keys are compared only at the start of a line, so "To:" does not match inside "Reply-To:". A
  // line holding just the key gives a present but empty field, which BuildHeader writes back; an
  // absent one gets no line.
  size_t start = 0;
  while (start < lines.size()) {
    size_t end = lines.find(u'\0', start);
    if (end == std::u16string_view::npos) end = lines.size();
    std::u16string_view line = lines.substr(start, end - start);
    if (line.substr(0, key.size()) == key) return std::u16string(line.substr(key.size()));
    start = end + 1;
  }
  return std::nullopt;
}

// Header fields are one line of the file each and become header lines of
// the mail sent: a NUL would end the text early, CR and LF would add lines.
BodyOrigin OriginOf(const OptionalText& value) {
  if (value == kAsLetter) return BodyOrigin::LetterPart;
  if (value == kAsText) return BodyOrigin::MailText;
  return BodyOrigin::Unrecorded;
}

// The units are dropped, not replaced: "a", CR, LF, "b" becomes "ab". Absent stays absent, and a
// text of nothing but line breaks becomes present and empty.
OptionalText CleanField(const OptionalText& text) {
  if (!text) return std::nullopt;
  std::u16string clean;
  clean.reserve(text->size());
  for (char16_t unit : *text) {
    if (unit != u'\0' && unit != u'\r' && unit != u'\n') clean.push_back(unit);
  }
  return clean;
}

}  // namespace

// path_ is built from the member name_, since the parameter has been moved from by then. Members
// are initialised in the order of their declaration, so name_ must be declared before path_.
Message::Message(Store& store, Entry* entry, std::u16string name)
    : store_(store),
      entry_(entry),
      name_(std::move(name)),
      path_(store.Directory() + PathName(name_) + ".fpm") {}

Message::~Message() = default;

std::string Message::AttachmentDirectory() const { return store_.Directory() + PathName(name_) + "/"; }

Folder* Message::GetFolder() const { return entry_ != nullptr ? entry_->folder : nullptr; }

// Marked loaded so that LoadMessage returns at once and no file is read over the new state, and
// dirty so that the first save writes the file. The body is the smallest that SetBody also makes:
// one LineEnd and the closing NUL.
void Message::InitialiseNew() {
  composed_ = true;
  loaded_ = true;
  dirty_ = true;
  date_ = from_ = to_ = cc_ = bcc_ = subject_ = std::nullopt;
  replyTo_ = messageId_ = inReplyTo_ = references_ = sendFailure_ = std::nullopt;
  origin_ = BodyOrigin::Unrecorded;
  BuildHeader();
  body_ = {static_cast<char16_t>(LineEnd), u'\0'};
}

void Message::LoadMessage() {
  if (loaded_) return;
  if (!StoredFileExists(path_)) {
    // The index names a file that is not there (a crash between the writes of
    // an earlier version, or a file removed by hand): the entry stays usable
    // as an empty letter instead of failing the whole folder.
    date_ = from_ = to_ = cc_ = bcc_ = subject_ = std::nullopt;
    replyTo_ = messageId_ = inReplyTo_ = references_ = sendFailure_ = std::nullopt;
    origin_ = BodyOrigin::Unrecorded;
    composed_ = secondFlag_ = false;
    BuildHeader();
    body_ = {static_cast<char16_t>(LineEnd), u'\0'};
    // Counts as loaded, so the file is not looked for again; dirty_ is not set, so reading alone
    // gives no reason to create it.
    loaded_ = true;
    return;
  }
  // A message larger than a letter the engine takes, with room for its
  // fields, is refused before it is read whole; one whose body is too large
  // a letter is refused before any of it is taken.
  const std::u16string units = ReadStoredFile(path_, kMaxMessageFileUnits);
  // The body is measured on the raw units, before ReadUnits fills any member. A throw leaves
  // loaded_ false, so the next LoadMessage tries the file again.
  if (!LetterFits(std::u16string_view(units).substr(PartsOfMessageUnits(units).headerLength)))
    throw SExceptionFileTooLarge(path_);
  ReadUnits(units);
}

// Finds where the header ends by stepping from line to line. With "From:a", NUL, "Subject:b", NUL,
// "Body:" after the flags, the lines start at 6, 13 and 23, which gives bodyKey 23 and
// headerLength 28. Without a "Body:" line bodyKey is npos, and headerLength is capped at the size
// so that callers can pass it to substr without a throw.
MessageFileParts PartsOfMessageUnits(std::u16string_view units) {
  // "Body:" counts only at the start of a line, so a field holding the same
  // five characters does not cut the header.
  for (size_t start = kFirstLine; start + kBody.size() <= units.size();) {
    if (units.substr(start, kBody.size()) == kBody) return {start, start + kBody.size()};
    size_t zero = units.find(u'\0', start);
    if (zero == std::u16string_view::npos) break;
    start = zero + 1;
  }
  return {std::u16string_view::npos, std::min<size_t>(5, units.size())};
}

void Message::ReadUnits(std::u16string_view units) {
  const MessageFileParts parts = PartsOfMessageUnits(units);
  const size_t bodyKey = parts.bodyKey;
  const size_t headerLength = parts.headerLength;
  header_ = units.substr(0, headerLength);
  // Everything after the key is kept, even units past a NUL; Body() does the cutting.
  body_ = units.substr(headerLength);
  secondFlag_ = units.size() > 4 && units[4] == 1;
  composed_ = units.size() > 5 && units[5] == 1;
  // Without a body key no line can be told from body text, so every field is read as absent.
  std::u16string_view lines = bodyKey == std::u16string_view::npos
                                  ? std::u16string_view()
                                  : units.substr(kFirstLine, bodyKey - kFirstLine);
  from_ = FieldOf(lines, kFrom);
  to_ = FieldOf(lines, kTo);
  cc_ = FieldOf(lines, kCc);
  bcc_ = FieldOf(lines, kBcc);
  date_ = FieldOf(lines, kDate);
  subject_ = FieldOf(lines, kSubject);
  replyTo_ = FieldOf(lines, kReplyTo);
  messageId_ = FieldOf(lines, kMessageId);
  inReplyTo_ = FieldOf(lines, kInReplyTo);
  references_ = FieldOf(lines, kReferences);
  sendFailure_ = FieldOf(lines, kSendFailure);
  origin_ = OriginOf(FieldOf(lines, kReceivedAs));
  loaded_ = true;
  headerDirty_ = false;
}

// Rebuilds header_ from the fields, so a line that ReadUnits does not know is lost at the first
// rebuild. "Body:" comes last and unterminated because the body follows it directly in the file.
void Message::BuildHeader() {
  UnitWriter writer;
  writer.Header();
  writer.Flag(secondFlag_);
  writer.Flag(composed_);
  auto line = [&writer](std::u16string_view key, const OptionalText& value) {
    if (!value) return;
    writer.Raw(key);
    writer.Text(std::u16string_view(*value));
  };
  line(kFrom, from_);
  line(kTo, to_);
  line(kCc, cc_);
  line(kBcc, bcc_);
  line(kDate, date_);
  line(kSubject, subject_);
  line(kReplyTo, replyTo_);
  line(kMessageId, messageId_);
  line(kInReplyTo, inReplyTo_);
  line(kReferences, references_);
  line(kSendFailure, sendFailure_);
  if (origin_ != BodyOrigin::Unrecorded)
    line(kReceivedAs, std::u16string(origin_ == BodyOrigin::LetterPart ? kAsLetter : kAsText));
  writer.Raw(kBody);
  header_ = writer.Units();
  headerDirty_ = false;
}

bool Message::Composed() const {
  EnsureLoaded();
  return composed_;
}
bool Message::SecondFlag() const {
  EnsureLoaded();
  return secondFlag_;
}
// Like the other field getters, this returns a reference to the member: a later setter changes
// what the caller sees, so copy the value to keep it.
const OptionalText& Message::Date() const {
  EnsureLoaded();
  return date_;
}
const OptionalText& Message::From() const {
  EnsureLoaded();
  return from_;
}
const OptionalText& Message::To() const {
  EnsureLoaded();
  return to_;
}
const OptionalText& Message::Cc() const {
  EnsureLoaded();
  return cc_;
}
const OptionalText& Message::Bcc() const {
  EnsureLoaded();
  return bcc_;
}
const OptionalText& Message::Subject() const {
  EnsureLoaded();
  return subject_;
}

const OptionalText& Message::ReplyTo() const {
  EnsureLoaded();
  return replyTo_;
}
const OptionalText& Message::MessageId() const {
  EnsureLoaded();
  return messageId_;
}
const OptionalText& Message::InReplyTo() const {
  EnsureLoaded();
  return inReplyTo_;
}
const OptionalText& Message::References() const {
  EnsureLoaded();
  return references_;
}
const OptionalText& Message::SendFailure() const {
  EnsureLoaded();
  return sendFailure_;
}

// The view points into body_ and ends before the closing NUL. A SetBody that changes the text
// leaves it dangling.
std::u16string_view Message::Body() const {
  EnsureLoaded();
  return UpToFirstNul(body_);
}

BodyOrigin Message::Origin() const {
  EnsureLoaded();
  return origin_;
}

// Call this after SetBody, which resets a recorded origin when the text changes.
void Message::SetOrigin(BodyOrigin origin) { SetHeaderValue(origin_, origin); }

void Message::SetField(OptionalText& field, const OptionalText& text) {
  // Loading must come first: `field` is one of the members that ReadUnits fills, and a later load
  // would overwrite the new value.
  LoadMessage();
  OptionalText clean = CleanField(text);
  // The cleaned text is compared, so a value that differs only in NUL, CR or LF changes nothing
  // and tells nobody.
  if (clean == field) return;
  field = std::move(clean);
  dirty_ = true;
  headerDirty_ = true;
  quoted_.reset();
  TellChanged();
}

void Message::TellChanged() { store_.TellMessageChanged(*this); }

void Message::TellEntryChanged() {
  if (entry_ != nullptr && entry_->folder != nullptr) entry_->folder->TellChanged(*entry_);
}

// `text` picks which of the entry's strings follows the field; an absent field shows as empty. An
// equal text returns early, so the folder's index is not marked for writing without need.
void Message::FollowInEntry(std::u16string Entry::*text, const OptionalText& value) {
  if (entry_ == nullptr) return;
  std::u16string shown = value.value_or(std::u16string());
  if (entry_->*text == shown) return;
  entry_->*text = std::move(shown);
  if (entry_->folder != nullptr) entry_->folder->MarkEntryDirty(*entry_);
  TellEntryChanged();
}

void Message::SetDate(const OptionalText& text) {
  SetField(date_, text);
  // Runs even when SetField found nothing new, so an entry that disagrees with the message is
  // still brought into line.
  FollowInEntry(&Entry::date, date_);
}

void Message::SetFrom(const OptionalText& text) {
  SetField(from_, text);
  // The entry has one correspondent: the sender here, the recipient for a composed message
  // (SetTo). composed_ is read after SetField because only then is the message sure to be loaded.
  if (!composed_) FollowInEntry(&Entry::correspondent, from_);
}

void Message::SetTo(const OptionalText& text) {
  SetField(to_, text);
  if (composed_) FollowInEntry(&Entry::correspondent, to_);
}

void Message::SetCc(const OptionalText& text) { SetField(cc_, text); }
void Message::SetBcc(const OptionalText& text) { SetField(bcc_, text); }

void Message::SetSubject(const OptionalText& text) {
  SetField(subject_, text);
  FollowInEntry(&Entry::subject, subject_);
}

void Message::SetReplyTo(const OptionalText& text) { SetField(replyTo_, text); }
void Message::SetMessageId(const OptionalText& text) { SetField(messageId_, text); }
void Message::SetInReplyTo(const OptionalText& text) { SetField(inReplyTo_, text); }
void Message::SetReferences(const OptionalText& text) { SetField(references_, text); }
void Message::SetSendFailure(const OptionalText& text) { SetField(sendFailure_, text); }

void Message::SetSecondFlag(bool set) { SetHeaderValue(secondFlag_, set); }

// The entry's correspondent is not switched here. SetFrom and SetTo choose it by this flag when
// they run, so set the flag before them.
void Message::SetComposed(bool set) {
  LoadMessage();
  if (composed_ == set) return;
  composed_ = set;
  dirty_ = true;
  headerDirty_ = true;
}

// Stores the text up to its first NUL, ended by a LineEnd and a NUL. "ab" becomes four units, "ab"
// with its LineEnd already there also four, and an empty text two.
void Message::SetBody(std::u16string_view codes) {
  LoadMessage();
  codes = UpToFirstNul(codes);
  std::u16string body;
  body.reserve(codes.size() + 2);
  body.assign(codes);
  if (body.empty() || body.back() != static_cast<char16_t>(LineEnd))
    body.push_back(static_cast<char16_t>(LineEnd));
  body.push_back(u'\0');
  // Set before the comparison: an unchanged text is still written by the next save, but no
  // listener is told.
  dirty_ = true;
  quoted_.reset();
  // Compared as bytes: the units' own comparison goes one unit at a time.
  if (body.size() == body_.size() &&
      std::memcmp(body.data(), body_.data(), body.size() * sizeof(char16_t)) == 0)
    return;
  body_ = std::move(body);
  // The recorded origin describes the text that was replaced, so it is dropped, and the header
  // must be rebuilt without its line.
  if (origin_ != BodyOrigin::Unrecorded) {
    origin_ = BodyOrigin::Unrecorded;
    headerDirty_ = true;
  }
  TellChanged();
}

// The directory is listed on the first call and the list kept, so later calls do not go back to
// the disk while it is held.
AttachmentList& Message::Attachments() {
  if (!attachments_) attachments_ = ListAttachments(AttachmentDirectory());
  return *attachments_;
}

void Message::MarkAttachmentsForRemoval() {
  for (std::unique_ptr<Attachment>& attachment : Attachments()) MarkRemove(*attachment);
}

void Message::FollowAttachments() {
  bool hasAttachments = !Attachments().empty();
  if (attachmentsSeen_ != hasAttachments) {
    attachmentsSeen_ = hasAttachments;
    // The header holds no line about attachments. Marking it dirty makes SaveMessage save the
    // folder's index too, which is how the entry's new flag gets written.
    headerDirty_ = true;
    if (entry_ != nullptr && entry_->hasAttachments != hasAttachments) {
      entry_->hasAttachments = hasAttachments;
      if (entry_->folder != nullptr) entry_->folder->MarkEntryDirty(*entry_);
      TellEntryChanged();
    }
  }
}

// Writes header and body without saving the folder's index, even if FollowAttachments has just
// marked the entry dirty; that stays with the caller.
void Message::WriteNewMessageFile() {
  LoadMessage();
  FollowAttachments();
  BuildHeader();
  std::u16string units;
  units.reserve(header_.size() + body_.size());
  units.append(header_).append(body_);
  WriteNewFileUnsynced(path_, units);
  dirty_ = false;
}

bool Message::SaveMessage() {
  // Once removed, the file is on its way out; writing it again would bring
  // back a message the index no longer lists.
  if (removed_) return true;
  LoadMessage();
  // Must come before the test below, as it can set headerDirty_ on a message that is otherwise
  // unchanged.
  FollowAttachments();
  if (!dirty_ && !headerDirty_) return true;
  bool saved = true;
  if (headerDirty_) {
    // A failed index save does not stop the message file from being written; it only turns the
    // final answer to false.
    if (entry_ != nullptr && entry_->folder != nullptr) saved = entry_->folder->SaveFolderIndex();
    BuildHeader();
  }
  std::u16string units;
  units.reserve(header_.size() + body_.size());
  units.append(header_).append(body_);
  if (!SafeWrite(path_, units)) return false;
  dirty_ = false;
  return saved;
}

}  // namespace vellumite
