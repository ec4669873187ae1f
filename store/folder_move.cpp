// Where a folder stands in the tree of its store: the walk up a folder's
// parents, and the move of a folder under another.
#include <memory>
#include <vector>

#include "store/names.h"
#include "store/store.h"

namespace vellumite {

Store::ChainEnd Store::WalkParents(const Folder& folder, const Folder& ancestor) {
  if (&folder == &ancestor) return ChainEnd::Reached;
  std::u16string parent = folder.ParentName();
  // Parent names come from the file and may form a loop: no chain is longer
  // than the list.
  for (size_t steps = 0; !parent.empty() && steps <= folders_.size(); ++steps) {
    if (parent == ancestor.Name()) return ChainEnd::Reached;
    Folder* up = FindFolder(parent);
    if (up == nullptr || up->Deleted()) return ChainEnd::Gone;
    parent = up->ParentName();
  }
  return ChainEnd::Top;
}

bool Store::IsWithin(const Folder& folder, const Folder& ancestor) {
  return WalkParents(folder, ancestor) == ChainEnd::Reached;
}

bool Store::IsStandardFolder(const Folder& folder) const {
  for (size_t i = 0; i < kStandardFolderCount && i < folders_.size(); ++i)
    if (folders_[i].get() == &folder) return true;
  return false;
}

bool Store::MoveFolder(Folder& folder, Folder* parent) {
  if (IsStandardFolder(folder) || folder.Deleted()) return false;
  if (parent != nullptr && (parent->Deleted() || IsWithin(*parent, folder))) return false;
  const std::u16string parentName = parent != nullptr ? parent->Name() : std::u16string();
  if (folder.ParentName() == parentName) return false;
  folder.LoadFolderIndex();
  // Every view builds the tree in list order, each folder under a parent
  // that comes before it: the folder and all below it go to the end of the
  // list, in their order, after any parent they can have.
  std::vector<bool> below(folders_.size());
  for (size_t i = 0; i < folders_.size(); ++i) below[i] = IsWithin(*folders_[i], folder);
  std::vector<std::unique_ptr<Folder>> staying, moving;
  for (size_t i = 0; i < folders_.size(); ++i)
    (below[i] ? moving : staying).push_back(std::move(folders_[i]));
  folders_ = std::move(staying);
  for (auto& f : moving) folders_.push_back(std::move(f));
  byName_.clear();  // the first of a name may have moved
  indexedFolders_ = 0;
  folder.SetParentName(parentName);
  folder.MarkDirty();
  MarkDirty();
  TellFolderListChanged();
  folder.SaveFolderIndex();
  return true;
}

}  // namespace vellumite
