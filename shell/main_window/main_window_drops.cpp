// Drag and drop in the main window: messages dragged from the list onto a
// folder of the tree move there (with Ctrl held, are copied); a folder
// dragged onto another moves under it, or below the folders to the top level.
#include <QMimeData>
#include <QTreeView>

#include "shell/application.h"
#include "shell/commands/message_commands.h"
#include "shell/main_window/drag_types.h"
#include "shell/main_window/folder_tree_model.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/message_list_model.h"
#include "store/account.h"
#include "store/folder.h"
#include "store/store.h"
#include "widgets/error_boundary.h"

namespace vellumite {

namespace {

std::u16string NameIn(const QMimeData& data, const char* type) {
  return QString::fromUtf8(data.data(QString::fromLatin1(type))).toStdU16String();
}

}  // namespace

void MainWindow::SetUpDrags() {
  list_->setDragEnabled(true);
  list_->setDragDropMode(QAbstractItemView::DragOnly);
  list_->setDefaultDropAction(Qt::MoveAction);
  FolderTreeModel::DropHandler handler;
  handler.can = [this](const QMimeData& data, Qt::DropAction action, Folder* into) {
    bool can = false;
    Guarded([&] { can = CanDrop(data, action, into); });
    return can;
  };
  handler.drop = [this](const QMimeData& data, Qt::DropAction action, Folder* into) {
    bool done = false;
    Guarded([&] { done = Drop(data, action, into); });
    return done;
  };
  folders_->SetDropHandler(std::move(handler));
}

bool MainWindow::CanDrop(const QMimeData& data, Qt::DropAction action, Folder* into) const {
  if (app_.currentAccount == nullptr) return false;
  Store& store = app_.currentAccount->AccountStore();
  if (data.hasFormat(QString::fromLatin1(kMessagesDragType))) {
    // The rows selected in the list, from the folder it shows.
    Folder* shown = model_->ShownFolder();
    if (into == nullptr || shown == nullptr || shown != CurrentFolder() || SelectedRows().empty())
      return false;
    if (NameIn(data, kMessagesDragType) != shown->Name()) return false;
    return action == Qt::CopyAction || (action == Qt::MoveAction && into != shown);
  }
  if (data.hasFormat(QString::fromLatin1(kFolderDragType)) && action == Qt::MoveAction) {
    Folder* moved = store.FindFolder(NameIn(data, kFolderDragType));
    if (moved == nullptr || moved->Deleted() || store.IsStandardFolder(*moved)) return false;
    if (into != nullptr && store.IsWithin(*into, *moved)) return false;
    return moved->ParentName() != (into != nullptr ? into->Name() : std::u16string());
  }
  return false;
}

bool MainWindow::Drop(const QMimeData& data, Qt::DropAction action, Folder* into) {
  if (!CanDrop(data, action, into)) return false;
  if (data.hasFormat(QString::fromLatin1(kMessagesDragType))) {
    const CommandTarget target = Target();
    const bool done =
        action == Qt::CopyAction ? CopySelectedMessages(target, *into) : MoveSelectedMessages(target, *into);
    if (done) CaptureAndSaveSettings();
    return done;
  }
  Store& store = app_.currentAccount->AccountStore();
  Folder* moved = store.FindFolder(NameIn(data, kFolderDragType));
  // The tree is built again from the store when it hears of the move.
  const bool done = moved != nullptr && store.MoveFolder(*moved, into);
  if (done) CaptureAndSaveSettings();
  return done;
}

}  // namespace vellumite
