#pragma once
// The changes of one batch of store operations, gathered while the batch
// runs and told to the listeners once it ends (Store::Batch). Neighbouring
// ranges of one kind and folder become one range; what an entry added in the
// batch went through after its addition is not told again (its insertion
// shows it as it is at the end); a message changed twice is told once; a
// changed folder list is told once, last.

#include <cstddef>
#include <unordered_set>
#include <vector>

#include "store/store_listener.h"

namespace vellumite {

class ChangeBatch {
 public:
  void EntriesInserted(Folder& folder, size_t first, size_t count);
  void EntriesRemoved(Folder& folder, size_t first, size_t count);
  void EntriesChanged(Folder& folder, size_t first, size_t count);
  void MessageChanged(Message& message);
  void FolderListChanged() { folderList_ = true; }

  bool Empty() const { return changes_.empty() && !folderList_; }
  // Tells `tell` each gathered change in order and forgets them.
  template <typename Tell>
  void Flush(Tell tell) {
    std::vector<Change> changes;
    changes.swap(changes_);
    const bool folderList = folderList_;
    folderList_ = false;
    inserted_.clear();
    messages_.clear();
    for (const Change& change : changes) {
      switch (change.kind) {
        case Kind::Inserted:
          tell([&](StoreListener& l) { l.EntriesInserted(*change.folder, change.first, change.count); });
          break;
        case Kind::Removed:
          tell([&](StoreListener& l) { l.EntriesRemoved(*change.folder, change.first, change.count); });
          break;
        case Kind::Changed:
          tell([&](StoreListener& l) { l.EntriesChanged(*change.folder, change.first, change.count); });
          break;
        case Kind::Message:
          tell([&](StoreListener& l) { l.MessageChanged(*change.message); });
          break;
      }
    }
    if (folderList) tell([](StoreListener& l) { l.FolderListChanged(); });
  }

 private:
  enum class Kind { Inserted, Removed, Changed, Message };
  struct Change {
    Kind kind;
    Folder* folder = nullptr;
    size_t first = 0, count = 0;
    Message* message = nullptr;
  };
  // True when entry `index` of `folder` was added in this batch.
  bool InsertedHere(const Folder& folder, size_t index) const;
  void AddRange(Kind kind, Folder& folder, size_t first, size_t count);

  std::vector<Change> changes_;
  std::vector<Change> inserted_;  // the insertions alone, for InsertedHere
  std::unordered_set<const Message*> messages_;
  bool folderList_ = false;
};

}  // namespace vellumite
