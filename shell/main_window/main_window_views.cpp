// Filling the folder tree and the message list from the store, the restored
// selection, the selection mark, the preview and the rows' updates.
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "shell/application.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/message_list_model.h"
#include "shell/main_window/preview_pane.h"
#include "store/account.h"
#include "store/entry.h"
#include "store/folder.h"
#include "store/message.h"
#include "store/store.h"
#include "text/language_file.h"
#include "widgets/dialog_host.h"
#include "widgets/error_boundary.h"

namespace vellumite {

Folder* MainWindow::FolderOfItem(const QTreeWidgetItem* item) const {
  if (item == nullptr) return nullptr;
  for (const TreeFolder& record : app_.treeFolders)
    if (record.item == item && !record.folder->Deleted()) return record.folder;
  return nullptr;
}

QTreeWidgetItem* MainWindow::ItemOfFolder(std::u16string_view name) const {
  if (name.empty()) return nullptr;
  for (const TreeFolder& record : app_.treeFolders)
    if (record.item != nullptr && !record.folder->Deleted() && record.folder->Name() == name)
      return record.item;
  return nullptr;
}

Folder* MainWindow::CurrentFolder() const { return FolderOfItem(tree_->currentItem()); }

Message* MainWindow::CurrentMessage() const {
  Folder* folder = model_->ShownFolder();
  if (folder == nullptr || folder != CurrentFolder()) return nullptr;
  const size_t index = model_->EntryIndexOfRow(mark_);
  return index == SIZE_MAX ? nullptr : folder->MessageAt(index);
}

void MainWindow::SetTreeItemBold(QTreeWidgetItem* item, bool bold) {
  if (item == nullptr) return;
  QFont font = item->font(0);
  font.setBold(bold);
  item->setFont(0, font);
}

void MainWindow::FillFolderTree() {
  const QSignalBlocker blocker(tree_);
  tree_->clear();
  for (TreeFolder& record : app_.treeFolders) record.item = nullptr;
  for (TreeFolder& record : app_.treeFolders) {
    Folder& folder = *record.folder;
    if (folder.Deleted()) continue;
    const size_t unread = folder.UnreadCount();  // loads the index
    QTreeWidgetItem* parent = ItemOfFolder(folder.ParentName());
    // A folder whose parent is gone (deleted from the trash) stays in the trash.
    if (parent == nullptr && !folder.ParentName().empty())
      parent = ItemOfFolder(folder.GetStore().Trash().Name());
    auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    item->setText(0, QString::fromStdU16String(folder.Caption()));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    record.item = item;
    if (unread != 0) SetTreeItemBold(item, true);
  }
  tree_->expandAll();
  const Settings& s = app_.settings;
  if (QTreeWidgetItem* selected = ItemOfFolder(s.selectedFolder)) tree_->setCurrentItem(selected);
  if (QTreeWidgetItem* first = ItemOfFolder(s.firstVisibleFolder))
    tree_->scrollToItem(first, QAbstractItemView::PositionAtTop);
  if (tree_->currentItem() == nullptr && tree_->topLevelItemCount() > 0)
    tree_->scrollToItem(tree_->topLevelItem(0), QAbstractItemView::PositionAtTop);
}

void MainWindow::SetupMessageColumns() {
  model_->ShowFolder(nullptr);
  mark_ = -1;
  for (int c = 0; c < 4; ++c)
    list_->setColumnWidth(c, app_.settings.columnWidths[static_cast<size_t>(c)] & 0xFFFF);
}

void MainWindow::FillMessageList() {
  Folder* folder = CurrentFolder();
  std::u16string current;
  if (folder != nullptr) current = folder->CurrentMessage();  // loads the index
  {
    const QSignalBlocker blocker(list_->selectionModel());
    mark_ = -1;
    model_->ShowFolder(folder);
  }
  if (folder != nullptr && model_->rowCount() > 0) {
    if (current.empty()) {
      SelectTopRow();
    } else {
      int row = model_->RowOfName(current);
      if (row < 0) row = 0;
      SelectOnlyRow(row);
      list_->scrollTo(model_->index(row, 0));
    }
  } else {
    RefreshPreview();
  }
  SaveSettings();
}

void MainWindow::SelectOnlyRow(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  const QModelIndex index = model_->index(row, 0);
  list_->selectionModel()->setCurrentIndex(index,
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  list_->scrollTo(index);
  // The notification of the change puts the mark there; make sure of it when
  // the row already was current and selected.
  if (mark_ != row) {
    mark_ = row;
    RefreshPreview();
  }
}

void MainWindow::SelectTopRow() {
  if (model_->rowCount() == 0) {
    mark_ = -1;
    RefreshPreview();
    return;
  }
  const QModelIndex top = list_->indexAt(QPoint(0, 0));
  const int row = top.isValid() ? std::min(top.row(), model_->rowCount() - 1) : 0;
  mark_ = -1;
  SelectOnlyRow(row);
}

void MainWindow::RestoreSelection() {
  const Settings& s = app_.settings;
  {
    const QSignalBlocker blocker(tree_);
    if (QTreeWidgetItem* first = ItemOfFolder(s.firstVisibleFolder))
      tree_->scrollToItem(first, QAbstractItemView::PositionAtTop);
    if (QTreeWidgetItem* selected = ItemOfFolder(s.selectedFolder)) tree_->setCurrentItem(selected);
  }
  if (model_->ShownFolder() != nullptr && model_->ShownFolder() == CurrentFolder()) {
    const int selected = model_->RowOfName(s.selectedMessage);
    if (selected >= 0) {
      list_->selectionModel()->clearSelection();
      SelectOnlyRow(selected);
    }
    const int top = model_->RowOfName(s.topMessage);
    if (top >= 0) list_->scrollTo(model_->index(top, 0), QAbstractItemView::PositionAtTop);
  }
  app_.settings.restored = true;
}

void MainWindow::SetSubjectCaption(Message* message) {
  QString caption = LangQt(u"ShellWnd", u"HeaderSubj") + QStringLiteral(": ");
  if (message != nullptr && message->Subject()) caption += QString::fromStdU16String(*message->Subject());
  subject_->setText(caption);
}

void MainWindow::RefreshPreview() {
  Message* message = CurrentMessage();
  SetSubjectCaption(message);
  preview_->ShowMessage(message);
}

std::vector<int> MainWindow::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : list_->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void MainWindow::OnListItemChanged() {
  if (list_->hasFocus()) UpdateEnablingForList();
  if (filling_) return;
  const QModelIndex current = list_->selectionModel()->currentIndex();
  if (!current.isValid() || !list_->selectionModel()->isRowSelected(current.row(), {})) return;
  if (current.row() == mark_) return;
  mark_ = current.row();
  RefreshPreview();
  CaptureAndSaveSettings();
}

void MainWindow::OnTreeSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
  if (tree_->hasFocus()) UpdateEnablingForTree();
  if (filling_) return;
  Settings& s = app_.settings;
  if (Folder* left = FolderOfItem(previous); left != nullptr && !s.selectedMessage.empty()) {
    left->SetCurrentMessage(s.selectedMessage);
    left->SaveFolderIndex();
  }
  if (FolderOfItem(current) != nullptr) {
    FillMessageList();
    RefreshPreview();
    CaptureAndSaveSettings();
  }
}

void MainWindow::OnTreeItemEdited(QTreeWidgetItem* item) {
  if (filling_) return;
  Folder* folder = FolderOfItem(item);
  if (folder == nullptr) return;
  const std::u16string text = item->text(0).toStdU16String();
  if (text.empty() || text == folder->Caption()) return;
  folder->RenameFolder(text);
  folder->SaveFolderIndex();
  {
    const QSignalBlocker blocker(tree_);
    item->setText(0, QString::fromStdU16String(folder->Caption()));
  }
  tree_->scrollToItem(item);
  CaptureAndSaveSettings();
}

void MainWindow::CaptureSelection(Settings& s) const {
  s.firstVisibleFolder.clear();
  s.selectedFolder.clear();
  s.topMessage.clear();
  s.selectedMessage.clear();
  if (Folder* folder = CurrentFolder()) s.selectedFolder = folder->Name();
  if (model_->rowCount() > 0) {
    if (const Entry* marked = model_->EntryOfRow(mark_)) s.selectedMessage = marked->name;
    const QModelIndex top = list_->indexAt(QPoint(0, 0));
    if (const Entry* entry = model_->EntryOfRow(top.isValid() ? top.row() : 0)) s.topMessage = entry->name;
  }
  if (Folder* first = FolderOfItem(tree_->itemAt(0, 0))) s.firstVisibleFolder = first->Name();
}

int MainWindow::AddMessageRow(size_t entryIndex) { return model_->AppendEntry(entryIndex); }

void MainWindow::UpdateMessageRow(Message& message) {
  int row = model_->RowOfMessage(message);
  // A message moved away has left a deleted entry behind in this folder; its
  // row is the one to drop.
  if (row < 0) row = model_->FirstDeletedRow();
  if (row < 0) return;
  if (message.Removed() || message.GetFolder() != model_->ShownFolder() || model_->EntryOfRow(row)->deleted) {
    const bool hadMark = row == mark_;
    {
      const QSignalBlocker blocker(list_->selectionModel());
      model_->DropRow(row);
    }
    if (mark_ > row) --mark_;
    if (hadMark) {
      mark_ = -1;
      SelectTopRow();
    }
    return;
  }
  model_->RowChanged(row);
  if (row == mark_) {
    SetSubjectCaption(&message);
    preview_->MarkStale();
  }
}

void MainWindow::MessageChanged(Message& message) {
  Guarded([&] { UpdateMessageRow(message); });
}

void MainWindow::FollowUnreadCount(Folder& folder) {
  for (const TreeFolder& record : app_.treeFolders)
    if (record.folder == &folder && record.item != nullptr)
      SetTreeItemBold(record.item, folder.UnreadCount() != 0);
}

void MainWindow::EntriesInserted(Folder& folder, size_t first, size_t count) {
  FollowUnreadCount(folder);
  if (&folder != model_->ShownFolder()) return;
  const QSignalBlocker blocker(list_->selectionModel());
  model_->EntriesInserted(first, count);
}

void MainWindow::EntriesRemoved(Folder& folder, size_t first, size_t count) {
  FollowUnreadCount(folder);
  if (&folder != model_->ShownFolder()) return;
  MessageListModel::Removal removal;
  {
    const QSignalBlocker blocker(list_->selectionModel());
    removal = model_->EntriesRemoved(first, count, mark_);
  }
  if (removal.hit) {
    mark_ = -1;
    SelectTopRow();
  } else {
    mark_ -= removal.before;
  }
}

void MainWindow::EntriesChanged(Folder& folder, size_t first, size_t count) {
  FollowUnreadCount(folder);
  if (&folder == model_->ShownFolder()) model_->EntriesChanged(first, count);
}

void MainWindow::FolderListChanged() {
  // Told from inside the store's operation, perhaps from inside the tree's
  // own editing: the tree is built again once that is over.
  if (rebuildPending_) return;
  rebuildPending_ = true;
  QTimer::singleShot(0, this, [this] {
    rebuildPending_ = false;
    Guarded([this] { RebuildFolderTree(); });
  });
}

void MainWindow::RebuildFolderTree() {
  if (app_.currentAccount == nullptr) return;
  Folder* current = CurrentFolder();
  Store& store = app_.currentAccount->AccountStore();
  app_.treeFolders.clear();
  app_.treeFolders.reserve(store.FolderCount() + 5);
  for (size_t i = 0; i < store.FolderCount(); ++i) app_.treeFolders.push_back({&store.FolderAt(i), nullptr});
  QTreeWidgetItem* first = tree_->itemAt(0, 0);
  const std::u16string firstName =
      FolderOfItem(first) != nullptr ? FolderOfItem(first)->Name() : std::u16string();
  const bool wasFilling = filling_;
  filling_ = true;
  FillFolderTree();
  {
    const QSignalBlocker blocker(tree_);
    tree_->setCurrentItem(nullptr);
    if (current != nullptr && !current->Deleted()) {
      if (QTreeWidgetItem* item = ItemOfFolder(current->Name())) tree_->setCurrentItem(item);
    }
    if (QTreeWidgetItem* top = ItemOfFolder(firstName))
      tree_->scrollToItem(top, QAbstractItemView::PositionAtTop);
  }
  filling_ = wasFilling;
  if (CurrentFolder() != model_->ShownFolder()) {
    FillMessageList();
    RefreshPreview();
  }
}

}  // namespace vellumite
