/*
 * Presents the folders of one or more stores as a Qt tree. Build lays them out in the vector
 * nodes_, where parents, children and the lookup maps refer to a node by its position, and a
 * QModelIndex carries that position as its internal id. Positions hold until the next Build, which
 * resets the model. Calls from a view go through NodeOf, which refuses indexes of other models,
 * and FolderOf, which also hides folders deleted since the build.
 */
#include "shell/main_window/folder_tree_model.h"

#include "store/folder.h"
#include "store/store.h"

namespace vellumite {

FolderTreeModel::FolderTreeModel(Options options, QObject* parent)
    : QAbstractItemModel(parent), options_(options) {}

// The maps hold positions in nodes_, so all containers are emptied together. Build calls this
// inside a model reset, because it makes every index given out before meaningless.
void FolderTreeModel::Clear() {
  nodes_.clear();
  top_.clear();
  stores_.clear();
  byName_.clear();
  byStore_.clear();
  byFolder_.clear();
}

// A null store gives an empty tree. A single store needs no caption, since it gets no node of its
// own.
void FolderTreeModel::Build(Store* store) {
  std::vector<Branch> branches;
  if (store != nullptr) branches.push_back({store, {}});
  Build(branches);
}

void FolderTreeModel::Build(const std::vector<Branch>& branches) {
  beginResetModel();
  Clear();
  // beginResetModel must be paired with endResetModel on failure too, or attached views would stay
  // in the middle of a reset. The half-built tree is dropped before the error goes on.
  try {
    for (const Branch& branch : branches) {
      int top = -1;
      // Account nodes exist only with two or more branches. With one, `top` stays -1 and its
      // folders become the top rows.
      if (branches.size() > 1) {
        Node node;
        node.store = branch.store;
        node.caption = branch.caption;
        top = static_cast<int>(nodes_.size());
        node.row = static_cast<int>(top_.size());
        top_.push_back(top);
        byStore_.emplace(branch.store, top);
        nodes_.push_back(std::move(node));
      }
      AddBranch(*branch.store, top);
    }
  } catch (...) {
    Clear();
    endResetModel();
    throw;
  }
  endResetModel();
}

void FolderTreeModel::AddBranch(Store& store, int top) {
  stores_.push_back(&store);
  // Names are kept per store, so two accounts can each have a folder of the same name.
  std::unordered_map<std::u16string, int>& byName = byName_[&store];
  nodes_.reserve(nodes_.size() + store.FolderCount());
  const Folder& trash = store.Trash();
  for (size_t i = 0; i < store.FolderCount(); ++i) {
    Folder& folder = store.FolderAt(i);
    if (folder.Deleted()) continue;
    Node node;
    node.store = &store;
    node.folder = &folder;
    node.caption = QString::fromStdU16String(folder.Caption());
    if (options_.showUnread) node.unread = folder.UnreadCount() != 0;
    // Only a parent placed before stands above: no loop of names can make
    // the tree a cycle.
    int parent = top;
    if (!folder.ParentName().empty()) {
      auto found = byName.find(folder.ParentName());
      // A parent that has not been placed sends the folder below the trash; if the trash has not
      // been placed either, the folder stays at `top`.
      if (found == byName.end()) found = byName.find(trash.Name());
      if (found != byName.end()) parent = found->second;
    }
    // A folder whose parent is already at the depth limit becomes that parent's sibling. One step
    // up is enough, because no node placed before is deeper than the limit.
    if (parent >= 0 && nodes_[parent].depth >= kMaxShownDepth) parent = nodes_[parent].parent;
    node.parent = parent;
    node.depth = parent < 0 ? 0 : nodes_[parent].depth + 1;
    const int at = static_cast<int>(nodes_.size());
    // This reference may point into nodes_, so it is used up before push_back adds the new node.
    std::vector<int>& siblings = parent < 0 ? top_ : nodes_[parent].children;
    node.row = static_cast<int>(siblings.size());
    siblings.push_back(at);
    byName.emplace(folder.Name(), at);  // the first of a name wins
    byFolder_.emplace(&folder, at);
    nodes_.push_back(std::move(node));
  }
}

const FolderTreeModel::Node* FolderTreeModel::NodeOf(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this || index.internalId() >= nodes_.size()) return nullptr;
  return &nodes_[index.internalId()];
}

// A position of -1 gives an invalid index, which is how parent() reports that a top node has no
// parent.
QModelIndex FolderTreeModel::IndexOfNode(int node) const {
  if (node < 0 || static_cast<size_t>(node) >= nodes_.size()) return {};
  return createIndex(nodes_[node].row, 0, static_cast<quintptr>(node));
}

// Answers null both for an account's node and for a deleted folder; callers that must tell them
// apart look at the node.
Folder* FolderTreeModel::FolderOf(const QModelIndex& index) const {
  const Node* node = NodeOf(index);
  return node == nullptr || node->folder == nullptr || node->folder->Deleted() ? nullptr : node->folder;
}

