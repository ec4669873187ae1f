#pragma once
// One line of a folder's index: the four state flags, the three texts the
// message list shows and the name of the message file.

#include <cstdint>
#include <memory>
#include <string>

namespace vellumite {

class Folder;
class Message;

struct Entry {
  Entry();
  ~Entry();
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;

  // The flags unit of the index: 1000 x unread + 100 x marked + 10 x
  // important + has-attachments.
  uint16_t FlagsUnit() const;
  void SetFlagsUnit(uint16_t unit);

  bool dirty = false;
  bool deleted = false;
  // Set once an index without this (deleted) entry is on disk: only then may
  // the message's file go at exit.
  bool deletionWritten = false;
  bool unread = false;
  bool marked = false;
  bool important = false;
  bool hasAttachments = false;
  uint16_t writtenFlags = 0;  // the flags unit as last written
  size_t flagsAt = 0;         // where its flags unit lies in the folder's index on disk
  size_t position = 0;        // its index in the folder's list (entries never move in it)

  std::u16string date;
  std::u16string correspondent;
  std::u16string subject;
  std::u16string name;

  Folder* folder = nullptr;
  // Made on first use; moves with the message to the entry of its new folder.
  std::unique_ptr<Message> message;
};

}  // namespace vellumite
