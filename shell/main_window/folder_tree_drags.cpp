// The folder tree's drags and drops: a folder of the user's is dragged by its
// name; what lands on a folder, or below the folders, is the drop handler's.
#include <QMimeData>

#include "shell/main_window/drag_types.h"
#include "shell/main_window/folder_tree_model.h"
#include "store/folder.h"
#include "store/store.h"

namespace vellumite {

Qt::ItemFlags FolderTreeModel::DragFlags(const Folder& folder) {
  // The five standard folders stay where they are.
  Qt::ItemFlags flags = Qt::ItemIsDropEnabled;
  if (!folder.GetStore().IsStandardFolder(folder)) flags |= Qt::ItemIsDragEnabled;
  return flags;
}

QStringList FolderTreeModel::mimeTypes() const {
  return {QString::fromLatin1(kFolderDragType), QString::fromLatin1(kMessagesDragType)};
}

QMimeData* FolderTreeModel::mimeData(const QModelIndexList& indexes) const {
  if (indexes.size() != 1) return nullptr;
  const Folder* folder = FolderOf(indexes.front());
  if (folder == nullptr || !(DragFlags(*folder) & Qt::ItemIsDragEnabled)) return nullptr;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kFolderDragType), QString::fromStdU16String(folder->Name()).toUtf8());
  return data;
}

Qt::DropActions FolderTreeModel::supportedDragActions() const { return Qt::MoveAction; }

Qt::DropActions FolderTreeModel::supportedDropActions() const { return Qt::MoveAction | Qt::CopyAction; }

bool FolderTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                      const QModelIndex& parent) const {
  if (data == nullptr || !drops_.can || (parent.isValid() && FolderOf(parent) == nullptr)) return false;
  return drops_.can(*data, action, FolderOf(parent));
}

bool FolderTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                   const QModelIndex& parent) {
  if (!canDropMimeData(data, action, row, column, parent) || !drops_.drop) return false;
  return drops_.drop(*data, action, FolderOf(parent));
}

}  // namespace vellumite
