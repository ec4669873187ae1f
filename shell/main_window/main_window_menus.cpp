// The main window's menu bar, its keys, and the right-click menus of the
// message list and the folder tree. Every item runs its command through
// Dispatch (the command table); the keys come from shell/commands/command_keys.h.
#include <QAction>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTreeView>

#include "shell/commands/command_ids.h"
#include "shell/commands/command_keys.h"
#include "shell/commands/command_table.h"
#include "shell/main_window/folder_tree_model.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/message_list_model.h"
#include "store/folder.h"
#include "store/store.h"
#include "widgets/dialog_host.h"
#include "widgets/error_boundary.h"

namespace vellumite {

namespace {

// Builds the menu bar from a static table, gives the window its own shortcut actions for commands
// the bar does not hold, and makes the list's and the tree's right-click menus anew for each
// request. A command id links an item to its command: bar items and window keys capture it for
// Dispatch, while right-click items carry it as action data to DispatchFrom, together with the
// focus their menu stands for. BuildMenuBar has to run before ApplyKeyEnabling, which counts on
// the actions made there. The right-click menus read the selection as they are built, so the Show
// methods settle the selection first.
struct MenuItem {
  // Null marks a separator; BuildMenuBar tests this key and not the id.
  const char16_t* key;
  int id;  // 0: a separator
};

// The key does two jobs: it looks up the caption, and BuildMenuBar compares it to find the Mail,
// Edit and Mess menus. Changing one in the table needs the same change there.
struct MenuPopup {
  const char16_t* key;
  std::vector<MenuItem> items;
};

const std::vector<MenuPopup>& MenuTable() {
  static const std::vector<MenuPopup> table = {
      {u"File", {{u"FileEmptyTrash", kCmdEmptyTrash}, {nullptr, 0}, {u"FileExit", kCmdExit}}},
      {u"Edit",
       {{u"EditSelectAll", kCmdSelectAll},
        {u"EditSelectAllRead", kCmdAllRead},
        {u"EditSelectAllReadNon", kCmdAllUnread},
        {u"EditDeselectAll", kCmdDeselectAll},
        {u"EditRemove", kCmdRemove}}},
      {u"View",
       {{u"ViewZoomIn", kCmdZoomIn}, {u"ViewZoomOut", kCmdZoomOut}, {u"ViewZoomReset", kCmdZoomReset}}},
      {u"Mail",
       {{u"MailDelivery", kCmdDelivery},
        {u"MailReceive", kCmdReceive},
        {u"MailSend", kCmdSend},
        {nullptr, 0},
        {u"MailSetupUser", kCmdAccount}}},
      {u"Mess",
       {{u"MessCopy", kCmdCopyClipboard},
        {u"MessMoveTo", kCmdMoveTo},
        {u"MessCopyTo", kCmdCopyTo},
        {nullptr, 0},
        {u"MessMarkAsRead", kCmdMarkRead},
        {u"MessMarkAsReadNon", kCmdMarkUnread},
        {u"MessMark", kCmdToggleMark},
        {nullptr, 0},
        {u"MessEditAsNew", kCmdEditAsNew}}},
      {u"Help", {{u"HelpContents", kCmdHelp}, {u"HelpAbout", kCmdAbout}}},
  };
  return table;
}

// The commands of the buttons and of Enter in the list, which no menu of the
// bar holds: their keys are the window's own.
constexpr int kWindowKeyCommands[] = {kCmdNewFolder, kCmdNewLetter, kCmdReply,
                                      kCmdReplyAll,  kCmdForward,   kCmdOpen};

// A caption as a menu shows it: "&" would underline the next letter.
QString MenuText(std::u16string_view section, std::u16string_view key) {
  // A caption "Q&A" becomes "Q&&A", which the menu draws as "Q&A".
  QString text = LangQt(section, key);
  text.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return text;
}

// A command without a key gets an empty sequence, which leaves its action without a shortcut.
// PortableText reads the key names the same way whatever the language of the system.
QKeySequence KeysOf(int id) {
  const CommandKey* key = KeyOfCommand(id);
  return key != nullptr ? QKeySequence(QString::fromLatin1(key->keys), QKeySequence::PortableText)
                        : QKeySequence();
}

}  // namespace

void MainWindow::BuildMenuBar() {
  QMenuBar* bar = menuBar();
  for (const MenuPopup& popup : MenuTable()) {
    QMenu* menu = bar->addMenu(MenuText(u"ShellMenu", popup.key));
    for (const MenuItem& item : popup.items) {
      if (item.key == nullptr) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(MenuText(u"ShellMenu", item.key));
      action->setData(item.id);
      action->setShortcut(KeysOf(item.id));
      // The slot captures this number by value, since it runs long after the loop has ended.
      const int id = item.id;
      connect(action, &QAction::triggered, this, [this, id] { Dispatch(id); });
    }
    // The formulas item is a check box and not a command, so it cannot stand in the table and is
    // added after the popup's last item. The comparison goes through a string view because two
    // char16_t pointers would compare as addresses.
    if (std::u16string_view(popup.key) == u"Mail") AddMailTeXItem(*menu);
    if (std::u16string_view(popup.key) == u"Edit") editMenu_ = menu;
    if (std::u16string_view(popup.key) == u"Mess") messageMenu_ = menu;
  }
  for (const int id : kWindowKeyCommands) {
    auto* action = new QAction(this);
    action->setData(id);
    action->setShortcut(KeysOf(id));
    connect(action, &QAction::triggered, this, [this, id] { Dispatch(id); });
    // The parent given above only owns the action; its shortcut works once the action is added to
    // a widget.
    addAction(action);
    windowKeys_.push_back(action);
  }

  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { Guarded([&] { ShowListMenu(at); }); });
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tree_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { Guarded([&] { ShowTreeMenu(at); }); });
}

