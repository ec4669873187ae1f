// Filling the folder tree and the message list from the store, the restored
// selection, the selection mark, the preview and the rows' updates.
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeView>

#include "shell/account_dialog/account_dialog.h"
#include "shell/application.h"
#include "shell/commands/message_commands.h"
#include "shell/main_window/folder_tree_model.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/message_list_model.h"
#include "shell/main_window/message_presentation.h"
#include "shell/main_window/preview_pane.h"
#include "store/account.h"
#include "store/entry.h"
#include "store/folder.h"
#include "store/message.h"
#include "store/names.h"
#include "store/store.h"
#include "text/language_file.h"
#include "widgets/dialog_host.h"
#include "widgets/error_boundary.h"

namespace vellumite {

// Keeps the folder tree, the message list and the preview in step with the stores and the saved
// settings. A new folder in the tree passes from OnTreeSelectionChanged to FillMessageList, which
// selects a row and so refreshes the preview; changes in a store arrive through the Entries
// methods and FolderListChanged. They share mark_, the row of the current message or -1, and
// filling_, which makes the selection handlers return early while the tree is rebuilt. Code that
// changes rows or the tree's current folder behind a signal blocker has to correct mark_ or refill
// the list itself.
Folder* MainWindow::FolderOfIndex(const QModelIndex& index) const { return folders_->FolderOf(index); }

// The search is limited to the current account's store, because a saved folder name does not say
// which account it belongs to and the standard names recur in each store. An empty name or no
// account gives an invalid index.
QModelIndex MainWindow::IndexOfFolder(std::u16string_view name) const {
  if (name.empty() || app_.currentAccount == nullptr) return {};
  return folders_->IndexOf(name, &app_.currentAccount->AccountStore());
}

Folder* MainWindow::CurrentFolder() const { return FolderOfIndex(tree_->currentIndex()); }

Message* MainWindow::CurrentMessage() const {
  Folder* folder = model_->ShownFolder();
  // The tree can already be on another folder while the list still holds the old rows. The mark
  // then says nothing about the current folder, so there is no current message.
  if (folder == nullptr || folder != CurrentFolder()) return nullptr;
  const size_t index = model_->EntryIndexOfRow(mark_);
  return index == SIZE_MAX ? nullptr : folder->MessageAt(index);
}

// Moves the tree without OnTreeSelectionChanged hearing of it. The list stays as it was, so a
// caller that lands on another folder has to fill it.
void MainWindow::SetTreeCurrent(const QModelIndex& index) {
  const QSignalBlocker blocker(tree_->selectionModel());
  if (index.isValid())
    tree_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  else
    tree_->selectionModel()->clear();
}

void MainWindow::FillFolderTree() {
  std::vector<FolderTreeModel::Branch> branches;
  for (const auto& account : app_.accounts)
    branches.push_back(
        {&account->AccountStore(), AccountListCaption(account->Name(), account->DisplayName())});
  folders_->Build(branches);
  tree_->expandAll();
  const Settings& s = app_.settings;
  if (const QModelIndex selected = IndexOfFolder(s.selectedFolder); selected.isValid())
    SetTreeCurrent(selected);
  if (const QModelIndex first = IndexOfFolder(s.firstVisibleFolder); first.isValid())
    tree_->scrollTo(first, QAbstractItemView::PositionAtTop);
  // With no current folder the view starts at the first row, even if the scroll above found its
  // folder.
  if (!tree_->currentIndex().isValid() && folders_->rowCount() > 0)
    tree_->scrollTo(folders_->index(0, 0), QAbstractItemView::PositionAtTop);
}

void MainWindow::SetupMessageColumns() {
  model_->ShowFolder(nullptr);
  mark_ = -1;
  const std::array<int, 4> shown = ShownColumnWidths();
  // Only the low 16 bits of a value are used as the width: 0x10050 gives 0x50, or 80 pixels.
  for (int c = 0; c < 4; ++c) list_->setColumnWidth(c, shown[static_cast<size_t>(c)] & 0xFFFF);
}

void MainWindow::FillMessageList() {
  Folder* folder = CurrentFolder();
  std::u16string current;
  if (folder != nullptr) current = folder->CurrentMessage();  // loads the index
  {
    // Covers only the change of rows, when the old mark and the new rows do not belong together.
    // It ends before a row is selected, so that this selection is announced.
    const QSignalBlocker blocker(list_->selectionModel());
    mark_ = -1;
    model_->ShowFolder(folder);
  }
  if (folder != nullptr && model_->rowCount() > 0) {
    if (current.empty()) {
      SelectTopRow();
    } else {
      int row = model_->RowOfName(current);
      // The remembered message may have been moved or removed since; the first row takes its
      // place.
      if (row < 0) row = 0;
      SelectOnlyRow(row);
      list_->scrollTo(model_->index(row, 0));
    }
  } else {
    // No row gets selected here, so nothing else would clear the preview of the folder shown
    // before.
    RefreshPreview();
  }
  SaveSettings();
}

void MainWindow::SelectOnlyRow(int row) {
  // A row out of range leaves the selection, the mark and the preview as they are.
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
  // The row at the top of the visible part, not of the whole list: scrolled down to row 40, the
  // list selects row 40.
  const int row = top.isValid() ? std::min(top.row(), model_->rowCount() - 1) : 0;
  // Without this, SelectOnlyRow would take an equal row number for the same message. After row 0
  // is removed, the new row 0 holds another message and the preview has to follow.
  mark_ = -1;
  SelectOnlyRow(row);
}

void MainWindow::RestoreSelection() {
  const Settings& s = app_.settings;
  if (const QModelIndex first = IndexOfFolder(s.firstVisibleFolder); first.isValid())
    tree_->scrollTo(first, QAbstractItemView::PositionAtTop);
  if (const QModelIndex selected = IndexOfFolder(s.selectedFolder); selected.isValid())
    SetTreeCurrent(selected);
  // SetTreeCurrent does not fill the list, so the saved message names are looked up only if the
  // list shows the folder the tree is on.
  if (model_->ShownFolder() != nullptr && model_->ShownFolder() == CurrentFolder()) {
    const int selected = model_->RowOfName(s.selectedMessage);
    if (selected >= 0) {
      list_->selectionModel()->clearSelection();
      SelectOnlyRow(selected);
    }
    const int top = model_->RowOfName(s.topMessage);
    // Comes last because SelectOnlyRow scrolls its own row into view and would undo this position.
    if (top >= 0) list_->scrollTo(model_->index(top, 0), QAbstractItemView::PositionAtTop);
  }
  app_.settings.restored = true;
}

void MainWindow::SetSubjectCaption(Message* message) {
  QString caption = LangQt(u"ShellWnd", u"HeaderSubj") + QStringLiteral(": ");
  if (message != nullptr && message->Subject()) caption += ShownText(*message->Subject());
  subject_->setText(caption);
}

void MainWindow::RefreshPreview() {
  Message* message = CurrentMessage();
  // A message file that cannot be read (damaged, or larger than a letter)
  // is shown as unreadable and left alone: it never stops the client.
  if (message != nullptr) {
    try {
      // Loaded here, ahead of the caption and the preview, so that a failed read is caught before
      // either shows the message.
      message->LoadMessage();
    } catch (const SExceptionIO&) {
      SetSubjectCaption(nullptr);
      preview_->ShowUnreadable(LangQt(u"ShellWnd", u"Unreadable") + QStringLiteral("\n\n") +
                               ErrorMessageText(std::current_exception()));
      return;
    }
  }
  SetSubjectCaption(message);
  preview_->ShowMessage(message);
  const Entry* entry = message != nullptr ? message->GetEntry() : nullptr;
  if (view_.previewMarksRead && entry != nullptr && entry->unread) {
    // The wait starts anew only for another message or when no timer runs. Callers often refresh
    // twice in a row, as ShowFolderAgain does, and that must not prolong the wait for the same
    // message.
    if (previewTimed_ != message || !previewRead_->isActive()) {
      previewTimed_ = message;
      previewRead_->start();
    }
  } else {
    previewTimed_ = nullptr;
    previewRead_->stop();
  }
}

void MainWindow::MarkPreviewRead() {
  Message* message = CurrentMessage();
  // The mark may have moved on since the wait began, for example to an unreadable message, where
  // RefreshPreview returns without stopping the timer. Only the message the wait was for is
  // marked.
  if (message == nullptr || message != previewTimed_) return;
  previewTimed_ = nullptr;
  MarkMessageRead(*message);
}

CommandTarget MainWindow::Target() {
  CommandTarget target;
  target.account = app_.currentAccount;
  target.store = app_.currentAccount != nullptr ? &app_.currentAccount->AccountStore() : nullptr;
  target.folder = CurrentFolder();
  target.current = CurrentMessage();
  // The selected rows count only while the list shows the tree's current folder; otherwise the
  // command gets an empty selection. Deleted entries are left out, and the rest keep the order of
  // the rows.
  if (Folder* shown = model_->ShownFolder(); shown != nullptr && shown == target.folder) {
    for (const int row : SelectedRows()) {
      const Entry* entry = model_->EntryOfRow(row);
      if (entry == nullptr || entry->deleted) continue;
      if (Message* message = shown->MessageAt(model_->EntryIndexOfRow(row)))
        target.selected.push_back(message);
    }
  }
  target.focus = list_->hasFocus()   ? CommandFocus::MessageList
                 : tree_->hasFocus() ? CommandFocus::FolderTree
                                     : CommandFocus::Elsewhere;
  target.owner = this;
  target.ownerFrame = frameGeometry();
  target.view = this;
  target.letterWindows = &app_.letterWindows;
  target.letterHost = this;
  return target;
}

void MainWindow::SelectMessage(Message& message) {
  const int row = model_->RowOfMessage(message);
  if (row >= 0) SelectOnlyRow(row);
  // Needed when the row was already marked or the message is not in the list, since SelectOnlyRow
  // then refreshes nothing.
  RefreshPreview();
}

void MainWindow::SelectAllRows() { list_->selectAll(); }

void MainWindow::DeselectAllRows() {
  list_->clearSelection();
  // A list with rows does not stay without a selection: the top visible row is selected again.
  SelectTopRow();
}

void MainWindow::ShowFolderAgain() {
  FillMessageList();
  RefreshPreview();
}

void MainWindow::MailRunEnded() {
  // An empty list that received its first rows gets its selection.
  if (mark_ < 0) SelectTopRow();
  UpdateEnablingForList();
}

std::vector<int> MainWindow::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : list_->selectionModel()->selectedRows()) rows.push_back(index.row());
  // The selection model promises no order, and commands should get the messages from top to
  // bottom.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void MainWindow::OnListItemChanged() {
  if (list_->hasFocus()) UpdateEnablingForList();
  if (filling_) return;
  const QModelIndex current = list_->selectionModel()->currentIndex();
  // The current row can be unselected, as after a Ctrl+click that takes it out of the selection.
  // The mark then stays where it was.
  if (!current.isValid() || !list_->selectionModel()->isRowSelected(current.row(), {})) return;
  // A second notice of the same change ends here, without another preview or another save.
  if (current.row() == mark_) return;
  mark_ = current.row();
  RefreshPreview();
  CaptureAndSaveSettings();
}

