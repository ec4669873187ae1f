#pragma once
// Mail from outside, read with GMime into what the store keeps of it: the
// header texts, the letter (the exact one when the mail carries it, else its
// text) and the other parts as files.
//
// Nothing is dropped: a message the parser had to repair, whose text could
// not be decoded as it claims, or whose encoded data is damaged keeps its
// original bytes as the attachment "original.eml" beside what could be
// decoded. Parts are written to files as they are decoded, so a large
// message needs little memory.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/code_pages.h"

namespace vellumite {

class Folder;
class Message;

struct ReceivedFile {
  std::u16string name;  // as the mail names it (cleaned only when stored)
  std::string path;     // a file in the work directory, moved when stored
};

struct ReceivedMail {
  std::optional<std::u16string> from, to, cc, subject;
  std::optional<std::u16string> replyTo, messageId, references;
  std::u16string date;   // the store's date text
  std::u16string codes;  // the letter's code string (repaired)
  bool exactLetter = false;
  bool rawShown = false;  // nothing readable came out: the letter is the mail's own bytes
  std::vector<ReceivedFile> files;
  std::vector<std::string> problems;  // what was found damaged, for logs and tests
  std::string rawPath;                // the mail as it arrived, kept whole when it cannot be stored whole
  bool originalKept = false;          // files holds the original as "original.eml"
};

// The line a letter ends with when the mail was longer than a letter holds.
inline constexpr std::u16string_view kLetterCutNotice =
    u"[The mail is longer than a letter holds: this is its beginning. The whole mail is attached as "
    u"original.eml.]";

// Reads the raw message in `rawPath`; files go into `workDirectory` (which
// must exist, on the store's file system). Never raises for damaged mail;
// raises the file errors when the work files cannot be written.
ReceivedMail ParseReceivedMail(const std::string& rawPath, const std::string& workDirectory,
                               CodePageConverter& converter);

// The fields of a message's header alone (as a server lists it before the
// body), read as ParseReceivedMail reads them; no letter, no files. Never
// raises for damaged input.
ReceivedMail ParseReceivedHeader(std::string_view header, CodePageConverter& converter);

// A new unread message at the end of `inbox`, under `name` (taken from the
// store), with the mail's fields, letter and files (moved into its
// attachment directory under clean, distinct names that fit the file
// system). A file that cannot be moved is left out and the original kept in
// its stead, so the mail is stored with all that can be kept. The message
// file is written but not synced: the paths to sync before the index names
// the message are added to `unsynced`; the index is not written.
Message& AddReceivedMail(ReceivedMail& mail, Folder& inbox, std::u16string name,
                         std::vector<std::string>& unsynced);

// The mail's fields, letter and files given to `message` as AddReceivedMail
// gives them to a new one (a message whose body comes after its header);
// nothing is written but the attachment files, whose paths are added to
// `unsynced`.
void FillReceivedMail(ReceivedMail& mail, Message& message, std::vector<std::string>& unsynced);

// AddReceivedMail under a new name, synced, and the index written.
Message& StoreReceivedMail(ReceivedMail& mail, Folder& inbox);

}  // namespace vellumite
