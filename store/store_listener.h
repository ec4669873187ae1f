#pragma once
// What the mail store tells the views of its folders and messages: the folder
// tree and the message list are kept up to date from these alone.
//
// Told synchronously, once the change is made in memory (before or after it
// is written; a write that fails is reported by the operation itself). A
// folder's entries keep their indexes until exit: an entry that leaves the
// folder (moved, deleted, removed) stays in the list marked deleted, so the
// indexes of EntryAt never shift and new entries are always appended.
//
//   EntriesInserted   entries [first, first + count) were appended: a new
//                     message, a message moved or copied into the folder.
//   EntriesRemoved    entries [first, first + count) left the folder (marked
//                     deleted): moved out, deleted into the trash, removed,
//                     the trash emptied.
//   EntriesChanged    the texts or flags the list shows changed for entries
//                     [first, first + count): read, unread, marked, a field a
//                     message shows in its entry, attachments come or gone.
//                     The folder's unread count may change with them.
//   MessageChanged    a header field, the letter or the second flag of the
//                     message changed (the preview and the letter window).
//   FolderListChanged a folder was added, renamed or deleted, or moved into
//                     the trash.
//
// Runs of neighbouring entries are told as one range. Reading the store from
// a listener is allowed; changing it is not. Listeners are told in the order
// added.

#include <cstddef>

namespace vellumite {

class Folder;
class Message;

class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void EntriesInserted(Folder& /*folder*/, size_t /*first*/, size_t /*count*/) {}
  virtual void EntriesRemoved(Folder& /*folder*/, size_t /*first*/, size_t /*count*/) {}
  virtual void EntriesChanged(Folder& /*folder*/, size_t /*first*/, size_t /*count*/) {}
  virtual void MessageChanged(Message& /*message*/) {}
  virtual void FolderListChanged() {}
};

}  // namespace vellumite