void MainWindow::OnTreeSelectionChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (tree_->hasFocus()) UpdateEnablingForTree();
  if (filling_) return;
  Settings& s = app_.settings;
  // The settings still name the message selected in the folder being left. It is stored there
  // before FillMessageList selects a row and the settings are captured anew, so that coming back
  // to the folder finds it.
  if (Folder* left = FolderOfIndex(previous); left != nullptr && !s.selectedMessage.empty()) {
    left->SetCurrentMessage(s.selectedMessage);
    left->SaveFolderIndex();
  }
  // A folder, or the node, of another account makes that account current.
  Store* store = folders_->StoreOf(current);
  if (Account* account = store != nullptr ? AccountOfStore(app_, *store) : nullptr;
      account != nullptr && account != app_.currentAccount)
    SetCurrentAccount(app_, *account);
  // An account's own node has a store but no folder, and so empties the list. An index with
  // neither leaves the list alone.
  if (FolderOfIndex(current) != nullptr || store != nullptr) {
    FillMessageList();
    RefreshPreview();
    CaptureAndSaveSettings();
  }
}

void MainWindow::RenameFolder(Folder& folder, const std::u16string& caption) {
  if (filling_) return;
  folder.RenameFolder(caption);
  folder.SaveFolderIndex();
  if (const QModelIndex index = folders_->IndexOf(folder); index.isValid()) tree_->scrollTo(index);
  CaptureAndSaveSettings();
}

