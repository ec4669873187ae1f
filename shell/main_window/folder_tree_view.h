#pragma once
// The main window's folder tree: a tree view whose drag of a folder only
// carries it. Where it lands is the store's to change (the tree is built
// again from the store), so the view never removes or clears the item it
// dragged, as an item view otherwise does after a move.

#include <QTreeView>

namespace vellumite {

class FolderTreeView : public QTreeView {
 public:
  explicit FolderTreeView(QWidget* parent = nullptr);

 protected:
  void startDrag(Qt::DropActions supportedActions) override;
};

}  // namespace vellumite
