// The main window's keys and right-click menus, through the real widgets:
// key presses reach the commands, the menus show the keys, and the menus of
// the list and the tree offer what applies where they were opened.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QTreeView>

#include "shell/commands/command_ids.h"
#include "shell/commands/command_keys.h"
#include "shell/main_window/folder_tree_model.h"
#include "shell/main_window/message_list_model.h"
#include "shell/main_window/preview_pane.h"
#include "shell/view_settings.h"
#include "store/entry.h"
#include "tests/ui/shell_fixture.h"

namespace vellumite {
namespace {

class MenusAndKeysTest : public ShellFixture {
 protected:
  // An inbox of three messages, shown, the window active for its keys.
  void OpenInbox() {
    Load();
    first = &AddMessage(Inbox(), u"first", true);
    second = &AddMessage(Inbox(), u"second", true);
    AddMessage(Inbox(), u"third", true);
    app->settings.selectedFolder = u"inbox";
    Open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->MessageList()->setFocus();
  }

  // Every action of the menu bar, by command id.
  QAction* MenuAction(int id) {
    for (QAction* popup : window->menuBar()->actions())
      for (QAction* action : popup->menu()->actions())
        if (!action->isSeparator() && action->data().toInt() == id) return action;
    return nullptr;
  }

  // Right-clicks `widget`'s viewport at `at` and hands the menu that opens
  // to `use` (which triggers an item or not); the menu is closed after.
  void RightClick(QAbstractItemView* view, QPoint at, const std::function<void(QMenu&)>& use) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      seen = true;
      use(*menu);
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    QTRY_VERIFY(seen);
    QCoreApplication::processEvents();
  }

  static QAction* ItemOf(QMenu& menu, int id) {
    for (QAction* action : menu.actions())
      if (!action->isSeparator() && action->data().isValid() && action->data().toInt() == id) return action;
    return nullptr;
  }

  QPoint RowCentre(int row) {
    return window->MessageList()->visualRect(window->Model().index(row, 3)).center();
  }

  Message* first = nullptr;
  Message* second = nullptr;
};

// Every key of the table stands beside its item in the menus (or is held by
// the window for the buttons' commands), so the menus show what the keys do.
TEST_F(MenusAndKeysTest, EveryKeyIsBoundWhereItsCommandIs) {
  OpenInbox();
  for (const CommandKey& key : kCommandKeys) {
    SCOPED_TRACE(key.keys);
    const QKeySequence expected(QString::fromLatin1(key.keys), QKeySequence::PortableText);
    ASSERT_FALSE(expected.isEmpty());
    QAction* action = MenuAction(key.command);
    if (action == nullptr) action = window->WindowKeyAction(key.command);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), expected);
  }
  // No two commands share a key.
  for (const CommandKey& a : kCommandKeys)
    for (const CommandKey& b : kCommandKeys)
      if (&a != &b) {
        EXPECT_STRNE(a.keys, b.keys);
      }
}

// The View menu's zoom and its keys: one step at a time within 1 to 4, shown
// by the preview and kept in view.inf.
TEST_F(MenusAndKeysTest, TheViewMenuZoomsThePreviewWithinItsSteps) {
  OpenInbox();
  QTreeView* list = window->MessageList();
  const auto zoomAfter = [&](int key, int expected) {
    QTest::keyClick(list, key, Qt::ControlModifier);
    EXPECT_EQ(window->Preview()->Zoom(), expected) << key;
    EXPECT_EQ(window->LetterZoom(), expected) << key;
  };
  for (int expected : {2, 3, 4, 4}) zoomAfter(Qt::Key_Equal, expected);
  EXPECT_EQ(LoadViewSettings(dir.File(kViewSettingsFileName)).zoom, 4);
  zoomAfter(Qt::Key_Minus, 3);
  zoomAfter(Qt::Key_0, 1);
  zoomAfter(Qt::Key_Minus, 1);
  ASSERT_NE(MenuAction(kCmdZoomIn), nullptr);
  MenuAction(kCmdZoomIn)->trigger();
  EXPECT_EQ(window->Preview()->Zoom(), 2);
  MenuAction(kCmdZoomReset)->trigger();
  EXPECT_EQ(window->Preview()->Zoom(), 1);
  EXPECT_EQ(LoadViewSettings(dir.File(kViewSettingsFileName)).zoom, 1);
}

