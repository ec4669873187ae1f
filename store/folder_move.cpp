// Where a folder stands in the tree of its store: the walk up a folder's
// parents, and the move of a folder under another.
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
  folder.SetParentName(parentName);
  folder.MarkDirty();
  MarkDirty();
  TellFolderListChanged();
  folder.SaveFolderIndex();
  return true;
}

}  // namespace vellumite
