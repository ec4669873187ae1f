#pragma once
// The mail store of one account: a directory beside the program holding the
// folder list (store name + ".fdb"), one index per folder and one file per
// message, plus an attachment directory per message that has attachments.
//
// The first five folders are always outbox, inbox, sent, drafts and trash.
// Deleting is two-staged: into the trash, then from the trash marked removed;
// the files of removed messages and deleted folders are deleted when the
// store is destroyed, and only once their removal is recorded on disk.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/change_batch.h"
#include "store/folder.h"
#include "store/message.h"
#include "store/store_listener.h"
#include "store/store_lock.h"

namespace vellumite {

// The largest folder list read: every folder the 16-bit count allows, with
// its name and its parent's.
inline constexpr size_t kMaxFolderListUnits = size_t{1} << 23;
// The largest folder index read: millions of entries with long subjects.
inline constexpr size_t kMaxFolderIndexUnits = size_t{1} << 29;

class Store {
 public:
  Store();
  // Deletes the files of removed messages and deleted folders.
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Creates the store directory and, where no folder list exists yet, the
  // five standard folders and the folder list. An existing store is opened,
  // never written over. Opening a store holds it for this object alone until
  // the object ends or opens another store: a second opener, here or in
  // another process, gets SExceptionStoreInUse naming the store directory.
  void CreateStore(const std::string& directory, std::u16string_view name, std::u16string_view caption);
  // Sets the paths and reads the folder list; the indexes stay unread.
  void OpenStore(const std::string& directory, std::u16string_view name);
  // Writes the indexes of the live folders and the folder list when the store
  // is dirty. True when everything pending is on disk.
  bool SaveFolderList();

  Folder* FindFolder(std::u16string_view name);
  size_t FolderCount() const { return folders_.size(); }
  Folder& FolderAt(size_t index) { return *folders_.at(index); }
  const Folder& FolderAt(size_t index) const { return *folders_.at(index); }
  Folder& Trash() { return FolderAt(kTrash); }
  Folder& Drafts() { return FolderAt(kDrafts); }
  Folder& Outbox() { return FolderAt(kOutbox); }

  // A new folder named from the folder counter, its index and the folder list
  // written. Refuses the 65,536th live folder (the count is 16-bit on disk).
  Folder& NewFolder(const std::u16string& caption, Folder* parent);
  // True for the trash and every folder whose parent chain reaches it, or
  // reaches a parent that is gone (deleted, or named by no folder): such a
  // folder is shown under the trash and goes with it.
  bool InTrash(const Folder& folder);
  // The live folders below `folder`, at any depth, parents before their
  // children; a loop of parent names ends the walk.
  std::vector<Folder*> FoldersBelow(const Folder& folder);
  // What EmptyTrash removes: the live folders standing in the trash (at any
  // depth) and the live messages of the trash and of those folders. A
  // folder whose index cannot be read counts no messages.
  struct TrashContents {
    std::vector<Folder*> folders;
    size_t messages = 0;
  };
  TrashContents ContentsOfTrash();
  // True when `folder` is `ancestor` or its parent chain reaches it.
  bool IsWithin(const Folder& folder, const Folder& ancestor);
  // True for the five standard folders, the fixed frame of every store.
  bool IsStandardFolder(const Folder& folder) const;
  // Moves `folder`, with every folder below it, under `parent` (none: the
  // top level), and writes its index and the folder list. Refuses (false,
  // nothing changed) a standard folder, a deleted folder or parent, a parent
  // that is the folder itself or below it, and the parent it already has.
  bool MoveFolder(Folder& folder, Folder* parent);
  // Every live message of the trash removed (its index saved), every folder
  // standing in the trash deleted with all below it, the folder list
  // written, the listeners told once of the folders.
  void EmptyTrash();

