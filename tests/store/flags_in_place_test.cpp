// Flag changes alone are written into the index where its flags units stand;
// every other change, and an index that is not exactly as the store writes
// it, goes by the whole safe write. Either way the file ends as the bytes of
// a whole write of the folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "store/names.h"
#include "store/store.h"
#include "store/stored_file.h"
#include "tests/store/store_fixture.h"

namespace vellumite {
namespace {

using namespace test;

ino_t Inode(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_ino;
}

class HookGuard {
 public:
  explicit HookGuard(SafeWriteFailureHook hook) { SetSafeWriteFailureHook(std::move(hook)); }
  ~HookGuard() { SetSafeWriteFailureHook({}); }
};

// An inbox index of `count` records as the store writes it; `flags` gives
// each record's flags unit.
std::u16string InboxIndex(uint32_t count, const std::function<uint16_t(uint32_t)>& flags) {
  UnitWriter index;
  index.Header();
  index.Number32(count);
  index.Text(u"");
  index.Text(u"Inbox");
  for (uint32_t i = 1; i <= count; ++i) {
    index.Unit(flags(i));
    index.Text(u"05.03.2004 09:07");
    index.Text(u"someone" + DecimalName(i) + u"@example.org");
    index.Text(u"Subject " + DecimalName(i));
    index.Text(DecimalName(i));
  }
  return index.Take();
}

uint16_t EveryThirdUnread(uint32_t i) { return i % 3 == 0 ? 1000 : 0; }

// A new unread message at the end of the folder, as received mail is.
void NewIn(Folder& folder, std::u16string_view subject) {
  Message& message = folder.NewMessage();
  message.SetComposed(false);
  message.SetFrom(u"someone@example.org");
  message.SetSubject(std::u16string(subject));
  folder.SetUnread(*message.GetEntry());
}

class FlagsInPlaceTest : public StoreTest {
 protected:
  // A store in `directory` whose inbox is the given index, opened afresh.
  std::unique_ptr<Store> StoreWithInbox(const std::string& directory, std::u16string_view index) {
    Store created;
    created.CreateStore(directory, u"main", u"<Untitled>");
    WriteUnits(directory + "main/inbox.fpf", index);
    auto store = std::make_unique<Store>();
    store->OpenStore(directory, u"main");
    return store;
  }
  std::string InboxPath() const { return StoreFile("inbox.fpf"); }
};

// The same steps on two stores: one as the program runs, one whose in-place
// writes all fail, so that every write there is the whole safe write. After
// each step both files hold the same bytes, and a step that changed flags only
// left the first file where it is (no rename).
TEST_F(FlagsInPlaceTest, InPlaceWritesGiveTheBytesOfTheWholeWrite) {
  TempDirectory wholeDir;
  const std::u16string index = InboxIndex(8, EveryThirdUnread);
  auto patched = StoreWithInbox(program.dir.Dir(), index);
  auto whole = StoreWithInbox(wholeDir.Dir(), index);
  const std::string wholePath = wholeDir.Dir() + "main/inbox.fpf";
  HookGuard guard([&](SafeWriteStep step, const std::string& path) {
    return step == SafeWriteStep::PatchWrite && path == wholePath;
  });

  struct Step {
    const char* name;
    std::function<void(Folder&)> change;
    bool inPlace;
  };
  const Step steps[] = {
      {"read one", [](Folder& f) { f.SetRead(f.EntryAt(2)); }, true},
      {"unread one", [](Folder& f) { f.SetUnread(f.EntryAt(0)); }, true},
      {"two marks", [](Folder& f) { f.ToggleMarked(f.EntryAt(3)), f.ToggleMarked(f.EntryAt(7)); }, true},
      {"changed and changed back", [](Folder& f) { f.SetRead(f.EntryAt(0)), f.SetUnread(f.EntryAt(0)); },
       true},
      {"one entry twice", [](Folder& f) { f.ToggleMarked(f.EntryAt(4)), f.SetUnread(f.EntryAt(4)); }, true},
      {"all read", [](Folder& f) { f.MarkAllRead(); }, true},
      {"current message", [](Folder& f) { f.SetCurrentMessage(u"3"); }, false},
      {"flag after the rewrite", [](Folder& f) { f.SetUnread(f.EntryAt(6)); }, true},
      {"caption and flag", [](Folder& f) { f.RenameFolder(u"Letters"), f.SetUnread(f.EntryAt(1)); }, false},
      {"all unread", [](Folder& f) { f.MarkAllUnread(); }, true},
      {"two new messages", [](Folder& f) { NewIn(f, u"first"), NewIn(f, u"second"); }, true},
      {"a new message and a flag", [](Folder& f) { NewIn(f, u"third"), f.SetRead(f.EntryAt(1)); }, true},
      {"a new message deleted before the write",
       [](Folder& f) {
         NewIn(f, u"gone");
         f.MarkEntryDeleted(f.EntryAt(f.EntryCount() - 1));
         NewIn(f, u"kept");
       },
       true},
      {"flag of a new message", [](Folder& f) { f.ToggleMarked(f.EntryAt(f.EntryCount() - 1)); }, true},
  };
  Folder& mine = patched->FolderAt(Store::kInbox);
  Folder& theirs = whole->FolderAt(Store::kInbox);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const ino_t before = Inode(InboxPath());
    const ino_t wholeBefore = Inode(wholePath);
    step.change(mine);
    step.change(theirs);
    ASSERT_TRUE(mine.SaveFolderIndex());
    ASSERT_TRUE(theirs.SaveFolderIndex());
    EXPECT_FALSE(mine.Dirty());
    EXPECT_EQ(ReadUnits(InboxPath()), ReadUnits(wholePath));
    EXPECT_EQ(Inode(InboxPath()) == before, step.inPlace);
    // A flags change that changed nothing writes nothing at all.
    if (std::string(step.name) != "changed and changed back") {
      EXPECT_NE(Inode(wholePath), wholeBefore);
    }
  }
  auto reopened = ReopenStore();
  Folder& read = reopened->FolderAt(Store::kInbox);
  EXPECT_EQ(read.UnreadCount(), 11u);
  EXPECT_TRUE(read.EntryAt(3).marked && read.EntryAt(7).marked && read.EntryAt(4).marked);
  ASSERT_EQ(read.EntryCount(), 12u);
  EXPECT_EQ(read.EntryAt(11).subject, u"kept");
  EXPECT_TRUE(read.EntryAt(11).marked);
}

// New entries go after the end of the index and the count is raised last: a
// crash before the count lands leaves the old index, whole, and the next
// write of the folder puts everything in place.
TEST_F(FlagsInPlaceTest, AnInterruptedAppendLeavesTheOldIndex) {
  const std::u16string original = InboxIndex(3, EveryThirdUnread);
  auto store = StoreWithInbox(program.dir.Dir(), original);
  Folder& inbox = store->FolderAt(Store::kInbox);
  NewIn(inbox, u"new one");
  std::u16string atCrash;
  {
    HookGuard guard([&](SafeWriteStep step, const std::string& path) {
      if (step != SafeWriteStep::PatchWrite || path != InboxPath()) return false;
      atCrash = ReadUnits(path);  // the records are there, the count is not raised
      return true;
    });
    ASSERT_TRUE(inbox.SaveFolderIndex());  // written whole after the failed count
  }
  ASSERT_GT(atCrash.size(), original.size());
  EXPECT_EQ(atCrash.substr(0, original.size()), original);
  store.reset();
  auto crashed = StoreWithInbox(program.dir.Dir(), atCrash);
  Folder& read = crashed->FolderAt(Store::kInbox);
  ASSERT_EQ(read.EntryCount(), 3u);
  NewIn(read, u"after the crash");
  ASSERT_TRUE(read.SaveFolderIndex());
  auto reopened = ReopenStore();
  ASSERT_EQ(reopened->FolderAt(Store::kInbox).EntryCount(), 4u);
  EXPECT_EQ(reopened->FolderAt(Store::kInbox).EntryAt(3).subject, u"after the crash");
}

// A file that the store would not write this way (older or damaged) cannot be
// patched: its first change is written whole, after which flags go in place.
TEST_F(FlagsInPlaceTest, AnIndexNotAsTheStoreWritesItIsWrittenWholeFirst) {
  struct Row {
    const char* name;
    std::function<void(std::u16string&)> damage;
  };
  const std::u16string clean = InboxIndex(3, EveryThirdUnread);
  const Row rows[] = {
      {"attachments flag 2", [](std::u16string& u) { u = InboxIndex(3, [](uint32_t) { return 2; }); }},
      {"count beyond the records", [](std::u16string& u) { u[5] = 4; }},
      {"major version 0", [](std::u16string& u) { u[2] = 0; }},
      {"record with a foreign name",
       [](std::u16string& u) {
         const size_t at = u.find(u"Subject 2");
         u[at + std::u16string_view(u"Subject 2").size() + 1] = u'x';
       }},
      {"units after the last record", [](std::u16string& u) { u.append(u"junk"); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::u16string index = clean;
    row.damage(index);
    auto store = StoreWithInbox(program.dir.Dir(), index);
    Folder& inbox = store->FolderAt(Store::kInbox);
    inbox.ToggleMarked(inbox.EntryAt(0));
    ino_t before = Inode(InboxPath());
    ASSERT_TRUE(inbox.SaveFolderIndex());
    EXPECT_NE(Inode(InboxPath()), before);
    inbox.ToggleMarked(inbox.EntryAt(1));
    before = Inode(InboxPath());
    ASSERT_TRUE(inbox.SaveFolderIndex());
    EXPECT_EQ(Inode(InboxPath()), before);
    auto reopened = ReopenStore();
    EXPECT_TRUE(reopened->FolderAt(Store::kInbox).EntryAt(0).marked);
    EXPECT_TRUE(reopened->FolderAt(Store::kInbox).EntryAt(1).marked);
  }
}

// A crash between two of the small writes leaves an index in which every
// flags unit holds its old or its new value and nothing else changed; a failed
// small write or sync is followed by the whole write, so nothing is lost.
TEST_F(FlagsInPlaceTest, AnInterruptedInPlaceWriteNeverTearsTheIndex) {
  struct Row {
    const char* name;
    SafeWriteStep failing;
    int failAt;  // the call of that step that fails
  };
  const Row rows[] = {
      {"second unit", SafeWriteStep::PatchWrite, 2},
      {"third unit", SafeWriteStep::PatchWrite, 3},
      {"sync", SafeWriteStep::PatchSync, 1},
  };
  const std::u16string original = InboxIndex(4, [](uint32_t) { return 0; });
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto store = StoreWithInbox(program.dir.Dir(), original);
    Folder& inbox = store->FolderAt(Store::kInbox);
    for (size_t i = 0; i < 3; ++i) inbox.SetUnread(inbox.EntryAt(i));
    int calls = 0;
    std::u16string atCrash;
    {
      HookGuard guard([&](SafeWriteStep step, const std::string& path) {
        if (step != row.failing || path != InboxPath() || ++calls != row.failAt) return false;
        atCrash = ReadUnits(path);  // the file as a crash at this moment would leave it
        return true;
      });
      ASSERT_TRUE(inbox.SaveFolderIndex());
    }
    ASSERT_EQ(atCrash.size(), original.size());
    int changed = 0;
    for (size_t i = 0; i < atCrash.size(); ++i) {
      if (atCrash[i] == original[i]) continue;
      EXPECT_EQ(atCrash[i], 1000) << "unit " << i;
      EXPECT_EQ(original[i], 0) << "unit " << i;
      ++changed;
    }
    EXPECT_EQ(changed, row.failing == SafeWriteStep::PatchSync ? 3 : row.failAt - 1);
    auto reopened = ReopenStore();
    EXPECT_EQ(reopened->FolderAt(Store::kInbox).UnreadCount(), 3u);
    EXPECT_FALSE(inbox.Dirty());
  }
}

TEST_F(FlagsInPlaceTest, ManyChangesOrAChangedFileGoByTheWholeWrite) {
  struct Row {
    const char* name;
    uint32_t messages;
    std::function<void(Folder&, const std::string&)> change;
    bool sameFileKept;  // a removed file's inode number may be handed out again
  };
  const Row rows[] = {
      {"every flag of a large folder", 2000, [](Folder& f, const std::string&) { f.MarkAllUnread(); }, true},
      {"index cut short behind the store's back", 5,
       [](Folder& f, const std::string& path) {
         std::filesystem::resize_file(path, std::filesystem::file_size(path) - 2);
         f.SetUnread(f.EntryAt(4));
       },
       true},
      {"index removed behind the store's back", 5,
       [](Folder& f, const std::string& path) {
         std::filesystem::remove(path);
         f.SetUnread(f.EntryAt(4));
       },
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto store = StoreWithInbox(program.dir.Dir(), InboxIndex(row.messages, [](uint32_t) { return 0; }));
    Folder& inbox = store->FolderAt(Store::kInbox);
    inbox.LoadFolderIndex();
    const ino_t before = Inode(InboxPath());
    row.change(inbox, InboxPath());
    ASSERT_TRUE(inbox.SaveFolderIndex());
    if (row.sameFileKept) {
      EXPECT_NE(Inode(InboxPath()), before);
    }
    auto reopened = ReopenStore();
    Folder& read = reopened->FolderAt(Store::kInbox);
    EXPECT_EQ(read.EntryCount(), row.messages);
    EXPECT_TRUE(read.EntryAt(row.messages - 1).unread);
  }
}

}  // namespace
}  // namespace vellumite
