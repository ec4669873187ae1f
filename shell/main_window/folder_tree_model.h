#pragma once
// The folder tree as a Qt item model over the live folders of one store, or
// of several, each under a node of its account; the one builder of every
// folder tree the client shows (the main window's and the folder dialogs').
// Folders stand in store order under their parent by name; a folder whose
// parent is gone, or comes later in the store's list (a loop of parent
// names, say), stands in the trash. The tree is built in one pass without
// recursion, and a chain of folders deeper than
// kMaxShownDepth levels goes on at that level, beside its last shown parent:
// 65,535 folders may form one chain, which no view can show (or lay out)
// nested. Build reads the store; rowCount(), data() and the rest read only
// what Build kept, never a file, and never throw.

#include <QAbstractItemModel>
#include <QFont>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vellumite {

class Folder;
class Store;

// Everything the model answers beyond the display roles.
enum FolderTreeRole : int {
  kFolderNameRole = Qt::UserRole + 1,  // QString: the folder's file stem
  kFolderUnreadRole,                   // bool: it holds unread messages (shown bold)
};

class FolderTreeModel : public QAbstractItemModel {
 public:
  static constexpr int kMaxShownDepth = 64;

  struct Options {
    bool editable = false;     // captions edited in place (SetRenameHandler)
    bool showUnread = false;   // folders with unread messages bold; Build loads every index
    bool dragAndDrop = false;  // folders dragged and dropped on (SetDropHandler)
  };
  explicit FolderTreeModel(Options options, QObject* parent = nullptr);

  // One account's store and the caption of its node.
  struct Branch {
    Store* store = nullptr;
    QString caption;
  };

  // Builds the tree from the store's live folders (none: an empty tree).
  // Store errors pass out; the tree is then empty.
  void Build(Store* store);
  // Builds it from several stores: each stands under a top-level node of its
  // own, its account's. A single one is shown as Build(store) shows it.
  void Build(const std::vector<Branch>& branches);

  // The folder of an index, or none (also once it has been deleted, and for
  // an account's node).
  Folder* FolderOf(const QModelIndex& index) const;
  // The store of a folder's index or of an account's node, or none.
  Store* StoreOf(const QModelIndex& index) const;
  // The index of the live folder named `name` (the first of that name) in
  // `store` (none: the first store), or an invalid one.
  QModelIndex IndexOf(std::u16string_view name, const Store* store = nullptr) const;
  QModelIndex IndexOf(const Folder& folder) const;
  // The node of the store's account, or an invalid index when the tree shows
  // no account nodes.
  QModelIndex IndexOfStore(const Store& store) const;
  // The folders shown.
  size_t FolderCount() const { return nodes_.size(); }

  // The folder's unread count may have changed: its bold follows.
  void FollowUnreadCount(Folder& folder);
  void SetBoldFont(const QFont& bold) { bold_ = bold; }
  // Runs when a caption is edited to a new, non-empty text; the folder's
  // caption afterwards is what the tree shows.
  void SetRenameHandler(std::function<void(Folder&, const std::u16string&)> handler) {
    rename_ = std::move(handler);
  }

  // What a drop on a folder would do, and doing it: `into` is the folder
  // (none: the top level of `store`, on its account's node or below the
  // folders of a tree of one store). A folder of the user's is dragged as
  // kFolderDragType holding its store and name (folder_tree_drags.cpp).
  using DropCall = std::function<bool(const QMimeData&, Qt::DropAction, const Store* store, Folder* into)>;
  struct DropHandler {
    DropCall can, drop;
  };
  void SetDropHandler(DropHandler handler) { drops_ = std::move(handler); }
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override;
  Qt::DropActions supportedDropActions() const override;
  bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                       const QModelIndex& parent) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  struct Node {
    Store* store = nullptr;
    Folder* folder = nullptr;  // none: the node of the store's account
    QString caption;
    int parent = -1;  // -1: top level
    int row = 0;      // among its parent's children
    int depth = 0;
    bool unread = false;
    std::vector<int> children;
  };
  const Node* NodeOf(const QModelIndex& index) const;
  static Qt::ItemFlags DragFlags(const Folder& folder);
  // The store a drop on `parent` goes to (none: a drop nowhere).
  const Store* DropStore(const QModelIndex& parent) const;
  QModelIndex IndexOfNode(int node) const;
  const std::vector<int>& ChildrenOf(int node) const { return node < 0 ? top_ : nodes_[node].children; }
  // Appends the store's folders under `top` (-1: the top level).
  void AddBranch(Store& store, int top);
  void Clear();

  Options options_;
  QFont bold_;
  std::function<void(Folder&, const std::u16string&)> rename_;
  DropHandler drops_;
  std::vector<Node> nodes_;
  std::vector<int> top_;
  std::vector<const Store*> stores_;
  std::unordered_map<const Store*, std::unordered_map<std::u16string, int>> byName_;
  std::unordered_map<const Store*, int> byStore_;
  std::unordered_map<const Folder*, int> byFolder_;
};

}  // namespace vellumite