// Keys pressed in the list run their commands on the selected messages.
TEST_F(MenusAndKeysTest, KeysRunTheirCommands) {
  OpenInbox();
  QTreeView* list = window->MessageList();
  window->SelectOnlyRow(0);
  QTest::keyClick(list, Qt::Key_M, Qt::ControlModifier);
  EXPECT_FALSE(first->GetEntry()->unread);
  QTest::keyClick(list, Qt::Key_U, Qt::ControlModifier);
  EXPECT_TRUE(first->GetEntry()->unread);
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(window->SelectedRows().size(), 3u);
  window->SelectOnlyRow(1);
  QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier);
  ASSERT_EQ(app->letterWindows.size(), 1u);
  EXPECT_EQ(*TheStore().Drafts().MessageAt(TheStore().Drafts().EntryCount() - 1)->Subject(), u"Re: second");
  app->letterWindows.front()->Close();
  QCoreApplication::processEvents();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  list->setFocus();
  // Two rows selected: Reply is not offered, and its key does nothing.
  list->selectionModel()->select(window->Model().index(0, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  const size_t drafts = TheStore().Drafts().EntryCount();
  QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(TheStore().Drafts().EntryCount(), drafts);
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(window->Model().rowCount(), 1);
  EXPECT_EQ(TheStore().Trash().EntryCount(), 2u);
}

// The list's menu: a right-click outside the selection selects that row
// alone; its items act on the selected messages; Reply is offered for one.
TEST_F(MenusAndKeysTest, TheListsMenuActsOnTheRowsClicked) {
  OpenInbox();
  window->SelectOnlyRow(0);
  RightClick(window->MessageList(), RowCentre(1), [&](QMenu& menu) {
    EXPECT_EQ(menu.objectName(), QStringLiteral("listMenu"));
    EXPECT_TRUE(ItemOf(menu, kCmdReply)->isEnabled());
    // The keys stand beside the items.
    EXPECT_EQ(ItemOf(menu, kCmdMarkRead)->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
    ItemOf(menu, kCmdMarkRead)->trigger();
  });
  EXPECT_EQ(window->SelectedRows(), std::vector<int>{1});
  EXPECT_FALSE(second->GetEntry()->unread);
  EXPECT_TRUE(first->GetEntry()->unread);
  // With two rows selected, a right-click inside the selection keeps it.
  window->SelectAllRows();
  RightClick(window->MessageList(), RowCentre(2), [&](QMenu& menu) {
    EXPECT_FALSE(ItemOf(menu, kCmdReply)->isEnabled());
    EXPECT_TRUE(ItemOf(menu, kCmdForward)->isEnabled());
    ItemOf(menu, kCmdRemove)->trigger();
  });
  EXPECT_EQ(window->Model().rowCount(), 0);
  EXPECT_EQ(TheStore().Trash().EntryCount(), 3u);
}

// The tree's menu shows the folder clicked and acts on it: a folder of the
// user's is deleted into the trash, a standard folder offers neither Rename
// nor Delete, and the trash offers Empty Trash.
TEST_F(MenusAndKeysTest, TheTreesMenuActsOnTheFolderClicked) {
  OpenInbox();
  Folder& own = TheStore().NewFolder(u"Projects", nullptr);
  window->RebuildFolderTree();
  QTreeView* tree = window->FolderTree();
  auto at = [&](const Folder& folder) {
    return tree->visualRect(window->Folders().IndexOf(folder)).center();
  };
  RightClick(tree, at(TheStore().Drafts()), [&](QMenu& menu) {
    EXPECT_EQ(menu.objectName(), QStringLiteral("treeMenu"));
    EXPECT_FALSE(ItemOf(menu, kCmdRemove)->isEnabled());
    EXPECT_EQ(ItemOf(menu, kCmdEmptyTrash), nullptr);
  });
  EXPECT_EQ(window->CurrentFolder(), &TheStore().Drafts());
  RightClick(tree, at(own), [&](QMenu& menu) { ItemOf(menu, kCmdRemove)->trigger(); });
  QCoreApplication::processEvents();
  EXPECT_EQ(own.ParentName(), TheStore().Trash().Name());
  RightClick(tree, at(TheStore().Trash()), [&](QMenu& menu) {
    ASSERT_NE(ItemOf(menu, kCmdEmptyTrash), nullptr);
    EXPECT_TRUE(ItemOf(menu, kCmdAllRead)->isEnabled());
  });
}

}  // namespace
}  // namespace vellumite