void MainWindow::AddMailTeXItem(QMenu& menu) {
  menu.addSeparator();
  QAction* action = menu.addAction(MenuText(u"ShellMenu", u"MailTeXFormulas"));
  action->setObjectName(QStringLiteral("mailTeXItem"));
  action->setCheckable(true);
  // Set before the connection is made, so that showing the present state does not call
  // SetMailTeXShown.
  action->setChecked(MailTeXShown() == MailTeX::Read);
  connect(action, &QAction::toggled, this,
          [this](bool read) { Guarded([&] { SetMailTeXShown(read ? MailTeX::Read : MailTeX::AsText); }); });
}

// Finds only the actions made from kWindowKeyCommands; for an id that is only in the menu bar the
// result is null.
QAction* MainWindow::WindowKeyAction(int id) const {
  for (QAction* action : windowKeys_)
    if (action->data().toInt() == id) return action;
  return nullptr;
}

void MainWindow::ApplyKeyEnabling() {
  // The keys of the buttons follow their buttons.
  const bool offered[] = {true, true, enabling_.reply, enabling_.replyAll, enabling_.forward};
  // The flags run in step with the first five entries of kWindowKeyCommands: i = 3 is kCmdReplyAll
  // and takes enabling_.replyAll. A change in the order of one list needs the same change in the
  // other.
  for (size_t i = 0; i < 5; ++i) WindowKeyAction(kWindowKeyCommands[i])->setEnabled(offered[i]);
  WindowKeyAction(kCmdOpen)->setEnabled(enabling_.reply);
}

void MainWindow::DispatchFrom(int id, CommandFocus focus) {
  Guarded([this, id, focus] {
    // The target is taken when the item is chosen, not when the menu opened, so it holds the
    // selection of that moment.
    CommandTarget target = Target();
    // A right-click menu acts where it was opened, wherever its popup put
    // the keyboard focus meanwhile.
    target.focus = focus;
    RunCommand(target, id);
  });
}

QMenu* MainWindow::CommandMenu(const char* name, CommandFocus focus) {
  auto* menu = new QMenu(this);
  menu->setObjectName(QString::fromLatin1(name));
  connect(menu, &QMenu::triggered, this, [this, focus](QAction* action) {
    // One connection serves the whole menu. An item with a slot of its own, such as the tree's
    // rename, has no data and is passed over here; toInt would turn the missing id into 0.
    if (action->data().isValid()) DispatchFrom(action->data().toInt(), focus);
  });
  return menu;
}

QAction* MainWindow::AddCommandItem(QMenu& menu, int id, std::u16string_view section, std::u16string_view key,
                                    bool enabled) {
  QAction* action = menu.addAction(MenuText(section, key));
  action->setData(id);
  // With the default window context the same key would belong to two actions while the menu
  // exists, and Qt runs neither when a shortcut is ambiguous.
  action->setShortcut(KeysOf(id));
  // Shown here; the window's own actions hold the keys.
  action->setShortcutContext(Qt::WidgetShortcut);
  action->setEnabled(enabled);
  return action;
}