void MainWindow::CaptureSelection(Settings& s) const {
  // Cleared first, so that a name that cannot be found now is saved as empty and not as its old
  // value. If the top folder belongs to another account, for example, firstVisibleFolder stays
  // empty and the next restore does not scroll to it.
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
  // Names of folders are those of the current account's store.
  if (Folder* first = FolderOfIndex(tree_->indexAt(QPoint(0, 0)));
      first != nullptr && app_.currentAccount != nullptr &&
      &first->GetStore() == &app_.currentAccount->AccountStore())
    s.firstVisibleFolder = first->Name();
}

int MainWindow::AddMessageRow(size_t entryIndex) { return model_->AppendEntry(entryIndex); }

void MainWindow::MessageChanged(Message& message) {
  // The row follows the entry (EntriesChanged, EntriesRemoved); the caption
  // and the preview follow the message they show.
  if (&message != CurrentMessage()) return;
  Guarded([&] {
    SetSubjectCaption(&message);
    preview_->MarkStale();
  });
}

void MainWindow::EntriesInserted(Folder& folder, size_t first, size_t count) {
  folders_->FollowUnreadCount(folder);
  if (&folder != model_->ShownFolder()) return;
  // The row numbers shift while mark_ still holds the old one, so a notice at this moment would be
  // compared with the wrong row.
  const QSignalBlocker blocker(list_->selectionModel());
  // The model is given the old mark and answers by how much it moves: a mark of 4 and an answer of
  // 2 make 6.
  mark_ += model_->EntriesInserted(first, count, mark_);
}

