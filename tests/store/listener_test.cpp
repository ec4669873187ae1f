// The store's change notifications: each operation tells exactly what changed,
// and reads after an explicit load need no file.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/account.h"
#include "store/store.h"
#include "store/store_listener.h"
#include "tests/store/store_fixture.h"
#include "text/errors.h"

namespace vellumite {
namespace {

using namespace test;

// Keeps the low byte of each unit, which is the whole character only for ASCII. The captions and
// message names compared in these tests are ASCII, so nothing is lost.
std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// Every notification as one line: "inserted inbox 0+1", "message 3",
// "folders".
class Recorder : public StoreListener {
 public:
  explicit Recorder(Store& store) : store_(store) { store_.AddListener(*this); }
  ~Recorder() override { store_.RemoveListener(*this); }

  void EntriesInserted(Folder& folder, size_t first, size_t count) override {
    Add("inserted", folder, first, count);
  }
  void EntriesRemoved(Folder& folder, size_t first, size_t count) override {
    Add("removed", folder, first, count);
  }
  void EntriesChanged(Folder& folder, size_t first, size_t count) override {
    Add("changed", folder, first, count);
  }
  void MessageChanged(Message& message) override { heard.push_back("message " + Narrow(message.Name())); }
  void FolderListChanged() override { heard.push_back("folders"); }

  // What was heard since the last call.
  std::vector<std::string> Take() { return std::exchange(heard, {}); }

  // Public so that a test can look at it in the middle of a batch without clearing it, as Take()
  // would.
  std::vector<std::string> heard;

 private:
  // Writes a range as start and length, so "changed inbox 2+2" means entries 2 and 3. The bound
  // check holds for removals too, because a removed entry keeps its place in the list and is only
  // marked deleted. A range out of bounds fails the test but is still recorded.
  void Add(const char* what, Folder& folder, size_t first, size_t count) {
    // The entries told must exist when they are told.
    EXPECT_LE(first + count, folder.EntryCount()) << what;
    heard.push_back(std::string(what) + " " + Narrow(folder.Caption()) + " " + std::to_string(first) + "+" +
                    std::to_string(count));
  }
  Store& store_;
};

using Heard = std::vector<std::string>;

// Runs each test against a new store with one recorder attached. Three folders are renamed to
// short fixed captions, because those captions appear in the expected lines. The recorder is made
// last, so the renames are not heard and each test starts with an empty record.
class StoreListenerTest : public StoreTest {
 protected:
  void SetUp() override {
    store = NewStore();
    store->FolderAt(Store::kInbox).RenameFolder(u"inbox");
    store->FolderAt(Store::kDrafts).RenameFolder(u"drafts");
    store->FolderAt(Store::kTrash).RenameFolder(u"trash");
    recorder = std::make_unique<Recorder>(*store);
  }
  // The recorder must go before the store, as its destructor still calls the store. Where a test
  // has already dropped it, the reset does nothing.
  void TearDown() override { recorder.reset(); }
  Folder& Inbox() { return store->FolderAt(Store::kInbox); }
  Folder& Drafts() { return store->FolderAt(Store::kDrafts); }
  Folder& Trash() { return store->Trash(); }
  // A message in the folder, with what its creation told taken away.
  Message& Made(Folder& folder) {
    Message& message = folder.NewMessage();
    // Take() drops everything heard so far, not just the creation, so call this only when earlier
    // lines are not wanted. Inside a batch nothing has been told yet, so there the insertion is
    // still reported when the batch ends.
    recorder->Take();
    return message;
  }

