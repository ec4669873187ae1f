#pragma once
// The main window of the client: six buttons across the top, the folder tree
// on the left, the message list, the subject caption and the preview pane on
// the right, and the menu bar from the language file. It answers the letter
// windows' notifications and hands every command to RunCommand
// (shell/commands/command_table.h).
//
// The folder tree and the message list follow the store: the window listens
// to the current store (store/store_listener.h), so a command changes the
// store and nothing else. Rows come and go, turn bold and back, and the tree
// is built again after a folder is added, renamed or deleted, all from what
// the store tells. A command then sets the selection it wants (SelectTopRow,
// SelectOnlyRow) and refreshes the preview.

#include <QMainWindow>
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "editor/letter_window.h"
#include "shell/commands/command_target.h"
#include "shell/main_window/command_enabling.h"
#include "shell/view_settings.h"
#include "store/store_listener.h"

class QAction;
class QLabel;
class QMenu;
class QMimeData;
class QModelIndex;
class QTimer;
class QTreeView;

namespace vellumite {

struct Application;
struct Settings;
class DrawnButton;
class Folder;
class FolderTreeModel;
class MailWatch;
class MessageListModel;
class PreviewPane;
class Store;

class MainWindow : public QMainWindow, public LetterWindowHost, public StoreListener, public CommandView {
 public:
  // The creation: placement check, children, menus, the folder tree, the
  // message list and the restored selection. Store errors pass out.
  explicit MainWindow(Application& app);
  ~MainWindow() override;

  Application& App() const { return app_; }

  // The children.
  QWidget* Client() const { return client_; }
  QTreeView* FolderTree() const { return tree_; }
  FolderTreeModel& Folders() const { return *folders_; }
  QTreeView* MessageList() const { return list_; }
  MessageListModel& Model() const { return *model_; }
  QLabel* SubjectCaption() const { return subject_; }
  PreviewPane* Preview() const { return preview_; }
  int LetterZoom() const override { return view_.zoom; }
  void LetterZoomChanged(int zoom) override;
  MailTeX MailTeXShown() const override { return view_.readMailTeX ? MailTeX::Read : MailTeX::AsText; }
  // The setting's change: the preview shows it at once, letter windows
  // opened from now on too; it is kept in the view settings.
  void SetMailTeXShown(MailTeX tex);
  // Button01 .. Button06 by index 0 .. 5.
  DrawnButton* Button(int index) const { return buttons_.at(static_cast<size_t>(index)); }
  QMenu* EditMenu() const { return editMenu_; }
  // The watch of the current IMAP account's mailbox; none before the end of
  // the constructor and after the shut-down.
  MailWatch* MailWatcher() const { return mailWatch_.get(); }
  QMenu* MessageMenu() const { return messageMenu_; }
  const CommandEnabling& Enabling() const { return enabling_; }

  // The folder of the tree's selected item, or none; the message of the row
  // with the selection mark in it, or none.
  Folder* CurrentFolder() const;
  Message* CurrentMessage() const;
  int SelectionMark() const { return mark_; }
  // The live folder of a tree index, or none; the tree index of the live
  // folder named `name`, or an invalid one.
  Folder* FolderOfIndex(const QModelIndex& index) const;
  QModelIndex IndexOfFolder(std::u16string_view name) const;

  void FillFolderTree();
  void SetupMessageColumns();
  void FillMessageList();
  void RestoreSelection();
  void SelectTopRow() override;
  void RefreshPreview();
  int AddMessageRow(size_t entryIndex);
  // Clears the selection and gives `row` the focus and the selection.
  void SelectOnlyRow(int row);
  // The list's selected rows, in row order.
  std::vector<int> SelectedRows() const;

  // The selection as CaptureAndSaveSettings stores it.
  void CaptureSelection(Settings& settings) const;

  // The widths the list's columns have: the settings' widths, the date
  // column at least as wide as a bold date (LeastDateColumnWidth).
  std::array<int, 4> ShownColumnWidths() const;
  int LeastDateWidth() const { return leastDateWidth_; }

  void UpdateEnablingForTree();
  void UpdateEnablingForList();

  // The shut-down of the window and of File / Exit: the letter windows
  // closed (false, and nothing else done, when one stays open because its
  // letter could not be saved), the settings captured and saved, the event
  // loop told to end, the account saved. Once only.
  bool ShutDown() override;

