// The folder tree model: every live folder once, under its parent by name,
// folders whose parent is gone in the trash, any chain of parents shown
// without nesting past the view's depth, and the main window on a store of
// 65,535 folders in one chain.

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTreeView>

#include "shell/main_window/folder_tree_model.h"
#include "store/store.h"
#include "tests/ui/shell_fixture.h"

namespace vellumite {
namespace {

using FolderTreeModelTest = ShellFixture;

// The tree as lines of captions, two blanks per level, walked with a stack.
std::vector<std::string> Lines(const QAbstractItemModel& model) {
  std::vector<std::string> lines;
  std::vector<std::pair<QModelIndex, int>> pending;
  for (int row = model.rowCount() - 1; row >= 0; --row) pending.push_back({model.index(row, 0), 0});
  while (!pending.empty()) {
    const auto [index, depth] = pending.back();
    pending.pop_back();
    lines.push_back(std::string(2 * depth, ' ') + index.data().toString().toStdString());
    for (int row = model.rowCount(index) - 1; row >= 0; --row)
      pending.push_back({model.index(row, 0, index), depth + 1});
  }
  return lines;
}

TEST_F(FolderTreeModelTest, FoldersStandUnderTheirParentAndTheLostOnesInTheTrash) {
  Load();
  Store& store = TheStore();
  Folder& work = store.NewFolder(u"Work", &Inbox());
  store.NewFolder(u"Plans", &work);
  store.NewFolder(u"Lost", &work).SetParentName(u"999");  // its parent is gone
  Folder& early = store.NewFolder(u"Early", nullptr);     // names a folder after it
  Folder& late = store.NewFolder(u"Late", &Inbox());
  early.SetParentName(late.Name());
  Folder& self = store.NewFolder(u"Self", nullptr);  // a loop of one
  self.SetParentName(self.Name());
  store.NewFolder(u"Gone", &Inbox()).DeleteFolder();  // in the trash
  Folder& deleted = store.NewFolder(u"Deleted", &work);
  deleted.DeleteFolder();
  deleted.DeleteFolder();  // deleted from the trash: not shown
  FolderTreeModel model({});
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.Build(&store);
  EXPECT_EQ(Lines(model),
            (std::vector<std::string>{"Outbox", "Inbox", "  Work", "    Plans", "  Late", "Sent", "Drafts",
                                      "Trash", "  Lost", "  Early", "  Self", "  Gone"}));
  EXPECT_EQ(model.FolderCount(), 12u);
  EXPECT_EQ(model.FolderOf(model.IndexOf(u"inbox")), &Inbox());
  EXPECT_FALSE(model.IndexOf(deleted.Name()).isValid());
  EXPECT_FALSE(model.IndexOf(u"999").isValid());
  EXPECT_EQ(model.IndexOf(work).parent(), model.IndexOf(u"inbox"));
  // Built again over no store, the tree is empty.
  model.Build(nullptr);
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.FolderCount(), 0u);
}

TEST_F(FolderTreeModelTest, AChainDeeperThanTheViewGoesOnAtTheLastShownLevel) {
  Load();
  Store& store = TheStore();
  constexpr int kChain = FolderTreeModel::kMaxShownDepth + 10;
  std::vector<Folder*> chain;
  Folder* parent = &Inbox();
  for (int i = 0; i < kChain; ++i) {
    chain.push_back(&store.NewFolder(u"F" + Utf8ToUtf16(std::to_string(i)), parent));
    parent = chain.back();
  }
  FolderTreeModel model({});
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.Build(&store);
  auto depth = [&](const Folder& folder) {
    int levels = 0;
    for (QModelIndex at = model.IndexOf(folder).parent(); at.isValid(); at = at.parent()) ++levels;
    return levels;
  };
  // The inbox is level 0, so F0 is level 1 and F62 the last at its own level.
  const int last = FolderTreeModel::kMaxShownDepth - 2;
  EXPECT_EQ(depth(*chain[last]), FolderTreeModel::kMaxShownDepth - 1);
  EXPECT_EQ(depth(*chain[last + 1]), FolderTreeModel::kMaxShownDepth);
  for (size_t i = last + 1; i < chain.size(); ++i) {
    EXPECT_EQ(depth(*chain[i]), FolderTreeModel::kMaxShownDepth) << i;
    EXPECT_EQ(model.IndexOf(*chain[i]).parent(), model.IndexOf(*chain[last])) << i;
  }
  EXPECT_EQ(model.FolderCount(), store.FolderCount());
}

TEST_F(FolderTreeModelTest, TheMainTreeFollowsRenamesAndUnreadCountsUnderTheTester) {
  Load();
  AddMessage(Inbox(), u"unread", true);
  app->settings.selectedFolder = u"inbox";
  Open();
  FolderTreeModel& model = window->Folders();
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  EXPECT_TRUE(window->IndexOfFolder(u"inbox").data(kFolderUnreadRole).toBool());
  Inbox().SetRead(Inbox().EntryAt(0));
  EXPECT_FALSE(window->IndexOfFolder(u"inbox").data(kFolderUnreadRole).toBool());
  EXPECT_EQ(changed.count(), 1);
  Inbox().SetRead(Inbox().EntryAt(0));  // no change, nothing told
  EXPECT_EQ(changed.count(), 1);
  // An edit renames the folder; an empty caption is refused and changes nothing.
  const QModelIndex inbox = window->IndexOfFolder(u"inbox");
  EXPECT_TRUE(model.setData(inbox, QStringLiteral("Incoming"), Qt::EditRole));
  EXPECT_EQ(Inbox().Caption(), u"Incoming");
  EXPECT_FALSE(model.setData(inbox, QString(), Qt::EditRole));
  EXPECT_EQ(Inbox().Caption(), u"Incoming");
  EXPECT_EQ(inbox.data().toString(), QStringLiteral("Incoming"));
  QCoreApplication::processEvents();  // the tree is built again from the store
  EXPECT_EQ(window->IndexOfFolder(u"inbox").data().toString(), QStringLiteral("Incoming"));
  EXPECT_EQ(window->CurrentFolder(), &Inbox());
  // Read back from disk, the caption stayed.
  auto again = Account::OpenAccount(u"main", dir.Dir());
  EXPECT_EQ(again->AccountStore().FolderAt(Store::kInbox).Caption(), u"Incoming");
}

// 65,535 folders (the most a folder list holds), all but the standard five
// in one chain below the inbox, written as the store's own files.
void WriteChainStore(const std::string& storeDirectory) {
  constexpr size_t kFolders = 65535;
  const std::vector<std::u16string> standard = {u"outbox", u"inbox", u"sent", u"drafts", u"trash"};
  std::vector<std::u16string> names = standard, parents(standard.size());
  for (size_t i = standard.size(); i < kFolders; ++i) {
    names.push_back(Utf8ToUtf16(std::to_string(i)));
    parents.push_back(i == standard.size() ? std::u16string(u"inbox") : names[i - 1]);
  }
  auto index = [&](const std::u16string& name, std::u16string_view caption) {
    std::u16string units = {u'F', u'P', 1, 0, 0, 0, 0};
    units += caption;
    units += u'\0';
    test::WriteUnits(storeDirectory + Utf16ToUtf8(name) + ".fpf", units);
  };
  for (size_t i = 0; i < kFolders; ++i) index(names[i], i < standard.size() ? names[i] : u"F" + names[i]);
  std::u16string list = {u'F', u'P', 1, 0, static_cast<char16_t>(kFolders), static_cast<char16_t>(kFolders),
                         0,    1,    0, 0};
  list += u"main";
  list += u'\0';
  for (const std::u16string& name : names) list += name + u'\0';
  const size_t offset = list.size();
  list[8] = static_cast<char16_t>(offset >> 16);
  list[9] = static_cast<char16_t>(offset & 0xFFFF);
  for (const std::u16string& parent : parents) list += parent + u'\0';
  test::WriteUnits(storeDirectory + "main.fdb", list);
}

TEST_F(FolderTreeModelTest, TheMainWindowStartsOnAChainOf65535Folders) {
  Load();
  const std::string storeDirectory = TheStore().Directory();
  app.reset();
  scope.reset();
  WriteChainStore(storeDirectory);
  Load();
  ASSERT_EQ(TheStore().FolderCount(), 65535u);
  app->settings.selectedFolder = u"65534";  // the deepest
  Open();
  QCoreApplication::processEvents();
  FolderTreeModel& model = window->Folders();
  EXPECT_EQ(model.FolderCount(), 65535u);
  ASSERT_NE(window->CurrentFolder(), nullptr);
  EXPECT_EQ(window->CurrentFolder()->Name(), u"65534");
  int levels = 0;
  for (QModelIndex at = window->FolderTree()->currentIndex().parent(); at.isValid(); at = at.parent())
    ++levels;
  EXPECT_EQ(levels, FolderTreeModel::kMaxShownDepth);
  // The tree shows and paints: its top row is the outbox.
  window->FolderTree()->scrollToTop();
  window->FolderTree()->viewport()->repaint();
  EXPECT_EQ(window->FolderTree()->indexAt(QPoint(1, 1)), model.index(0, 0));
}

}  // namespace
}  // namespace vellumite
