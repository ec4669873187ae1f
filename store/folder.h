#pragma once
// A folder of the store: an ordered index of entries (name + ".fpf" in the
// store directory) that name message files. Moving a message moves its entry;
// the file stays where it is.
//
// The index is read on first access to anything it holds. Changes mark the
// folder dirty; SaveFolderIndex writes the index by the safe write and then
// the store's folder list.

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

  const std::u16string& Caption();
  const std::u16string& CurrentMessage();
  size_t UnreadCount();

  // Every entry, deleted ones included (they stay until exit).
  size_t EntryCount();
  Entry& EntryAt(size_t index);
  // The message of an entry, made on first use with its paths set; null for
  // an index beyond the list.
  Message* MessageAt(size_t index);
  // The message of the first live entry of that name, or none.
  Message* FindMessage(std::u16string_view name);
  // An empty composed message at the end of the folder, its file written.
  Message& NewMessage();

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
  Entry& AppendEntry(std::unique_ptr<Entry> entry);
  void MarkEntryDeleted(Entry& entry);
  // A new folder: loaded, empty, with its caption.
  void InitialiseNew(std::u16string caption);
  void MarkDeleted();
  void SetDeletionWritten() { deletionWritten_ = true; }

 private:
  void ReadIndex(std::u16string_view units);
  // Writes the index alone (no folder list); true when nothing is pending.
  bool WriteIndex();
  friend class Store;
  std::u16string BuildIndex();
  void SetUnreadFlag(Entry& entry, bool unread);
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
  bool WriteChangedFlags();
  bool onDiskExact_ = false;  // the file is that index, `onDiskUnits_` units long
  size_t onDiskUnits_ = 0;
  bool structureChanged_ = true;
  std::vector<Entry*> flagChanges_;  // entries whose flags changed since the last write
};

}  // namespace vellumite
