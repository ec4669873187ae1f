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
  std::u16string date;   // the store's date text
  std::u16string codes;  // the letter's code string (repaired)
  bool exactLetter = false;
  std::vector<ReceivedFile> files;
  std::vector<std::string> problems;  // what was found damaged, for logs and tests
};

// Reads the raw message in `rawPath`; files go into `workDirectory` (which
// must exist, on the store's file system). Never raises for damaged mail;
// raises the file errors when the work files cannot be written.
ReceivedMail ParseReceivedMail(const std::string& rawPath, const std::string& workDirectory,
                               CodePageConverter& converter);

// A new unread message at the end of `inbox` with the mail's fields, letter
// and files (moved into its attachment directory under clean, distinct
// names); the message and the index are written.
Message& StoreReceivedMail(ReceivedMail& mail, Folder& inbox);

}  // namespace vellumite
