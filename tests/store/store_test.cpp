/*
 * Checks the store's files against its folders and entries: the folder list main.fdb, one index
 * per folder and the message files. Many tests write one of these files by hand between closing
 * and reopening the store, to show what is kept, skipped or refused. Others make chosen write
 * steps fail and check which state remains in memory and on disk. Together they pin down the unit
 * layout, the numbering of messages and folders, and the rules for names.
 */
#include "store/store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "store/names.h"
#include "store/stored_file.h"
#include "tests/store/store_fixture.h"
#include "text/errors.h"

namespace vellumite {
namespace {

using namespace test;

TEST_F(StoreTest, NewStoreHoldsTheFiveStandardFolders) {
  auto store = NewStore();
  ASSERT_EQ(store->FolderCount(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    Folder& folder = store->FolderAt(i);
    EXPECT_EQ(folder.Name(), kStandardFolderNames[i]);
    EXPECT_EQ(folder.Caption(), kStandardCaptions[i]);
    EXPECT_TRUE(folder.ParentName().empty());
    std::u16string index = ReadUnits(folder.IndexPath());
    // An empty folder's index has 8 units besides the caption: 4 of header, 2 for the count, 1 for
    // the empty current message and the 0 that ends the caption.
    EXPECT_EQ(index.size(), 8 + std::u16string_view(kStandardCaptions[i]).size());
    EXPECT_EQ(index, Header() + U({0, 0, 0}) + kStandardCaptions[i] + U({0}));
  }
  // After the 4 header units come the folder count 5, the next folder number 1 and two 32-bit
  // numbers, high unit first: the next message number and a position filled in below.
  std::u16string names = U({u'F', u'P', 1, 0, 5, 1, 0, 1, 0, 0}) + u"<Untitled>" + U({0}) + u"outbox" +
                         U({0}) + u"inbox" + U({0}) + u"sent" + U({0}) + u"drafts" + U({0}) + u"trash" +
                         U({0});
  // The position is where the names end and the parent texts start. Here it is 52: 10 units up to
  // the store caption, 11 for the caption and 31 for the five names with their zeros. The five
  // zeros compared after it are one empty parent for each folder.
  names[9] = static_cast<char16_t>(names.size());
  EXPECT_EQ(ReadUnits(StoreFile("main.fdb")), names + U({0, 0, 0, 0, 0}));
}

TEST_F(StoreTest, CreatingOverAnExistingStoreOpensIt) {
  std::u16string name;
  {
    auto store = NewStore();
    Message& message = store->FolderAt(Store::kInbox).NewMessage();
    message.SetDate(u"01.02.2003 04:05");
    ASSERT_TRUE(message.SaveMessage());
    name = message.Name();
  }
  // The first store is destroyed at the end of the block, so this one gets everything from disk.
  // CreateStore must keep the message and the number counter, or the next message would take the
  // name of the existing one.
  auto again = NewStore();
  EXPECT_EQ(again->FolderAt(Store::kInbox).EntryCount(), 1u);
  EXPECT_EQ(again->NextMessageNumber(), 2u);
  EXPECT_NE(again->FolderAt(Store::kInbox).NewMessage().Name(), name);
}

TEST_F(StoreTest, CreatingKeepsAnIndexLeftByAnInterruptedCreation) {
  std::filesystem::create_directories(StoreDir());
  // Only the inbox index exists, with no main.fdb. Creation has to add what is missing without
  // replacing this index, so its caption and its one entry, 7, remain.
  WriteUnits(StoreFile("inbox.fpf"), Header() + U({0, 1, 0}) + u"Old inbox" + U({0, 1000, 0, 0, 0, u'7', 0}));
  auto store = NewStore();
  Folder& inbox = store->FolderAt(Store::kInbox);
  EXPECT_EQ(inbox.Caption(), u"Old inbox");
  ASSERT_EQ(inbox.EntryCount(), 1u);
  EXPECT_EQ(inbox.EntryAt(0).name, u"7");
}

// The flags are the decimal digits of one unit: thousands for unread, hundreds for marked, tens
// for important and ones for attachments. A nonzero digit sets its flag and is written back as 1,
// so 5 becomes 1. 65535 has nonzero digits in all four places and becomes 1111.
TEST(EntryFlags, UnitsEncodeAndDecodeDigitByDigit) {
  struct Row {
    const char* name;
    uint16_t unit;
    bool unread, marked, important, attachments;
    uint16_t written;  // the unit written back
  };
  const Row rows[] = {
      {"none", 0, false, false, false, false, 0},
      {"all", 1111, true, true, true, true, 1111},
      {"marked only", 100, false, true, false, false, 100},
      {"unread and attachments", 1001, true, false, false, true, 1001},
      {"remainder above one", 5, false, false, false, true, 1},
      {"largest unit", 65535, true, true, true, true, 1111},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Entry entry;
    entry.SetFlagsUnit(row.unit);
    EXPECT_EQ(entry.unread, row.unread);
    EXPECT_EQ(entry.marked, row.marked);
    EXPECT_EQ(entry.important, row.important);
    EXPECT_EQ(entry.hasAttachments, row.attachments);
    EXPECT_EQ(entry.FlagsUnit(), row.written);
  }
}

TEST_F(StoreTest, FlagsReachTheIndexOnDisk) {
  auto store = NewStore();
  Folder& inbox = store->FolderAt(Store::kInbox);
  inbox.NewMessage();
  inbox.NewMessage();
  Entry& all = inbox.EntryAt(0);
  // These two flags are set on the entry itself, while unread and marked go through the folder,
  // which also keeps the unread count. One save has to write all four.
  all.important = true;
  all.hasAttachments = true;
  inbox.SetUnread(all);
  inbox.ToggleMarked(all);
  inbox.ToggleMarked(inbox.EntryAt(1));
  ASSERT_TRUE(inbox.SaveFolderIndex());
  std::u16string index = ReadUnits(inbox.IndexPath());
  // After the header, count, empty current message and caption: the records.
  size_t first = 4 + 2 + 1 + std::u16string_view(u"Inbox").size() + 1;
  EXPECT_EQ(index[first], 1111);
  EXPECT_EQ(index[first + 5 + 1], 100);  // second record: flags after 4 empty-or-short texts
  EXPECT_EQ(inbox.UnreadCount(), 1u);
}

TEST_F(StoreTest, ConsecutiveMessageNamesWithTheCounterAlreadyOnDisk) {
  auto store = NewStore();
  Folder& drafts = store->Drafts();
  EXPECT_EQ(drafts.NewMessage().Name(), u"1");
  // Units 6 and 7 hold the next message number. It is already on disk when NewMessage returns, so
  // a program that stops right afterwards cannot give the same number out again.
  EXPECT_EQ(ReadUnits(StoreFile("main.fdb")).substr(6, 2), U({0, 2}));
  EXPECT_EQ(drafts.NewMessage().Name(), u"2");
  EXPECT_EQ(ReadUnits(StoreFile("main.fdb")).substr(6, 2), U({0, 3}));
  EXPECT_EQ(ReadUnits(StoreFile("2.fpm")), Header() + U({0, 1}) + u"Body:" + U({62004, 0}));
}

TEST_F(StoreTest, NumbersWhoseFilesExistAreSkipped) {
  auto store = NewStore();
  // A number is taken if a message file, a plain name without an extension or an .fpmt file uses
  // it. Each of 1, 2 and 3 is blocked in one of these ways, so the message becomes 4 and the
  // counter moves on to 5.
  WriteUnits(StoreFile("1.fpm"), Header());
  std::filesystem::create_directory(StoreFile("2"));
  WriteUnits(StoreFile("3.fpmt"), Header());
  EXPECT_EQ(store->Drafts().NewMessage().Name(), u"4");
  EXPECT_EQ(store->NextMessageNumber(), 5u);
}

TEST_F(StoreTest, IndexWhoseCountExceedsItsRecordsIsReadToTheEnd) {
  NewStore();
  // The count claims 9 records but the file holds one: flags 1000 for unread, three texts and the
  // name 12. Reading stops at the end of the file and keeps what it found, without an error.
  WriteUnits(StoreFile("inbox.fpf"), Header() + U({0, 9, 0}) + u"Inbox" + U({0, 1000}) + u"d" + U({0}) +
                                         u"c" + U({0}) + u"s" + U({0}) + u"12" + U({0}));
  auto store = ReopenStore();
  Folder& inbox = store->FolderAt(Store::kInbox);
  ASSERT_EQ(inbox.EntryCount(), 1u);
  EXPECT_EQ(inbox.EntryAt(0).name, u"12");
  EXPECT_EQ(inbox.UnreadCount(), 1u);
}

TEST_F(StoreTest, HostileNamesStayInsideTheStore) {
  // A file two levels up, where "../../<name>" would point from the store
  // (named after the process: other test programs may run beside this one).
  const std::string outsideName = "vellumite-outside-" + std::to_string(::getpid());
  const std::string outside = program.dir.Dir() + "../" + outsideName + ".fpm";
  WriteUnits(outside, Header());
  {
    NewStore();
    // The three records are well formed apart from their names. The first and third contain a
    // slash and are skipped, and skipping one must not shift the reading of the next, so entry 5
    // is still found.
    WriteUnits(StoreFile("trash.fpf"), Header() + U({0, 3, 0}) + u"Trash" + U({0}) + U({0, 0, 0, 0}) +
                                           u"../../" + Utf8ToUtf16(outsideName) + U({0}) + U({0, 0, 0, 0}) +
                                           u"5" + U({0}) + U({0, 0, 0, 0}) + u"a/b" + U({0}));
    auto store = ReopenStore();
    Folder& trash = store->Trash();
    ASSERT_EQ(trash.EntryCount(), 1u);
    EXPECT_EQ(trash.EntryAt(0).name, u"5");
    // Removing the message is the step that could reach a file by its name. The block then closes
    // the store, so the check below also covers whatever closing does.
    trash.MessageAt(0)->RemoveMessage(true);
  }
  EXPECT_TRUE(Exists(outside));
  std::filesystem::remove(outside);
}

TEST_F(StoreTest, HostileFolderNamesAreSkipped) {
  NewStore();
  UnitWriter list;
  list.Header();
  // Seven folders are announced, then follow the folder counter, the message counter and the
  // position of the parent texts. The position is left at 0 here, and the list still opens.
  list.Unit(7);
  list.Unit(1);
  list.Number32(1);
  list.Number32(0);
  list.Text(u"<Untitled>");
  for (std::u16string_view name :
       {u"outbox", u"inbox", u"sent", u"drafts", u"trash", u"../../etc", u"inbox"}) {
    list.Text(name);
  }
  // One parent text for each listed name, including the two that are dropped: the path, and the
  // second inbox, because a folder name may appear only once.
  for (int i = 0; i < 7; ++i) list.Text(u"");
  WriteUnits(StoreFile("main.fdb"), list.Units());
  auto store = ReopenStore();
  EXPECT_EQ(store->FolderCount(), 5u);
}

TEST_F(StoreTest, WrappedFolderCounterSkipsNamesInUse) {
  auto store = NewStore();
  EXPECT_EQ(store->NewFolder(u"A", nullptr).Name(), u"1");
  EXPECT_EQ(store->NewFolder(u"B", nullptr).Name(), u"2");
  // Put the stored counter back to 1, as a wrap of its 16 bits would.
  std::u16string list = ReadUnits(StoreFile("main.fdb"));
  list[5] = 1;
  WriteUnits(StoreFile("main.fdb"), list);
  auto reopened = ReopenStore();
  // The counter offers 1 and then 2, which folders A and B already use, so the search goes on to
  // 3. Without it, two folders would share one index file.
  EXPECT_EQ(reopened->NewFolder(u"C", nullptr).Name(), u"3");
}

TEST_F(StoreTest, TheFolderAfterTheLastCountableOneIsRefused) {
  NewStore();
  UnitWriter list;
  list.Header();
  // 0xFFFF is the largest count that fits its 16-bit unit, so one more folder would wrap it to 0.
  list.Unit(0xFFFF);
  list.Unit(1);
  list.Number32(1);
  list.Number32(0);
  list.Text(u"<Untitled>");
  for (std::u16string_view name : kStandardFolderNames) list.Text(name);
  // These names run from 100000 to 165529, above anything a 16-bit counter can produce. The
  // refusal therefore comes from the number of folders and not from a lack of free names.
  for (uint32_t i = 0; i < 0xFFFF - 5; ++i) list.Text(DecimalName(100000 + i));
  for (uint32_t i = 0; i < 0xFFFF; ++i) list.Text(u"");
  WriteUnits(StoreFile("main.fdb"), list.Units());
  auto store = ReopenStore();
  ASSERT_EQ(store->FolderCount(), 0xFFFFu);
  try {
    store->NewFolder(u"One too many", nullptr);
    ADD_FAILURE();
  } catch (const SExceptionIO& error) {
    EXPECT_EQ(error.Code(), kErrorFileWrite);
  }
  // The refused call must leave the folder list on disk unchanged.
  EXPECT_EQ(ReadUnits(StoreFile("main.fdb")), list.Units());
}

TEST_F(StoreTest, FailedFolderListWriteInNewMessageHandsNoNumberOut) {
  auto store = NewStore();
  // Only the last step of writing the folder list fails, so NewMessage cannot store its counter
  // and has to throw before it adds an entry.
  SetSafeWriteFailureHook([](SafeWriteStep step, const std::string& path) {
    return step == SafeWriteStep::Rename && path.ends_with(".fdb");
  });
  try {
    store->Drafts().NewMessage();
    ADD_FAILURE();
  } catch (const SExceptionIO& error) {
    EXPECT_EQ(error.Code(), kErrorFileWrite);
  }
  // The hook is set through a free function and not through the store, so it would stay active for
  // later writes if it were not cleared here.
  SetSafeWriteFailureHook({});
  EXPECT_EQ(store->Drafts().EntryCount(), 0u);
  // Number 1 is given up rather than tried again: the counter in memory had already moved on, so
  // the next message is 2 and the stored counter becomes 3.
  EXPECT_EQ(store->Drafts().NewMessage().Name(), u"2");
  EXPECT_EQ(ReadUnits(StoreFile("main.fdb")).substr(6, 2), U({0, 3}));
}

TEST_F(StoreTest, FailedIndexWriteKeepsTheChangePending) {
  auto store = NewStore();
  Folder& inbox = store->FolderAt(Store::kInbox);
  inbox.NewMessage();
  inbox.SetUnread(inbox.EntryAt(0));
  ASSERT_TRUE(inbox.SaveFolderIndex());
  // The index on disk says unread from here on, and memory says read. The checks below rely on
  // this difference to tell which of the two a reopened store shows.
  inbox.SetRead(inbox.EntryAt(0));
  // Neither the write in place nor the whole write that follows its failure.
  SetSafeWriteFailureHook([](SafeWriteStep step, const std::string&) {
    return step == SafeWriteStep::Rename || step == SafeWriteStep::PatchWrite;
  });
  EXPECT_FALSE(inbox.SaveFolderIndex());
  SetSafeWriteFailureHook({});
  EXPECT_TRUE(inbox.Dirty());
  EXPECT_TRUE(ReopenStore()->FolderAt(Store::kInbox).EntryAt(0).unread);
  // Because the folder stayed dirty after the failure, a plain second save is enough to write the
  // change.
  EXPECT_TRUE(inbox.SaveFolderIndex());
  EXPECT_FALSE(ReopenStore()->FolderAt(Store::kInbox).EntryAt(0).unread);
}

TEST_F(StoreTest, FolderChangesReachTheDisk) {
  auto store = NewStore();
  Folder& folder = store->NewFolder(u"Work", &store->FolderAt(Store::kInbox));
  folder.NewMessage();
  folder.NewMessage();
  folder.RenameFolder(u"Projects");
  folder.SetCurrentMessage(u"2");
  folder.MarkAllUnread();
  // Two files are involved: the folder's index takes its caption, current message and flags, while
  // the folder list takes the store's caption and the parents. Both have to be saved before
  // reopening.
  ASSERT_TRUE(folder.SaveFolderIndex());
  store->SetCaption(u"Mine");
  ASSERT_TRUE(store->SaveFolderList());

  auto reopened = ReopenStore();
  Folder& read = *reopened->FindFolder(folder.Name());
  EXPECT_EQ(reopened->Caption(), u"Mine");
  EXPECT_EQ(read.ParentName(), u"inbox");
  EXPECT_EQ(read.Caption(), u"Projects");
  EXPECT_EQ(read.CurrentMessage(), u"2");
  EXPECT_EQ(read.UnreadCount(), 2u);
  read.MarkAllRead();
  EXPECT_EQ(read.UnreadCount(), 0u);
  EXPECT_TRUE(read.Dirty());
}

// Flag changes alone patch the index as last built; every other change builds
// it again. Either way the file is the index of the folder as it is.
TEST_F(StoreTest, IndexOnDiskFollowsFlagAndListChangesInAnyOrder) {
  auto store = NewStore();
  Folder& inbox = store->FolderAt(Store::kInbox);
  for (int i = 0; i < 4; ++i) {
    Message& message = inbox.NewMessage();
    message.SetSubject(u"subject " + DecimalName(i));
    ASSERT_TRUE(message.SaveMessage());
  }
  // Saves the index, reopens the store and compares subject and flags of every entry in order. The
  // subjects differ, so a flag written to the wrong record shows up.
  auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(inbox.SaveFolderIndex());
    auto reopened = ReopenStore();
    Folder& read = reopened->FolderAt(Store::kInbox);
    std::vector<std::pair<std::u16string, uint16_t>> expected, found;
    for (size_t i = 0; i < inbox.EntryCount(); ++i) {
      // Entries marked as deleted are left out because the index on disk does not list them.
      if (!inbox.EntryAt(i).deleted)
        expected.emplace_back(inbox.EntryAt(i).subject, inbox.EntryAt(i).FlagsUnit());
    }
    for (size_t i = 0; i < read.EntryCount(); ++i)
      found.emplace_back(read.EntryAt(i).subject, read.EntryAt(i).FlagsUnit());
    EXPECT_EQ(found, expected);
  };
  inbox.SetUnread(inbox.EntryAt(1));
  check("flag");
  inbox.ToggleMarked(inbox.EntryAt(3));
  inbox.SetUnread(inbox.EntryAt(0));
  check("two flags");
  inbox.MessageAt(2)->MoveMessage(store->Trash(), false);
  check("entry moved out");
  // The record positions changed with the move, so a patch based on the index as built before it
  // would put this flag in the wrong place.
  inbox.SetRead(inbox.EntryAt(1));
  check("flag after the list changed");
  inbox.MessageAt(0)->SetSubject(u"renamed");
  // The flag change and the new subject are pending together. The longer text moves the units
  // behind it, so patching the flag alone would not be enough.
  inbox.ToggleMarked(inbox.EntryAt(0));
  ASSERT_TRUE(inbox.MessageAt(0)->SaveMessage());
  check("text and flag");
}

TEST_F(StoreTest, HostileStoreNamesAreRefused) {
  // An empty name, both kinds of slash, a control character and two dots anywhere in the name,
  // even within x..y, are refused. A bad store name throws, unlike a bad name inside a list or
  // index, which is just skipped.
  for (std::u16string_view name : {u"", u"..", u"a/b", u"a\\b", u"x..y", u"a\nb"}) {
    Store store;
    try {
      store.CreateStore(program.dir.Dir(), name, u"<Untitled>");
      ADD_FAILURE();
    } catch (const SExceptionIO& error) {
      EXPECT_EQ(error.Code(), kErrorFileFormat);
    }
  }
}

}  // namespace
}  // namespace vellumite