  std::unique_ptr<Store> store;
  std::unique_ptr<Recorder> recorder;
};

TEST_F(StoreListenerTest, NewMessageIsOneEntryInserted) {
  Message& message = Drafts().NewMessage();
  EXPECT_EQ(recorder->Take(), Heard{"inserted drafts 0+1"});
  Drafts().NewMessage();
  EXPECT_EQ(recorder->Take(), Heard{"inserted drafts 1+1"});
  // Its entry is readable by the time it is told.
  EXPECT_EQ(Drafts().EntryAt(0).name, message.Name());
}

TEST_F(StoreListenerTest, MoveRemovesFromTheSourceAndAppendsToTheTarget) {
  Made(Drafts());
  Message& second = Made(Drafts());
  second.MoveMessage(Inbox(), true);
  EXPECT_EQ(recorder->Take(), (Heard{"removed drafts 1+1", "inserted inbox 0+1"}));
  // The entry left behind stays in the list, marked deleted.
  EXPECT_EQ(Drafts().EntryCount(), 2u);
  EXPECT_TRUE(Drafts().EntryAt(1).deleted);
}

TEST_F(StoreListenerTest, DeleteMovesToTheTrashAndFromTheTrashRemoves) {
  Message& message = Made(Inbox());
  message.DeleteMessage(true);
  EXPECT_EQ(recorder->Take(), (Heard{"removed inbox 0+1", "inserted trash 0+1"}));
  message.DeleteMessage(true);
  EXPECT_EQ(recorder->Take(), Heard{"removed trash 0+1"});
  message.DeleteMessage(true);  // already removed: nothing changes
  EXPECT_EQ(recorder->Take(), Heard{});
}

TEST_F(StoreListenerTest, MarksTellTheEntriesWhoseFlagsChanged) {
  for (int i = 0; i < 4; ++i) Made(Inbox());
  Folder& inbox = Inbox();
  inbox.SetUnread(inbox.EntryAt(1));
  EXPECT_EQ(recorder->Take(), Heard{"changed inbox 1+1"});
  inbox.SetUnread(inbox.EntryAt(1));  // already unread
  EXPECT_EQ(recorder->Take(), Heard{});
  inbox.SetRead(inbox.EntryAt(1));
  EXPECT_EQ(recorder->Take(), Heard{"changed inbox 1+1"});
  inbox.SetRead(inbox.EntryAt(1));
  EXPECT_EQ(recorder->Take(), Heard{});
  inbox.ToggleMarked(inbox.EntryAt(3));
  EXPECT_EQ(recorder->Take(), Heard{"changed inbox 3+1"});

  // All read: only the runs of entries that were unread.
  inbox.SetUnread(inbox.EntryAt(0));
  inbox.SetUnread(inbox.EntryAt(2));
  inbox.SetUnread(inbox.EntryAt(3));
  recorder->Take();
  // Entries 0, 2 and 3 are unread here and entry 1 is read, so the neighbours 2 and 3 form one
  // run, 2+2, and entry 0 is a run of its own.
  inbox.MarkAllRead();
  EXPECT_EQ(recorder->Take(), (Heard{"changed inbox 0+1", "changed inbox 2+2"}));
  inbox.MarkAllRead();
  EXPECT_EQ(recorder->Take(), Heard{});
  // A deleted entry is left alone.
  inbox.MessageAt(1)->MoveMessage(Drafts(), false);
  recorder->Take();
  // The live entries are all read now and entry 1 is deleted. It is skipped, which splits the
  // range into 0+1 and 2+2 instead of one 0+4.
  inbox.MarkAllUnread();
  EXPECT_EQ(recorder->Take(), (Heard{"changed inbox 0+1", "changed inbox 2+2"}));
}

// A change that the folder list shows is told twice, first for the message and then for its entry.
// One that it does not show is told for the message alone, and setting an equal value is silent.
TEST_F(StoreListenerTest, FieldChangesTellTheMessageAndTheEntryWhenItShowsThem) {
  Message& message = Made(Drafts());
  const std::string name = Narrow(message.Name());
  message.SetSubject(u"Plans");  // shown in the list
  EXPECT_EQ(recorder->Take(), (Heard{"message " + name, "changed drafts 0+1"}));
  message.SetSubject(u"Plans");
  EXPECT_EQ(recorder->Take(), Heard{});
  message.SetCc(u"c@example.org");  // not shown in the list
  EXPECT_EQ(recorder->Take(), Heard{"message " + name});
  message.SetTo(u"t@example.org");  // the correspondent of a composed message
  EXPECT_EQ(recorder->Take(), (Heard{"message " + name, "changed drafts 0+1"}));
  message.SetBody(u"x");
  EXPECT_EQ(recorder->Take(), Heard{"message " + name});
  message.SetBody(u"x");  // the same letter
  EXPECT_EQ(recorder->Take(), Heard{});
  message.SetSecondFlag(true);
  EXPECT_EQ(recorder->Take(), Heard{"message " + name});
  // Saving writes what changed; it changes nothing a view shows.
  ASSERT_TRUE(message.SaveMessage());
  EXPECT_EQ(recorder->Take(), Heard{});
}

TEST_F(StoreListenerTest, FolderListChangesAreToldOnce) {
  Folder& added = store->NewFolder(u"Projects", nullptr);
  EXPECT_EQ(recorder->Take(), Heard{"folders"});
  added.RenameFolder(u"Work");
  EXPECT_EQ(recorder->Take(), Heard{"folders"});
  added.RenameFolder(u"Work");
  EXPECT_EQ(recorder->Take(), Heard{});
  added.DeleteFolder();  // into the trash
  EXPECT_EQ(recorder->Take(), Heard{"folders"});
  added.DeleteFolder();  // from the trash: deleted
  EXPECT_EQ(recorder->Take(), Heard{"folders"});
  added.DeleteFolder();
  Trash().DeleteFolder();  // a standard folder is never deleted
  EXPECT_EQ(recorder->Take(), Heard{});
}

TEST_F(StoreListenerTest, EmptyingTheTrashRemovesItsLiveEntriesAndItsFolders) {
  // Fills the trash with entries 0 to 3. Entry 1 is then removed, leaving 0, 2 and 3 live, so
  // emptying reports 0+1 and 2+2 and passes over the entry that had already gone.
  for (int i = 0; i < 4; ++i) Made(Inbox()).DeleteMessage(false);
  Trash().MessageAt(1)->DeleteMessage(false);  // already removed
  Folder& first = store->NewFolder(u"Old", &Trash());
  store->NewFolder(u"Older", &Trash());
  Folder& kept = store->NewFolder(u"Kept", nullptr);
  // The message inside Old goes with its folder: no "removed" line is expected for it, and the two
  // deleted folders share one "folders" line.
  Made(first);
  recorder->Take();

  store->EmptyTrash();
  EXPECT_EQ(recorder->Take(), (Heard{"removed trash 0+1", "removed trash 2+2", "folders"}));
  EXPECT_FALSE(kept.Deleted());
  EXPECT_TRUE(first.Deleted());
  for (size_t i = 0; i < Trash().EntryCount(); ++i) EXPECT_TRUE(Trash().MessageAt(i)->Removed());

  store->EmptyTrash();  // nothing left
  EXPECT_EQ(recorder->Take(), Heard{});
}

TEST_F(StoreListenerTest, EmptiedTrashIsOnDisk) {
  Made(Inbox()).DeleteMessage(true);
  store->NewFolder(u"Old", &Trash());
  store->EmptyTrash();
  // The first store is still open and the test has saved nothing explicitly, so what the second
  // store reads was written by the operations themselves.
  auto again = ReopenStore();
  Folder& trash = again->Trash();
  EXPECT_EQ(trash.EntryCount(), 0u);
  size_t live = 0;
  for (size_t i = 0; i < again->FolderCount(); ++i) live += !again->FolderAt(i).Deleted();
  EXPECT_EQ(live, 5u);
}

TEST_F(StoreListenerTest, RemovedListenerHearsNothing) {
  recorder.reset();
  Recorder other(*store);
  // The destructor of other calls RemoveListener again, so removing a listener that is no longer
  // registered has to be harmless.
  store->RemoveListener(other);
  Inbox().NewMessage();
  EXPECT_EQ(other.Take(), Heard{});
}

// A batch tells each change once, when the outermost batch ends.
TEST_F(StoreListenerTest, BatchTellsAMessageMadeAndFilledAsOneInsertion) {
  Message* made = nullptr;
  store->Batch([&] {
    Message& message = Inbox().NewMessage();
    made = &message;
    message.SetFrom(u"a@example.org");
    message.SetSubject(u"Hello");
    message.SetBody(u"abc");
    Inbox().SetUnread(*message.GetEntry());
    ASSERT_TRUE(message.SaveMessage());
    ASSERT_TRUE(Inbox().SaveFolderIndex());
    EXPECT_EQ(recorder->heard, Heard{});  // nothing told while it runs
  });
  // Flags and fields changed on a message inserted in the same batch are covered by the insertion,
  // so no "changed" or "message" line follows it.
  EXPECT_EQ(recorder->Take(), Heard{"inserted inbox 0+1"});
  EXPECT_TRUE(Inbox().EntryAt(0).unread);
  EXPECT_EQ(Inbox().EntryAt(0).subject, u"Hello");
  made->SetSubject(u"Again");  // after the batch: told at once again
  EXPECT_EQ(recorder->Take(), (Heard{"message " + Narrow(made->Name()), "changed inbox 0+1"}));
}

TEST_F(StoreListenerTest, BatchJoinsNeighbouringRangesAndKeepsTheirOrder) {
  Message& first = Made(Inbox());
  Message& second = Made(Inbox());
  Made(Inbox());
  store->Batch([&] {
    Inbox().SetUnread(*first.GetEntry());
    Inbox().SetUnread(*second.GetEntry());
    first.SetSubject(u"x");
    first.SetSubject(u"y");
    store->Batch([&] { store->NewFolder(u"Projects", nullptr); });  // nested: told with the outer one
    EXPECT_EQ(recorder->heard, Heard{});
    Made(Drafts());
  });
  const std::string name = Narrow(first.Name());
  // Entries 0 and 1 join into 0+2. The two subject changes give one "message" and one "changed
  // inbox 0+1", which stays apart from the earlier 0+2. The "folders" line comes last although the
  // folder was made before the draft.
  EXPECT_EQ(recorder->Take(), (Heard{"changed inbox 0+2", "message " + name, "changed inbox 0+1",
                                     "inserted drafts 0+1", "folders"}));
}

TEST_F(StoreListenerTest, BatchThatFailsStillTellsWhatItChanged) {
  EXPECT_THROW(store->Batch([&] {
    Inbox().NewMessage();
    throw std::runtime_error("stopped");
  }),
               std::runtime_error);
  EXPECT_EQ(recorder->Take(), Heard{"inserted inbox 0+1"});
  // The message from the failed batch is not rolled back, so this one becomes entry 1. It is told
  // at once because the exception also ended the batch.
  Inbox().NewMessage();  // the batch is over
  EXPECT_EQ(recorder->Take(), Heard{"inserted inbox 1+1"});
}

// Reads after an explicit load need no file: the views read from memory.
class LoadedReadsTest : public StoreTest {};

TEST_F(LoadedReadsTest, FolderLoadedExplicitlyAnswersWithItsIndexGone) {
  {
    auto store = NewStore();
    Message& message = store->FolderAt(Store::kInbox).NewMessage();
    message.SetSubject(u"Kept");
    store->FolderAt(Store::kInbox).SetUnread(store->FolderAt(Store::kInbox).EntryAt(0));
    store->FolderAt(Store::kInbox).NewMessage().SetSubject(u"Second");
    ASSERT_TRUE(store->FolderAt(Store::kInbox).SaveFolderIndex());
  }
  auto store = ReopenStore();
  Folder& inbox = store->FolderAt(Store::kInbox);
  inbox.LoadFolderIndex();
  const std::u16string caption = inbox.Caption();
  ASSERT_TRUE(std::filesystem::remove(inbox.IndexPath()));
  // The index file is gone by now, so a read that went back to it would fail. The const reference
  // limits the checks to members that can be called on a const folder.
  const Folder& view = inbox;
  EXPECT_EQ(view.EntryCount(), 2u);
  EXPECT_EQ(view.EntryAt(0).subject, u"Kept");
  EXPECT_TRUE(view.EntryAt(0).unread);
  EXPECT_EQ(view.UnreadCount(), 1u);
  EXPECT_EQ(view.Caption(), caption);
  EXPECT_FALSE(caption.empty());
  EXPECT_THROW(view.EntryAt(2), std::out_of_range);
}

TEST_F(LoadedReadsTest, UnloadedFolderWithoutIndexRaisesOnFirstRead) {
  auto store = NewStore();
  ASSERT_TRUE(std::filesystem::remove(store->FolderAt(Store::kInbox).IndexPath()));
  auto again = ReopenStore();
  const Folder& inbox = again->FolderAt(Store::kInbox);
  EXPECT_FALSE(inbox.Loaded());
  // Opening the store does not read this folder's index. The first read does, so the missing file
  // shows up here as SExceptionIO and not in ReopenStore().
  EXPECT_THROW(inbox.EntryCount(), SExceptionIO);
}

TEST_F(LoadedReadsTest, MessageLoadedExplicitlyAnswersWithItsFileGone) {
  std::u16string name;
  {
    auto store = NewStore();
    Message& message = store->FolderAt(Store::kInbox).NewMessage();
    message.SetFrom(u"a@example.org");
    message.SetSubject(u"Hello");
    message.SetBody(u"abc");
    ASSERT_TRUE(message.SaveMessage());
  }
  auto store = ReopenStore();
  Message& message = *store->FolderAt(Store::kInbox).MessageAt(0);
  message.LoadMessage();
  ASSERT_TRUE(std::filesystem::remove(message.Path()));
  const Message& view = message;
  EXPECT_EQ(view.From(), u"a@example.org");
  EXPECT_EQ(view.Subject(), u"Hello");
  EXPECT_FALSE(view.To().has_value());
  EXPECT_TRUE(view.Composed());
  // Only the first three units are compared, as the stored body also has a line end after the
  // letter's text.
  EXPECT_EQ(view.Body().substr(0, 3), u"abc");
}

TEST_F(LoadedReadsTest, AccountLoadedExplicitlyAnswersWithItsFileGone) {
  {
    auto account = Account::CreateAccount(u"main", program.dir.Dir());
    account->SetFullName(u"Ada");
    account->SetOutgoingAuthentication(true);
    ASSERT_TRUE(account->SaveAccount());
  }
  auto account = Account::OpenAccount(u"main", program.dir.Dir());
  // The explicit load brings the fields into memory before the file is deleted, and the getters
  // must then answer without it.
  account->LoadAccount();
  ASSERT_TRUE(std::filesystem::remove(account->FilePath()));
  const Account& view = *account;
  EXPECT_EQ(view.FullName(), u"Ada");
  EXPECT_TRUE(view.OutgoingAuthentication());
  EXPECT_EQ(view.StoredAccountName(), u"main");
}

}  // namespace
}  // namespace vellumite
