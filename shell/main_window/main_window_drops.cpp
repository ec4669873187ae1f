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

// The account store whose directory a drag names, or none.
Store* StoreNamed(const Application& app, const std::string& directory) {
  for (const auto& account : app.accounts)
    if (account != nullptr && account->AccountStore().Directory() == directory)
      return &account->AccountStore();
  return nullptr;
}

// The live folder a drag of `type` names, or none.
Folder* DraggedFolder(const Application& app, const QMimeData& data, const char* type) {
  std::string directory;
  std::u16string name;
  if (!ReadDragNames(data, type, directory, name)) return nullptr;
  Store* store = StoreNamed(app, directory);
  Folder* folder = store != nullptr ? store->FindFolder(name) : nullptr;
  return folder != nullptr && !folder->Deleted() ? folder : nullptr;
}

}  // namespace

void MainWindow::SetUpDrags() {
  list_->setDragEnabled(true);
  list_->setDragDropMode(QAbstractItemView::DragOnly);
  list_->setDefaultDropAction(Qt::MoveAction);
  FolderTreeModel::DropHandler handler;
  handler.can = [this](const QMimeData& data, Qt::DropAction action, const Store* store, Folder* into) {
    bool can = false;
    Guarded([&] { can = CanDrop(data, action, store, into); });
    return can;
  };
  handler.drop = [this](const QMimeData& data, Qt::DropAction action, const Store* store, Folder* into) {
    bool done = false;
    Guarded([&] { done = Drop(data, action, store, into); });
    return done;
  };
  folders_->SetDropHandler(std::move(handler));
}

bool MainWindow::CanDrop(const QMimeData& data, Qt::DropAction action, const Store* store,
                         Folder* into) const {
  if (data.hasFormat(QString::fromLatin1(kMessagesDragType))) {
    // The rows selected in the list, from the folder it shows, to a folder
    // of the same store (a message's files stay in its store).
    Folder* shown = model_->ShownFolder();
    if (into == nullptr || shown == nullptr || shown != CurrentFolder() || SelectedRows().empty())
      return false;
    if (DraggedFolder(app_, data, kMessagesDragType) != shown || &into->GetStore() != &shown->GetStore())
      return false;
    return action == Qt::CopyAction || (action == Qt::MoveAction && into != shown);
  }
  if (data.hasFormat(QString::fromLatin1(kFolderDragType)) && action == Qt::MoveAction) {
    // A folder of the user's, within its store, never under itself.
    Folder* moved = DraggedFolder(app_, data, kFolderDragType);
    if (moved == nullptr || store != &moved->GetStore()) return false;
    Store& own = moved->GetStore();
    if (own.IsStandardFolder(*moved) || (into != nullptr && own.IsWithin(*into, *moved))) return false;
    return moved->ParentName() != (into != nullptr ? into->Name() : std::u16string());
  }
  return false;
}

bool MainWindow::Drop(const QMimeData& data, Qt::DropAction action, const Store* store, Folder* into) {
  if (!CanDrop(data, action, store, into)) return false;
  bool done = false;
  if (data.hasFormat(QString::fromLatin1(kMessagesDragType))) {
    const CommandTarget target = Target();
    done =
        action == Qt::CopyAction ? CopySelectedMessages(target, *into) : MoveSelectedMessages(target, *into);
  } else {
    // The tree is built again from the store when it hears of the move.
    Folder* moved = DraggedFolder(app_, data, kFolderDragType);
    done = moved->GetStore().MoveFolder(*moved, into);
  }
  if (done) CaptureAndSaveSettings();
  return done;
}

}  // namespace vellumite
