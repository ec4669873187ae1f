#include "shell/main_window/folder_tree_view.h"

#include <QDrag>
#include <QMimeData>

namespace vellumite {

FolderTreeView::FolderTreeView(QWidget* parent) : QTreeView(parent) {
  setDragEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  // A drop anywhere on a folder's row lands on that folder; below the
  // folders, at the top level.
  setDragDropOverwriteMode(true);
  setDropIndicatorShown(true);
  setDefaultDropAction(Qt::MoveAction);
}

void FolderTreeView::startDrag(Qt::DropActions) {
  const QModelIndex index = currentIndex();
  if (!index.isValid() || !(model()->flags(index) & Qt::ItemIsDragEnabled)) return;
  QMimeData* data = model()->mimeData({index});
  if (data == nullptr) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  drag->exec(Qt::MoveAction, Qt::MoveAction);
}

}  // namespace vellumite
