// The copies interrupted safe writes leave in a store directory go when the
// store is opened; a stored file that is missing comes back from its copy
// first, and nothing that is not such a copy is touched.

#include "store/leftover_copies.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "store/message.h"
#include "tests/store/store_fixture.h"

namespace vellumite {
namespace {

using namespace test;
namespace fs = std::filesystem;

using LeftoverCopiesTest = StoreTest;

TEST_F(LeftoverCopiesTest, CopiesGoAfterTheirDataIsKept) {
  std::u16string message;
  {
    auto store = NewStore();
    Message& kept = store->FolderAt(Store::kInbox).NewMessage();
    kept.SetSubject(u"kept");
    ASSERT_TRUE(kept.SaveMessage());
    store->FolderAt(Store::kInbox).SaveFolderIndex();
    message = ReadUnits(StoreFile("1.fpm"));
  }
  const std::u16string complete = Header() + U({0, 1}) + u"Body:" + U({0xF234, 0});
  struct Copy {
    const char* name;
    std::u16string units;
  };
  const Copy copies[] = {
      {"1.fpmt", Header() + u"an older save cut short"},  // beside its message
      {"1.fpmp", Header() + u"an older form"},            // a backup beside it
      {"2.fpmt", complete},                               // the only copy of message 2
      {"3.fpmt", u""},                                    // a save cut before its header
      {"4.fpmt", u"F"},                                   // and inside it
      {"inbox.fpft", Header() + u"cut"},                  // beside the index
      {"main.fdbt", Header() + u"cut"},                   // beside the folder list
  };
  for (const Copy& copy : copies) WriteUnits(StoreFile(copy.name), copy.units);
  // None of these is a copy of a stored file of the store.
  const char* strangers[] = {"notes.txtt", "12t", "abc.fpmt", "other.fdbt", "1.fpmx", "1.fpm.t"};
  for (const char* name : strangers) WriteUnits(StoreFile(name), Header());
  fs::create_symlink(StoreFile("1.fpm"), StoreFile("5.fpmt"));
  fs::create_directory(StoreFile("6.fpmt"));
  fs::create_directory(StoreFile("7"));
  WriteUnits(StoreFile("7/8.fpmt"), Header());

  auto store = ReopenStore();
  EXPECT_EQ(store->FolderAt(Store::kInbox).EntryCount(), 1u);
  EXPECT_EQ(ReadUnits(StoreFile("1.fpm")), message);
  EXPECT_EQ(ReadUnits(StoreFile("2.fpm")), complete);
  EXPECT_FALSE(Exists(StoreFile("3.fpm")));
  EXPECT_FALSE(Exists(StoreFile("4.fpm")));
  for (const Copy& copy : copies) EXPECT_FALSE(Exists(StoreFile(copy.name))) << copy.name;
  for (const char* name : strangers) EXPECT_TRUE(Exists(StoreFile(name))) << name;
  EXPECT_TRUE(fs::is_symlink(StoreFile("5.fpmt")));
  EXPECT_TRUE(fs::is_directory(StoreFile("6.fpmt")));
  EXPECT_TRUE(Exists(StoreFile("7/8.fpmt")));
  // Nothing is left to do at the next opening.
  EXPECT_EQ(RemoveLeftoverCopies(StoreDir(), u"main"), 0u);
}

}  // namespace
}  // namespace vellumite