QMenu* MainWindow::ListMenu() {
  QMenu* menu = CommandMenu("listMenu", CommandFocus::MessageList);
  const size_t selected = SelectedRows().size();
  // Selected rows alone are not enough, as CurrentMessage is null when the mark is on no entry or
  // the list shows another folder than the tree. With three rows selected and a current message,
  // Open and the replies are off, while Forward, copying, moving and marking are on.
  const bool one = selected == 1 && CurrentMessage() != nullptr;
  const bool some = selected > 0 && CurrentMessage() != nullptr;
  AddCommandItem(*menu, kCmdOpen, u"ShellMenu", u"MessOpen", one);
  AddCommandItem(*menu, kCmdReply, u"ShellWnd", u"Button03", one);
  AddCommandItem(*menu, kCmdReplyAll, u"ShellWnd", u"Button04", one);
  AddCommandItem(*menu, kCmdForward, u"ShellWnd", u"Button05", some);
  menu->addSeparator();
  AddCommandItem(*menu, kCmdCopyClipboard, u"ShellMenu", u"MessCopy", some);
  AddCommandItem(*menu, kCmdMoveTo, u"ShellMenu", u"MessMoveTo", some);
  AddCommandItem(*menu, kCmdCopyTo, u"ShellMenu", u"MessCopyTo", some);
  menu->addSeparator();
  AddCommandItem(*menu, kCmdMarkRead, u"ShellMenu", u"MessMarkAsRead", some);
  AddCommandItem(*menu, kCmdMarkUnread, u"ShellMenu", u"MessMarkAsReadNon", some);
  AddCommandItem(*menu, kCmdToggleMark, u"ShellMenu", u"MessMark", some);
  menu->addSeparator();
  AddCommandItem(*menu, kCmdRemove, u"ShellMenu", u"EditRemove", some);
  return menu;
}

QMenu* MainWindow::TreeMenu() {
  QMenu* menu = CommandMenu("treeMenu", CommandFocus::FolderTree);
  // With no current folder, New Folder is the only item left enabled.
  Folder* folder = CurrentFolder();
  // The five standard folders are the store's frame: never renamed or
  // deleted.
  const bool own = folder != nullptr && !folder->GetStore().IsStandardFolder(*folder);
  AddCommandItem(*menu, kCmdNewFolder, u"ShellWnd", u"Button01", true);
  QAction* rename = menu->addAction(MenuText(u"ShellMenu", u"FolderRename"));
  rename->setShortcut(QKeySequence(Qt::Key_F2));
  rename->setShortcutContext(Qt::WidgetShortcut);
  rename->setEnabled(own);
  connect(rename, &QAction::triggered, this, [this] {
    // The index is read when the item is chosen, and the name is edited in place in the tree.
    if (tree_->currentIndex().isValid()) tree_->edit(tree_->currentIndex());
  });
  AddCommandItem(*menu, kCmdRemove, u"ShellMenu", u"EditRemove", own);
  menu->addSeparator();
  AddCommandItem(*menu, kCmdAllRead, u"ShellMenu", u"EditSelectAllRead", folder != nullptr);
  AddCommandItem(*menu, kCmdAllUnread, u"ShellMenu", u"EditSelectAllReadNon", folder != nullptr);
  if (folder != nullptr && folder == &folder->GetStore().Trash()) {
    menu->addSeparator();
    AddCommandItem(*menu, kCmdEmptyTrash, u"ShellMenu", u"FileEmptyTrash", true);
  }
  return menu;
}

void MainWindow::ShowListMenu(const QPoint& at) {
  // A right-click on a row outside the selection selects that row alone.
  const QModelIndex index = list_->indexAt(at);
  if (index.isValid() && !list_->selectionModel()->isRowSelected(index.row(), {})) SelectOnlyRow(index.row());
  list_->setFocus();
  UpdateEnablingForList();
  QMenu* menu = ListMenu();
  // popup returns at once, so the menu cannot be a local object. The attribute deletes it when it
  // closes; otherwise each right-click would leave one more menu with the window.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(list_->viewport()->mapToGlobal(at));
}

void MainWindow::ShowTreeMenu(const QPoint& at) {
  // A right-click on a folder shows that folder first.
  const QModelIndex index = tree_->indexAt(at);
  // The selection model's signals stay on here, unlike in SetTreeCurrent, so listeners hear of the
  // new folder before TreeMenu reads it.
  if (index.isValid() && index != tree_->currentIndex())
    tree_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  tree_->setFocus();
  QMenu* menu = TreeMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // For a scrolling view the requested point counts from the viewport, not from the widget's
  // frame, so the viewport has to map it.
  menu->popup(tree_->viewport()->mapToGlobal(at));
}

}  // namespace vellumite
