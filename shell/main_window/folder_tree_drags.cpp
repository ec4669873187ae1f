// The folder tree's drags and drops: a folder of the user's is dragged by its
// store and name; what lands on a folder, on an account's node or below the
// folders is the drop handler's.
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include "shell/main_window/drag_types.h"
#include "shell/main_window/folder_tree_model.h"
#include "store/folder.h"
#include "store/store.h"

namespace vellumite {

QByteArray DragNames(const Store& store, std::u16string_view folder) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << QString::fromStdString(store.Directory()) << QString::fromStdU16String(std::u16string(folder));
  return bytes;
}

bool ReadDragNames(const QMimeData& data, const char* type, std::string& store, std::u16string& folder) {
  QByteArray bytes = data.data(QString::fromLatin1(type));
  QDataStream in(&bytes, QIODevice::ReadOnly);
  QString directory, name;
  in >> directory >> name;
  if (in.status() != QDataStream::Ok) return false;
  store = directory.toStdString();
  folder = name.toStdU16String();
  return true;
}

Qt::ItemFlags FolderTreeModel::DragFlags(const Folder& folder) {
  // The five standard folders stay where they are.
  Qt::ItemFlags flags = Qt::ItemIsDropEnabled;
  if (!folder.GetStore().IsStandardFolder(folder)) flags |= Qt::ItemIsDragEnabled;
  return flags;
}

const Store* FolderTreeModel::DropStore(const QModelIndex& parent) const {
  if (parent.isValid()) return StoreOf(parent);
  // Below the folders: the top level, when the tree shows one store.
  return stores_.size() == 1 ? stores_.front() : nullptr;
}

QStringList FolderTreeModel::mimeTypes() const {
  return {QString::fromLatin1(kFolderDragType), QString::fromLatin1(kMessagesDragType)};
}

QMimeData* FolderTreeModel::mimeData(const QModelIndexList& indexes) const {
  if (indexes.size() != 1) return nullptr;
  const Folder* folder = FolderOf(indexes.front());
  if (folder == nullptr || !(DragFlags(*folder) & Qt::ItemIsDragEnabled)) return nullptr;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kFolderDragType), DragNames(folder->GetStore(), folder->Name()));
  return data;
}

Qt::DropActions FolderTreeModel::supportedDragActions() const { return Qt::MoveAction; }

Qt::DropActions FolderTreeModel::supportedDropActions() const { return Qt::MoveAction | Qt::CopyAction; }

bool FolderTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                      const QModelIndex& parent) const {
  const Store* store = DropStore(parent);
  if (data == nullptr || !drops_.can || store == nullptr) return false;
  // A folder deleted meanwhile takes nothing.
  if (parent.isValid() && NodeOf(parent)->folder != nullptr && FolderOf(parent) == nullptr) return false;
  return drops_.can(*data, action, store, FolderOf(parent));
}

bool FolderTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                   const QModelIndex& parent) {
  if (!canDropMimeData(data, action, row, column, parent) || !drops_.drop) return false;
  return drops_.drop(*data, action, DropStore(parent), FolderOf(parent));
}

}  // namespace vellumite
