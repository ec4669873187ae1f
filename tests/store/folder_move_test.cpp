// Moving a folder under another: the parent kept on disk, the folder and all
// below it after their new parent in the list (every tree is built in list
// order), and the moves that would break the tree refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "store/store.h"
#include "tests/store/store_fixture.h"

namespace vellumite {
namespace {

// The names of the live folders in list order.
std::vector<std::u16string> Order(Store& store) {
  std::vector<std::u16string> names;
  for (size_t i = 0; i < store.FolderCount(); ++i)
    if (!store.FolderAt(i).Deleted()) names.push_back(store.FolderAt(i).Caption());
  return names;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

size_t Position(Store& store, const std::u16string& caption) {
  const std::vector<std::u16string> names = Order(store);
  return static_cast<size_t>(std::find(names.begin(), names.end(), caption) - names.begin());
}

TEST_F(StoreTest, AFolderMovesWithAllBelowItUnderALaterFolder) {
  auto store = NewStore();
  Folder& a = store->NewFolder(u"A", nullptr);
  store->NewFolder(u"A1", &a);
  Folder& b = store->NewFolder(u"B", nullptr);
  Message& letter = a.NewMessage();
  letter.SetSubject(u"kept");
  letter.SaveMessage();
  a.SaveFolderIndex();
  ASSERT_TRUE(store->MoveFolder(a, &b));
  // A came before B: now B, then A, then A1.
  EXPECT_LT(Position(*store, u"B"), Position(*store, u"A"));
  EXPECT_LT(Position(*store, u"A"), Position(*store, u"A1"));
  EXPECT_EQ(store->FindFolder(a.Name()), &a);
  const std::u16string aName = a.Name(), bName = b.Name();
  store.reset();
  auto again = ReopenStore();
  Folder* moved = again->FindFolder(aName);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->ParentName(), bName);
  EXPECT_LT(Position(*again, u"B"), Position(*again, u"A"));
  EXPECT_LT(Position(*again, u"A"), Position(*again, u"A1"));
  ASSERT_EQ(moved->EntryCount(), 1u);
  EXPECT_EQ(*moved->MessageAt(0)->Subject(), u"kept");
  // Back to the top level.
  ASSERT_TRUE(again->MoveFolder(*moved, nullptr));
  EXPECT_EQ(moved->ParentName(), u"");
}

TEST_F(StoreTest, MovesThatWouldBreakTheTreeAreRefused) {
  auto store = NewStore();
  Folder& a = store->NewFolder(u"A", nullptr);
  Folder& a1 = store->NewFolder(u"A1", &a);
  Folder& a11 = store->NewFolder(u"A11", &a1);
  Folder& gone = store->NewFolder(u"gone", nullptr);
  gone.DeleteFolder();
  gone.DeleteFolder();  // out of the trash for good
  ASSERT_TRUE(gone.Deleted());
  struct Case {
    const char* name;
    Folder* folder;
    Folder* parent;
  };
  const std::vector<Case> cases = {
      {"onto itself", &a, &a},
      {"under its child", &a, &a1},
      {"under its grandchild", &a, &a11},
      {"where it already is", &a1, &a},
      {"a standard folder", &store->FolderAt(Store::kInbox), &a},
      {"the trash", &store->Trash(), nullptr},
      {"under a deleted folder", &a11, &gone},
      {"a deleted folder", &gone, &a},
  };
  const std::vector<std::u16string> before = Order(*store);
  const std::string list = FileBytes(store->FolderListPath());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string parent = c.folder->ParentName();
    EXPECT_FALSE(store->MoveFolder(*c.folder, c.parent));
    EXPECT_EQ(c.folder->ParentName(), parent);
  }
  EXPECT_EQ(Order(*store), before);
  EXPECT_EQ(FileBytes(store->FolderListPath()), list);
  // A child may go up beside its parent, and into the trash.
  EXPECT_TRUE(store->MoveFolder(a11, &a));
  EXPECT_TRUE(store->MoveFolder(a1, &store->Trash()));
  EXPECT_TRUE(store->InTrash(a1));
  EXPECT_FALSE(store->InTrash(a11));
}

}  // namespace
}  // namespace vellumite