  // The views that hear of the store's changes (store/store_listener.h). A
  // listener must be removed before it is destroyed; adding one twice adds it
  // once.
  void AddListener(StoreListener& listener);
  void RemoveListener(StoreListener& listener);
  // Runs `work` as one batch: the listeners hear of what it changed once,
  // when the outermost batch ends (also when `work` throws, since what it
  // changed in memory stays changed), each range and message told once.
  template <typename Work>
  void Batch(Work&& work) {
    ++batchDepth_;
    try {
      work();
    } catch (...) {
      try {
        EndBatch();
      } catch (...) {
        // The error of the work is the one to report.
      }
      throw;
    }
    EndBatch();
  }

  const std::u16string& Caption() const { return caption_; }
  void SetCaption(std::u16string caption);
  const std::u16string& Name() const { return name_; }
  // The store directory with its trailing "/".
  const std::string& Directory() const { return directory_; }
  const std::string& FolderListPath() const { return folderListPath_; }
  uint32_t NextMessageNumber() const { return nextMessage_; }
  uint32_t NextFolderNumber() const { return nextFolder_; }
  bool Dirty() const { return dirty_; }
  void MarkDirty() { dirty_ = true; }

  // The name of the next message, its number secured in the folder list on
  // disk before it is handed out (3004 when that write fails). Numbers whose
  // files already exist are skipped.
  std::u16string TakeMessageName();
  // `count` names as TakeMessageName gives them, secured by one write.
  std::vector<std::u16string> TakeMessageNames(size_t count);

  // Deletes, now, the files whose removal is recorded on disk: removed
  // messages (and their attachments) and the indexes of deleted folders. A
  // file that a live entry still names is kept. Also run by the destructor.
  void RemoveDeletedFiles() noexcept;

  static constexpr size_t kOutbox = 0, kInbox = 1, kSent = 2, kDrafts = 3, kTrash = 4;

 private:
  void SetPaths(const std::string& directory, std::u16string_view name);
  // Where the parent chain of `folder` ends: at `ancestor`, at a parent
  // that is gone (deleted, or named by no folder), or at the top level (or
  // in a loop of names).
  enum class ChainEnd : uint8_t { Reached, Gone, Top };
  ChainEnd WalkParents(const Folder& folder, const Folder& ancestor);
  void ReadFolderList(std::u16string_view units);
  std::u16string BuildFolderList();
  Folder& AddFolder(std::u16string name, const std::u16string& caption, Folder* parent);
  void WriteFolderListOrRaise();
  bool FolderNameInUse(std::u16string_view name);
  void RemoveFiles();
  bool RemovalsPending();

  // Telling the listeners, for the folders and the messages; inside a batch
  // the change is gathered instead.
  friend class Folder;
  friend class Message;
  template <typename Call>
  void Tell(Call call) {
    // By index: a listener may add or remove listeners while it is told.
    for (size_t i = 0; i < listeners_.size(); ++i) call(*listeners_[i]);
  }
  void TellEntriesInserted(Folder& folder, size_t first, size_t count);
  void TellEntriesRemoved(Folder& folder, size_t first, size_t count);
  void TellEntriesChanged(Folder& folder, size_t first, size_t count);
  void TellMessageChanged(Message& message);
  void TellFolderListChanged();
  void EndBatch();

  StoreLock lock_;
  bool dirty_ = false;
  bool pathsSet_ = false;
  bool loaded_ = false;
  std::u16string caption_ = u"<Untitled>";
  std::string directory_;
  std::u16string name_;
  std::string folderListPath_;
  std::vector<std::unique_ptr<Folder>> folders_;
  // The folders by name, for FindFolder: kept up to date lazily, since
  // folders are only ever appended or the whole list replaced.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view name) const { return std::hash<std::u16string_view>()(name); }
  };
  std::unordered_map<std::u16string, Folder*, NameHash, std::equal_to<>> byName_;
  size_t indexedFolders_ = 0;
  uint32_t nextMessage_ = 1;
  uint32_t nextFolder_ = 1;
  std::vector<StoreListener*> listeners_;
  // While above 0, the changes are gathered in `batch_`.
  int32_t batchDepth_ = 0;
  ChangeBatch batch_;
};

}  // namespace vellumite