Store* FolderTreeModel::StoreOf(const QModelIndex& index) const {
  const Node* node = NodeOf(index);
  return node == nullptr ? nullptr : node->store;
}

QModelIndex FolderTreeModel::IndexOf(std::u16string_view name, const Store* store) const {
  // Without a store the first one built is searched. When nothing was built the pointer stays null
  // and the lookup below finds nothing.
  if (store == nullptr && !stores_.empty()) store = stores_.front();
  const auto branch = byName_.find(store);
  if (branch == byName_.end()) return {};
  const auto found = branch->second.find(std::u16string(name));
  // Account nodes are never entered in byName_, so the node found has a folder to ask.
  if (found == branch->second.end() || nodes_[found->second].folder->Deleted()) return {};
  return IndexOfNode(found->second);
}

// Finds nothing when only one store is shown, since byStore_ is filled just for account nodes.
QModelIndex FolderTreeModel::IndexOfStore(const Store& store) const {
  const auto found = byStore_.find(&store);
  return found == byStore_.end() ? QModelIndex() : IndexOfNode(found->second);
}

QModelIndex FolderTreeModel::IndexOf(const Folder& folder) const {
  const auto found = byFolder_.find(&folder);
  return found == byFolder_.end() || folder.Deleted() ? QModelIndex() : IndexOfNode(found->second);
}

void FolderTreeModel::FollowUnreadCount(Folder& folder) {
  if (!options_.showUnread) return;
  const auto found = byFolder_.find(&folder);
  if (found == byFolder_.end()) return;
  Node& node = nodes_[found->second];
  const bool unread = folder.UnreadCount() != 0;
  // Only the change between none and some unread matters: going from 5 to 4 repaints nothing,
  // going from 1 to 0 drops the bold font.
  if (unread == node.unread) return;
  node.unread = unread;
  const QModelIndex at = IndexOfNode(found->second);
  emit dataChanged(at, at, {Qt::FontRole, kFolderUnreadRole});
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  int parentNode = -1;
  if (parent.isValid()) {
    // An index of another model gets no children, where falling through would hand it the top
    // rows.
    if (NodeOf(parent) == nullptr) return {};
    parentNode = static_cast<int>(parent.internalId());
  }
  const std::vector<int>& children = ChildrenOf(parentNode);
  if (static_cast<size_t>(row) >= children.size()) return {};
  return createIndex(row, 0, static_cast<quintptr>(children[static_cast<size_t>(row)]));
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
  const Node* node = NodeOf(child);
  return node == nullptr ? QModelIndex() : IndexOfNode(node->parent);
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(top_.size());
  // By Qt's convention only column 0 has children.
  if (parent.column() != 0) return 0;
  const Node* node = NodeOf(parent);
  return node == nullptr ? 0 : static_cast<int>(node->children.size());
}

int FolderTreeModel::columnCount(const QModelIndex& parent) const {
  return !parent.isValid() || parent.column() == 0 ? 1 : 0;
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
  const Node* node = NodeOf(index);
  if (node == nullptr) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return node->caption;
    case Qt::FontRole:
      // An empty value leaves the view's own font in place.
      return node->unread ? QVariant(bold_) : QVariant();
    case kFolderNameRole:
      return node->folder != nullptr ? QString::fromStdU16String(node->folder->Name()) : QString();
    case kFolderUnreadRole:
      return node->unread;
    default:
      return {};
  }
}

bool FolderTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Without a rename_ handler no edit is accepted, whatever the options say.
  if (role != Qt::EditRole || !options_.editable || !rename_) return false;
  Folder* folder = FolderOf(index);
  if (folder == nullptr) return false;
  const std::u16string text = value.toString().toStdU16String();
  // An empty caption is refused: the folder keeps the one it has.
  if (text.empty() || QString::fromStdU16String(text) == nodes_[index.internalId()].caption) return false;
  rename_(*folder, text);
  // The caption is read back from the folder and not taken from the typed text, so the tree shows
  // what the folder really holds after rename_.
  nodes_[index.internalId()].caption = QString::fromStdU16String(folder->Caption());
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

Qt::ItemFlags FolderTreeModel::flags(const QModelIndex& index) const {
  const Node* node = NodeOf(index);
  // The space below the folders takes a folder to the top level.
  if (node == nullptr)
    return !index.isValid() && options_.dragAndDrop ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // An account's node has no folder and so cannot be renamed here.
  if (options_.editable && node->folder != nullptr) flags |= Qt::ItemIsEditable;
  // An account's node takes folders to the top level of its store.
  if (options_.dragAndDrop)
    flags |= node->folder != nullptr ? DragFlags(*node->folder) : Qt::ItemIsDropEnabled;
  return flags;
}

}  // namespace vellumite
