#pragma once
// A folder of the store: an ordered index of entries (name + ".fpf" in the
// store directory) that name message files. Moving a message moves its entry;
// the file stays where it is.
//
// The index is read on first access to anything it holds, so a read before the
// index is loaded may raise what LoadFolderIndex raises. A view loads the
// folder explicitly first, where it handles errors; from then on the const
// reads (caption, current message, unread count, the entries) answer from
// memory: they never raise and never touch the disk. Changes mark the folder
// dirty and are told to the store's listeners (store/store_listener.h);
// SaveFolderIndex writes the index by the safe write and then the store's
// folder list.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/entry.h"

namespace vellumite {

class Message;
class Store;

class Folder {
 public:
  // A folder with its paths set and its index not read.
  Folder(Store& store, std::u16string name);
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  Store& GetStore() const { return store_; }
  const std::u16string& Name() const { return name_; }
  const std::string& IndexPath() const { return indexPath_; }
  const std::u16string& ParentName() const { return parentName_; }
  void SetParentName(std::u16string parent) { parentName_ = std::move(parent); }

  bool Dirty() const { return dirty_; }
  bool Loaded() const { return loaded_; }
  bool Deleted() const { return deleted_; }
  bool DeletionWritten() const { return deletionWritten_; }

  // Reads the index when not yet loaded: 3001 when it cannot be opened, 3005
  // when it is short or foreign or its fixed part ends early. A count larger
  // than the records present reads what is there.
  void LoadFolderIndex();
  // Writes the index when the folder is dirty, then the folder list. True when
  // everything pending is on disk; false keeps the dirty flags.
  bool SaveFolderIndex();

  const std::u16string& Caption() const;
  const std::u16string& CurrentMessage() const;
  size_t UnreadCount() const;

  // Every entry, deleted ones included (they stay until exit). An index
  // beyond the list raises std::out_of_range.
  size_t EntryCount() const;
  const Entry& EntryAt(size_t index) const;
  Entry& EntryAt(size_t index);
  // The index of the entry in this folder's list; EntryCount() when it is
  // not one of this folder's.
  size_t IndexOf(const Entry& entry) const;
  // The message of an entry, made on first use with its paths set; null for
  // an index beyond the list.
  Message* MessageAt(size_t index);
  // The message of the first live entry of that name, or none.
  Message* FindMessage(std::u16string_view name);
  // An empty composed message at the end of the folder, its file written.
  Message& NewMessage();
  // The same under a name taken from the store (Store::TakeMessageNames),
  // with nothing written: the caller writes its file, then the index.
  Message& AddNewMessage(std::u16string name);
  // Takes back the entries added since the index was last written (their
  // records never reached the disk): marked deleted, as removed, and told to
  // the listeners. Their files are the caller's to remove.
  void DiscardUnwrittenEntries();

  void RenameFolder(const std::optional<std::u16string>& caption);
  void DeleteFolder();
  void SetCurrentMessage(std::u16string_view name);

  void SetUnread(Entry& entry);
  void SetRead(Entry& entry);
  void ToggleMarked(Entry& entry);
  void MarkAllRead();
  void MarkAllUnread();

  // For the store and the message operations. A change of an entry's texts,
  // or of the list, goes through MarkEntryDirty (or MarkDirty); only the mark
  // operations change flags alone.
  void MarkDirty() {
    dirty_ = true;
    structureChanged_ = true;
  }
  void MarkEntryDirty(Entry& entry);
  // Tells the store's listeners that the entry's texts or flags changed.
  void TellChanged(Entry& entry);
  Entry& AppendEntry(std::unique_ptr<Entry> entry);
  // Marks the entry deleted; `tell` tells the store's listeners.
  void MarkEntryDeleted(Entry& entry, bool tell = true);
  // A new folder: loaded, empty, with its caption.
  void InitialiseNew(std::u16string caption);
  void MarkDeleted();
  void SetDeletionWritten() { deletionWritten_ = true; }

 private:
  void ReadIndex(std::u16string_view units);
  // First-use loading behind the const reads: the records are never made
  // const, the index read is the folder's own cache of its file.
  void EnsureLoaded() const {
    if (!loaded_) const_cast<Folder*>(this)->LoadFolderIndex();
  }
  // Writes the index alone (no folder list); true when nothing is pending.
  bool WriteIndex();
  friend class Store;
  // The whole index; `live` is the count of its records.
  std::u16string BuildIndex(uint32_t& live);
  void SetUnreadFlag(Entry& entry, bool unread);
  void MarkAll(bool unread);
  void MarkFlagsDirty(Entry& entry);

  Store& store_;
  std::u16string name_;
  std::string indexPath_;
  std::u16string parentName_;

  bool dirty_ = false;
  bool loaded_ = false;
  bool deleted_ = false;
  bool deletionWritten_ = false;

  std::u16string caption_;
  std::u16string currentMessage_;
  size_t unreadCount_ = 0;  // unread entries that are not deleted
  std::vector<std::unique_ptr<Entry>> entries_;

  // While only flags change, the index on disk keeps its layout: each changed
  // flags unit is written where it stands (Entry::flagsAt) instead of writing
  // the whole index again, so marking one message of a large folder costs one
  // small write and a sync. This holds only while the file on disk is exactly
  // the index built from the entries with their written flags.
  //
  // Entries appended since the last write (from `writtenEntries_` on) go the
  // same way: their records are written after the end of the file and synced,
  // and only then is the count of records raised in place. A reader stops
  // after the count, so until that one write lands the index on disk is the
  // old one, whole; a crash in between leaves records past the count, which
  // the next read sees as an index that is not exact (written whole next).
  bool WriteInPlace();
  bool onDiskExact_ = false;  // the file is that index, `onDiskUnits_` units long
  size_t onDiskUnits_ = 0;
  uint32_t onDiskRecords_ = 0;  // the count of records the file holds
  size_t writtenEntries_ = 0;   // entries before this index have their records on disk (or never will)
  bool structureChanged_ = true;
  std::vector<Entry*> flagChanges_;  // entries whose flags changed since the last write
};

}  // namespace vellumite
