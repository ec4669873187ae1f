// Drag and drop in the main window, through the real widgets: what the list
// and the tree drag is what their models give, and the drop goes to the
// tree's viewport as the desktop delivers it (enter, move, drop).
#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTreeView>

#include "shell/main_window/folder_tree_model.h"
#include "shell/main_window/message_list_model.h"
#include "store/account_list.h"
#include "store/entry.h"
#include "tests/ui/shell_fixture.h"

namespace vellumite {
namespace {

class DragAndDropTest : public ShellFixture {
 protected:
  // Drops `data` on the tree's row of `on` (none: the empty space below the
  // folders) with `action`, as a drag with `modifiers` held proposes it.
  // True when the tree took it.
  bool DropOnTree(std::unique_ptr<QMimeData> data, const Folder* on, Qt::DropAction action,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTreeView* tree = window->FolderTree();
    QWidget* viewport = tree->viewport();
    const QPoint at = on != nullptr ? tree->visualRect(window->Folders().IndexOf(*on)).center()
                                    : QPoint(20, viewport->height() - 4);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, offered, data.get(), Qt::LeftButton, modifiers);
    enter.setDropAction(action);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, offered, data.get(), Qt::LeftButton, modifiers);
    move.setDropAction(action);
    QApplication::sendEvent(viewport, &move);
    if (!move.isAccepted()) {
      QDragLeaveEvent leave;
      QApplication::sendEvent(viewport, &leave);
      return false;
    }
    QDropEvent drop(at, offered, data.get(), Qt::LeftButton, modifiers);
    drop.setDropAction(action);
    QApplication::sendEvent(viewport, &drop);
    QCoreApplication::processEvents();  // the tree is built again after a folder moved
    return drop.isAccepted();
  }

  // What the list drags: its selected rows.
  std::unique_ptr<QMimeData> DraggedRows() {
    return std::unique_ptr<QMimeData>(
        window->Model().mimeData(window->MessageList()->selectionModel()->selectedIndexes()));
  }

  std::unique_ptr<QMimeData> DraggedFolder(const Folder& folder) {
    return std::unique_ptr<QMimeData>(window->Folders().mimeData({window->Folders().IndexOf(folder)}));
  }

  std::vector<std::u16string> Subjects(Folder& folder) {
    std::vector<std::u16string> subjects;
    for (size_t i = 0; i < folder.EntryCount(); ++i)
      if (!folder.EntryAt(i).deleted) subjects.push_back(*folder.MessageAt(i)->Subject());
    return subjects;
  }
};