  // What a command run now acts on.
  CommandTarget Target();
  // Runs a command by id on the Target() inside the error boundary.
  void Dispatch(int id);
  // The same, acting where `focus` says (a right-click menu's widget).
  void DispatchFrom(int id, CommandFocus focus);

  // The right-click menus of the list and the tree, as they would open now
  // (their items run their commands when triggered); the caller owns them.
  QMenu* ListMenu();
  QMenu* TreeMenu();
  // The window's action holding the key of a command no menu of the bar
  // holds (the buttons' commands and Open), or none.
  QAction* WindowKeyAction(int id) const;

  // What the commands ask of the views.
  void SelectMessage(Message& message) override;
  void SelectAllRows() override;
  void DeselectAllRows() override;
  void ShowFolderAgain() override;
  void MailRunEnded() override;

  // What the letter windows tell.
  void LetterWindowClosed(LetterWindow& window) override;
  void EditAsNew(Message& message) override;

  // What the store tells.
  void EntriesInserted(Folder& folder, size_t first, size_t count) override;
  void EntriesRemoved(Folder& folder, size_t first, size_t count) override;
  void EntriesChanged(Folder& folder, size_t first, size_t count) override;
  void MessageChanged(Message& message) override;
  void FolderListChanged() override;
  // Builds the tree again from the store, keeping the current folder
  // selected when it is still there.
  void RebuildFolderTree();
  // The accounts were added, removed, renamed or another one made current:
  // the window listens to every account's store, the tree is built again,
  // and a folder of the current account stays selected (its inbox when the
  // one selected was of another account).
  void AccountsChanged();

 protected:
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateChildren();
  void BuildMenuBar();
  // Mail / "Show TeX in Mail as Formulas": ticked while the setting reads them.
  void AddMailTeXItem(QMenu& menu);
  QMenu* CommandMenu(const char* name, CommandFocus focus);
  QAction* AddCommandItem(QMenu& menu, int id, std::u16string_view section, std::u16string_view key,
                          bool enabled);
  void SetUpDrags();
  // What a drop of `data` on the folder `into` of `store` (none: its top
  // level) would do, and doing it (main_window_drops.cpp).
  bool CanDrop(const QMimeData& data, Qt::DropAction action, const Store* store, Folder* into) const;
  bool Drop(const QMimeData& data, Qt::DropAction action, const Store* store, Folder* into);
  void ShowListMenu(const QPoint& at);
  void ShowTreeMenu(const QPoint& at);
  void ApplyKeyEnabling();
  void PlaceChildren();
  // A column of the list was resized (by the user's drag, or by the layout).
  void OnColumnResized(int column, int width);
  // A click on a column's header sorted the list by it (kept in view.inf).
  void OnSortChanged(int column, Qt::SortOrder order);
  void ApplyEnabling();
  void OnTreeSelectionChanged(const QModelIndex& current, const QModelIndex& previous);
  void RenameFolder(Folder& folder, const std::u16string& caption);
  // Makes `index` the tree's current item without telling the window.
  void SetTreeCurrent(const QModelIndex& index);
  void OnListItemChanged();
  void SetSubjectCaption(Message* message);
  // The preview's message counts as read once shown for a moment.
  void MarkPreviewRead();
  // Listens to the stores of the accounts, and to no other.
  void ListenToAccounts();
  std::vector<Store*> listened_;
  ViewSettings view_;
  QTimer* previewRead_ = nullptr;
  Message* previewTimed_ = nullptr;
  bool rebuildPending_ = false;

  Application& app_;
  QWidget* client_ = nullptr;
  QTreeView* tree_ = nullptr;
  FolderTreeModel* folders_ = nullptr;
  QTreeView* list_ = nullptr;
  MessageListModel* model_ = nullptr;
  QLabel* subject_ = nullptr;
  PreviewPane* preview_ = nullptr;
  std::array<DrawnButton*, 6> buttons_{};
  QMenu* editMenu_ = nullptr;
  QMenu* messageMenu_ = nullptr;
  std::vector<QAction*> windowKeys_;
  int leastDateWidth_ = 0;
  CommandEnabling enabling_;
  int mark_ = -1;
  bool created_ = false;
  bool filling_ = false;
  bool shutDown_ = false;
  // The IMAP account's mailbox followed while the window is open.
  std::unique_ptr<MailWatch> mailWatch_;
  bool placingColumns_ = false;
};

}  // namespace vellumite
