// Emptying the trash of a nested tree of folders, and folders whose parent
// is gone: everything standing in the trash goes at once, files included,
// and nothing outside it is touched.

#include <gtest/gtest.h>

#include <set>

#include "store/store.h"
#include "tests/store/store_fixture.h"

namespace vellumite {
namespace {

using test::Exists;

// The live folders' names as a reopened store lists them.
std::set<std::u16string> LiveFolderNames(Store& store) {
  std::set<std::u16string> names;
  // A deleted folder keeps its place in the list while the store is open, so it has to be filtered
  // out here. The set makes the comparison independent of folder order.
  for (size_t i = 0; i < store.FolderCount(); ++i)
    if (!store.FolderAt(i).Deleted()) names.insert(store.FolderAt(i).Name());
  return names;
}

class EmptyTrashTest : public StoreTest {
 protected:
  // A message in the folder, saved; its file's path.
  static std::string AddMessage(Folder& folder) {
    Message& message = folder.NewMessage();
    message.SetSubject(u"s");
    message.SaveMessage();
    // Saved at once, so that the index on disk lists the message when a later store reads it.
    folder.SaveFolderIndex();
    return message.Path();
  }
};

TEST_F(EmptyTrashTest, ANestedTreeGoesWithEveryFileAndNothingElse) {
  std::vector<std::string> gone, kept;
  std::set<std::u16string> expected;
  {
    auto store = NewStore();
    Folder& keep = store->NewFolder(u"Keep", nullptr);
    Folder& keepChild = store->NewFolder(u"Keep child", &keep);
    // The tree is A in the trash, B and B2 in A, and C in B, so emptying has to go three levels
    // down and into both branches.
    Folder& a = store->NewFolder(u"A", &store->Trash());
    Folder& b = store->NewFolder(u"B", &a);
    Folder& c = store->NewFolder(u"C", &b);
    Folder& b2 = store->NewFolder(u"B2", &a);
    for (Folder* folder : {&a, &b, &c, &b2}) {
      gone.push_back(AddMessage(*folder));
      gone.push_back(folder->IndexPath());
    }
    // These two lie directly in the trash. The trash's own index is not put on the list, because
    // that folder itself stays.
    gone.push_back(AddMessage(store->Trash()));
    gone.push_back(AddMessage(store->Trash()));
    for (Folder* folder : {&keep, &keepChild, &store->FolderAt(Store::kInbox)}) {
      kept.push_back(AddMessage(*folder));
      kept.push_back(folder->IndexPath());
    }
    // Taken before emptying and reduced by the four folders, so the standard folders need not be
    // named here.
    expected = LiveFolderNames(*store);
    for (Folder* folder : {&a, &b, &c, &b2}) expected.erase(folder->Name());

    const Store::TrashContents contents = store->ContentsOfTrash();
    EXPECT_EQ(contents.folders.size(), 4u);
    // One message in each of the four folders and two in the trash itself make 6.
    EXPECT_EQ(contents.messages, 6u);
    store->EmptyTrash();
    for (Folder* folder : {&a, &b, &c, &b2}) EXPECT_TRUE(folder->Deleted());
    EXPECT_FALSE(keepChild.Deleted());
    EXPECT_EQ(store->ContentsOfTrash().folders.size(), 0u);
    EXPECT_EQ(store->ContentsOfTrash().messages, 0u);
    // The files wait for the end of the run.
    for (const std::string& path : gone) EXPECT_TRUE(Exists(path)) << path;
  }
  // The store has been destroyed by now, and with it the waiting files are removed.
  for (const std::string& path : gone) EXPECT_FALSE(Exists(path)) << path;
  for (const std::string& path : kept) EXPECT_TRUE(Exists(path)) << path;
  auto reopened = ReopenStore();
  EXPECT_EQ(LiveFolderNames(*reopened), expected);
  EXPECT_EQ(reopened->Trash().EntryCount(), 0u);
}

TEST_F(EmptyTrashTest, AFolderWhoseParentIsGoneStandsInTheTrashAndOneDeleteRemovesIt) {
  std::string orphanIndex, orphanMessage, childIndex;
  std::u16string orphanName;
  {
    auto store = NewStore();
    Folder& orphan = store->NewFolder(u"Left over", nullptr);
    Folder& child = store->NewFolder(u"Below it", &orphan);
    // What an older run that emptied the trash left: a parent named by no
    // folder.
    orphan.SetParentName(u"999");
    // Marked by hand so that the save below writes the list whether or not SetParentName marks it.
    store->MarkDirty();
    ASSERT_TRUE(store->SaveFolderList());
    orphanIndex = orphan.IndexPath();
    childIndex = child.IndexPath();
    orphanMessage = AddMessage(orphan);
    orphanName = orphan.Name();
  }
  {
    auto store = ReopenStore();
    Folder* orphan = store->FindFolder(orphanName);
    ASSERT_NE(orphan, nullptr);
    // A parent name that no folder bears counts as standing in the trash. An empty one, like the
    // inbox's, means top level and does not.
    EXPECT_TRUE(store->InTrash(*orphan));
    EXPECT_FALSE(store->InTrash(store->FolderAt(Store::kInbox)));
    // One call is enough: the folder already counts as trash, so the step that moves it there is
    // skipped.
    orphan->DeleteFolder();
    EXPECT_TRUE(orphan->Deleted());
    EXPECT_TRUE(store->FoldersBelow(*orphan).empty());  // the child went with it
  }
  for (const std::string& path : {orphanIndex, orphanMessage, childIndex}) EXPECT_FALSE(Exists(path)) << path;
  auto reopened = ReopenStore();
  EXPECT_EQ(reopened->FindFolder(orphanName), nullptr);
}

TEST_F(EmptyTrashTest, DeletingAFolderInTheTrashTakesAllBelowIt) {
  auto store = NewStore();
  Folder& a = store->NewFolder(u"A", &store->Trash());
  Folder& b = store->NewFolder(u"B", &a);
  Folder& c = store->NewFolder(u"C", &b);
  Folder& other = store->NewFolder(u"Other", &store->Trash());
  // The result leaves out the folder itself and lists B before C, the parent ahead of its child.
  EXPECT_EQ(store->FoldersBelow(a), (std::vector<Folder*>{&b, &c}));
  a.DeleteFolder();
  EXPECT_TRUE(a.Deleted());
  EXPECT_TRUE(b.Deleted());
  EXPECT_TRUE(c.Deleted());
  // A sibling in the trash shows that the deletion follows the tree below A and does not empty the
  // whole trash.
  EXPECT_FALSE(other.Deleted());
}

TEST_F(EmptyTrashTest, ParentNamesInALoopEndTheWalkBelow) {
  auto store = NewStore();
  Folder& a = store->NewFolder(u"A", nullptr);
  Folder& b = store->NewFolder(u"B", &a);
  a.SetParentName(b.Name());
  // With A and B as each other's parent, the walk down stops on coming back to its start: each
  // folder lists the other once and never itself.
  EXPECT_EQ(store->FoldersBelow(a), (std::vector<Folder*>{&b}));
  EXPECT_EQ(store->FoldersBelow(b), (std::vector<Folder*>{&a}));
  // Unlike a missing parent, a loop does not count as trash, so emptying the trash leaves both
  // folders alone.
  EXPECT_FALSE(store->InTrash(a));
  EXPECT_TRUE(store->ContentsOfTrash().folders.empty());
}

TEST_F(EmptyTrashTest, AnEmptyTrashChangesNothing) {
  auto store = NewStore();
  store->NewFolder(u"Kept", nullptr);
  // The folder list is compared as raw units, so even a change that reads back the same would be
  // noticed.
  const std::u16string list = test::ReadUnits(StoreFile("main.fdb"));
  store->EmptyTrash();
  EXPECT_EQ(test::ReadUnits(StoreFile("main.fdb")), list);
}

}  // namespace
}  // namespace vellumite