TEST_F(DragAndDropTest, MessagesDroppedOnAFolderMoveThereAndWithCtrlAreCopied) {
  Load();
  for (const char16_t* subject : {u"one", u"two", u"three"}) AddMessage(Inbox(), subject);
  Folder& projects = TheStore().NewFolder(u"Projects", nullptr);
  app->settings.selectedFolder = u"inbox";
  Open();
  QTreeView* list = window->MessageList();
  window->SelectOnlyRow(0);
  list->selectionModel()->select(window->Model().index(1, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ASSERT_TRUE(DropOnTree(DraggedRows(), &projects, Qt::MoveAction));
  EXPECT_EQ(Subjects(projects), (std::vector<std::u16string>{u"one", u"two"}));
  EXPECT_EQ(window->Model().rowCount(), 1);
  // With Ctrl held the drop copies: the row stays.
  window->SelectOnlyRow(0);
  ASSERT_TRUE(DropOnTree(DraggedRows(), &projects, Qt::CopyAction, Qt::ControlModifier));
  EXPECT_EQ(Subjects(projects), (std::vector<std::u16string>{u"one", u"two", u"three"}));
  EXPECT_EQ(Subjects(Inbox()), std::vector<std::u16string>{u"three"});
  // Moving onto the folder the messages are in is refused; a drop carrying
  // another folder's rows, or no rows, too.
  EXPECT_FALSE(DropOnTree(DraggedRows(), &Inbox(), Qt::MoveAction));
  auto foreign = std::make_unique<QMimeData>();
  foreign->setData(QStringLiteral("application/x-vellumite-messages"), QByteArray("sent"));
  EXPECT_FALSE(DropOnTree(std::move(foreign), &projects, Qt::MoveAction));
  EXPECT_FALSE(DropOnTree(DraggedRows(), nullptr, Qt::MoveAction));
  EXPECT_EQ(Subjects(Inbox()), std::vector<std::u16string>{u"three"});
  // On disk, both folders hold what the tree showed.
  const std::u16string projectsName = projects.Name();
  Load();
  EXPECT_EQ(Subjects(*TheStore().FindFolder(projectsName)),
            (std::vector<std::u16string>{u"one", u"two", u"three"}));
  EXPECT_EQ(Subjects(Inbox()), std::vector<std::u16string>{u"three"});
}

TEST_F(DragAndDropTest, AFolderDroppedOnAnotherMovesUnderIt) {
  Load();
  Folder& a = TheStore().NewFolder(u"A", nullptr);
  Folder& b = TheStore().NewFolder(u"B", nullptr);
  Open();
  FolderTreeModel& tree = window->Folders();
  ASSERT_TRUE(DropOnTree(DraggedFolder(a), &b, Qt::MoveAction));
  EXPECT_EQ(tree.FolderOf(tree.IndexOf(a).parent()), &b);
  // Not under itself or what is below it; not again where it is.
  EXPECT_FALSE(DropOnTree(DraggedFolder(b), &a, Qt::MoveAction));
  EXPECT_FALSE(DropOnTree(DraggedFolder(a), &a, Qt::MoveAction));
  EXPECT_FALSE(DropOnTree(DraggedFolder(a), &b, Qt::MoveAction));
  // A standard folder is not dragged at all.
  EXPECT_FALSE(tree.flags(tree.IndexOf(TheStore().Drafts())) & Qt::ItemIsDragEnabled);
  EXPECT_EQ(tree.mimeData({tree.IndexOf(TheStore().Drafts())}), nullptr);
  // Into the trash it goes as a deleted folder does; below the folders, to
  // the top level.
  ASSERT_TRUE(DropOnTree(DraggedFolder(b), &TheStore().Trash(), Qt::MoveAction));
  EXPECT_TRUE(TheStore().InTrash(a));
  ASSERT_TRUE(DropOnTree(DraggedFolder(a), nullptr, Qt::MoveAction));
  EXPECT_FALSE(tree.IndexOf(a).parent().isValid());
  EXPECT_EQ(tree.FolderOf(tree.IndexOf(b).parent()), &TheStore().Trash());
  // The next start shows the same tree.
  const std::u16string aName = a.Name(), bName = b.Name();
  Load();
  Open();
  EXPECT_FALSE(window->Folders().IndexOf(aName).parent().isValid());
  EXPECT_EQ(window->Folders().FolderOf(window->Folders().IndexOf(bName).parent()), &TheStore().Trash());
}

// With two accounts, nothing crosses from one store to the other (a
// message's files and a folder's index stay in their store); a folder dropped
// on its own account's node goes to that store's top level.
TEST_F(DragAndDropTest, NothingIsDroppedIntoAnotherAccount) {
  Load();
  AddMessage(Inbox(), u"mine");
  Folder& own = TheStore().NewFolder(u"Own", nullptr);
  Folder& inner = TheStore().NewFolder(u"Inner", &own);
  auto work = Account::CreateAccount(u"work", dir.Dir());
  Folder& theirs = work->AccountStore().NewFolder(u"Theirs", nullptr);
  const std::u16string theirsName = theirs.Name(), innerName = inner.Name(), ownName = own.Name();
  ASSERT_TRUE(work->SaveAccount());
  work.reset();
  SaveAccountList(dir.Dir(), {u"main", u"work"});
  Load();
  app->settings.selectedFolder = u"inbox";
  Open();
  FolderTreeModel& tree = window->Folders();
  ASSERT_EQ(tree.rowCount(), 2);  // one node per account
  Store& workStore = app->accounts.at(1)->AccountStore();
  Folder* target = workStore.FindFolder(theirsName);
  ASSERT_NE(target, nullptr);
  window->FolderTree()->setCurrentIndex(tree.IndexOf(u"inbox", &TheStore()));
  window->SelectOnlyRow(0);
  ASSERT_EQ(window->Model().rowCount(), 1);
  EXPECT_FALSE(DropOnTree(DraggedRows(), target, Qt::MoveAction));
  EXPECT_FALSE(DropOnTree(DraggedRows(), target, Qt::CopyAction, Qt::ControlModifier));
  EXPECT_EQ(window->Model().rowCount(), 1);
  EXPECT_EQ(target->EntryCount(), 0u);
  Folder* moved = TheStore().FindFolder(innerName);
  EXPECT_FALSE(DropOnTree(DraggedFolder(*moved), target, Qt::MoveAction));
  EXPECT_NE(moved->ParentName(), u"");
  // On main's own node: to main's top level.
  const QModelIndex mainNode = tree.IndexOfStore(TheStore());
  ASSERT_TRUE(mainNode.isValid());
  ASSERT_TRUE(tree.canDropMimeData(DraggedFolder(*moved).get(), Qt::MoveAction, -1, -1, mainNode));
  ASSERT_TRUE(tree.dropMimeData(DraggedFolder(*moved).get(), Qt::MoveAction, -1, -1, mainNode));
  EXPECT_EQ(moved->ParentName(), u"");
  EXPECT_FALSE(tree.canDropMimeData(DraggedFolder(*TheStore().FindFolder(ownName)).get(), Qt::MoveAction, -1,
                                    -1, tree.IndexOfStore(workStore)));
}

}  // namespace
}  // namespace vellumite