void MainWindow::EntriesRemoved(Folder& folder, size_t first, size_t count) {
  folders_->FollowUnreadCount(folder);
  if (&folder != model_->ShownFolder()) return;
  MessageListModel::Removal removal;
  {
    const QSignalBlocker blocker(list_->selectionModel());
    removal = model_->EntriesRemoved(first, count, mark_);
  }
  // A hit means the marked row itself went, so another has to be chosen. Otherwise the mark only
  // moves up by the rows removed before it, say from 7 to 4 for three rows, and the preview stays,
  // as its message is the same.
  if (removal.hit) {
    mark_ = -1;
    SelectTopRow();
  } else {
    mark_ -= removal.before;
  }
}

void MainWindow::EntriesChanged(Folder& folder, size_t first, size_t count) {
  folders_->FollowUnreadCount(folder);
  if (&folder == model_->ShownFolder()) model_->EntriesChanged(first, count);
}

void MainWindow::FolderListChanged() {
  // Told from inside the store's operation, perhaps from inside the tree's
  // own editing: the tree is built again once that is over.
  if (rebuildPending_) return;
  rebuildPending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Several notices before the timer fires lead to one rebuild. The flag is cleared before the
    // work starts, so that a change told during the rebuild asks for another.
    rebuildPending_ = false;
    Guarded([this] { RebuildFolderTree(); });
  });
}

void MainWindow::RebuildFolderTree() {
  if (app_.currentAccount == nullptr) return;
  Folder* current = CurrentFolder();
  const QModelIndex firstIndex = tree_->indexAt(QPoint(0, 0));
  Folder* first = FolderOfIndex(firstIndex);
  // The top row is remembered by name and store, because its index belongs to the tree as it was
  // before the build.
  const Store* firstStore = folders_->StoreOf(firstIndex);
  const std::u16string firstName = first != nullptr ? first->Name() : std::u16string();
  // The old value is put back at the end instead of false, so that a rebuild inside a longer
  // filling does not end that one's guard.
  const bool wasFilling = filling_;
  filling_ = true;
  {
    // The tree's current folder is set again below, as the one it was.
    const QSignalBlocker blocker(tree_->selectionModel());
    FillFolderTree();
  }
  // FillFolderTree has selected the folder named in the settings; this puts back the one that was
  // current. If that one is deleted the tree is left with no current folder, and the check below
  // empties the list.
  SetTreeCurrent(current != nullptr && !current->Deleted() ? folders_->IndexOf(*current) : QModelIndex());
  if (const QModelIndex top = firstName.empty() ? QModelIndex() : folders_->IndexOf(firstName, firstStore);
      top.isValid())
    tree_->scrollTo(top, QAbstractItemView::PositionAtTop);
  filling_ = wasFilling;
  if (CurrentFolder() != model_->ShownFolder()) {
    FillMessageList();
    RefreshPreview();
  }
}

void MainWindow::AccountsChanged() {
  ListenToAccounts();
  if (app_.currentAccount == nullptr) return;
  Folder* current = CurrentFolder();
  const Store& store = app_.currentAccount->AccountStore();
  filling_ = true;
  {
    const QSignalBlocker blocker(tree_->selectionModel());
    FillFolderTree();
  }
  // The folder shown before is kept only if it belongs to the account that is current now;
  // otherwise the tree goes to that account's inbox.
  SetTreeCurrent(current != nullptr && !current->Deleted() && &current->GetStore() == &store
                     ? folders_->IndexOf(*current)
                     : IndexOfFolder(kStandardFolderNames[Store::kInbox]));
  filling_ = false;
  // Filled without comparing the folders, unlike in RebuildFolderTree, so the rows are read again
  // even when the folder is the same.
  FillMessageList();
  RefreshPreview();
  CaptureAndSaveSettings();
}

}  // namespace vellumite
