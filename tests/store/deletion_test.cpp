// Moving, copying and the two-staged deletion of messages and folders, and
// the removal of their files at exit.

#include <gtest/gtest.h>

#include "store/safe_write.h"
#include "store/store.h"
#include "tests/store/store_fixture.h"
#include "text/errors.h"

namespace vellumite {
namespace {

using namespace test;

TEST_F(StoreTest, DeletingFromTheInboxMovesIntoTheTrash) {
  auto store = NewStore();
  Folder& inbox = store->FolderAt(Store::kInbox);
  Message& message = inbox.NewMessage();
  message.SetSubject(u"Hello");
  ASSERT_TRUE(message.SaveMessage());
  // Taken before the move to show that only the two folder indexes change: the message file keeps
  // its path and its units.
  const std::u16string before = ReadUnits(message.Path());
  message.DeleteMessage(true);

  // A second store reads the files while the first is still open, so it sees only what the
  // deletion has already saved.
  auto reopened = ReopenStore();
  EXPECT_EQ(reopened->FolderAt(Store::kInbox).EntryCount(), 0u);
  Folder& trash = reopened->Trash();
  ASSERT_EQ(trash.EntryCount(), 1u);
  EXPECT_EQ(trash.EntryAt(0).name, message.Name());
  EXPECT_EQ(trash.EntryAt(0).subject, u"Hello");
  EXPECT_EQ(ReadUnits(message.Path()), before);
  EXPECT_EQ(message.GetFolder(), &store->Trash());
}

TEST_F(StoreTest, FindingByNameSkipsTheEntryLeftBehindByAMove) {
  auto store = NewStore();
  Folder& inbox = store->FolderAt(Store::kInbox);
  Message& message = inbox.NewMessage();
  const std::u16string name = message.Name();
  message.DeleteMessage(true);
  // The inbox keeps the deleted entry in memory, but the message lives on in
  // the trash only: a second record for its file would write over it.
  EXPECT_EQ(inbox.FindMessage(name), nullptr);
  // Comparing addresses shows that the trash took over the same Message object and did not read a
  // second one from the file.
  EXPECT_EQ(store->Trash().FindMessage(name), &message);
}

TEST_F(StoreTest, DeletingBelowTheTrashIsDeferredToTheEnd) {
  std::string trashFile, belowFile;
  {
    auto store = NewStore();
    // A folder whose parent is the trash counts as trash too, so a message in it is removed and
    // not moved to the trash first.
    Folder& below = store->NewFolder(u"Old", &store->Trash());
    Message& inTrash = store->Trash().NewMessage();
    Message& inBelow = below.NewMessage();
    trashFile = inTrash.Path();
    belowFile = inBelow.Path();
    inTrash.DeleteMessage(true);
    inBelow.DeleteMessage(true);
    EXPECT_TRUE(inTrash.Removed());
    EXPECT_TRUE(inBelow.Removed());
    EXPECT_TRUE(Exists(trashFile));
    EXPECT_TRUE(Exists(belowFile));
    // The saved index has already dropped the entry although the file still exists. In this order
    // a crash can leave an unlisted file, but never an entry without its file.
    EXPECT_EQ(ReopenStore()->Trash().EntryCount(), 0u);
  }
  EXPECT_FALSE(Exists(trashFile));
  EXPECT_FALSE(Exists(belowFile));
}

TEST_F(StoreTest, RemovalThatDidNotReachTheIndexKeepsTheFile) {
  std::string file;
  {
    auto store = NewStore();
    Message& message = store->Trash().NewMessage();
    message.SetSubject(u"Listed");
    ASSERT_TRUE(message.SaveMessage());
    file = message.Path();
    // Returning true makes the step fail. Only the rename onto trash.fpf is hit, so the new index
    // is never put in place of the old one.
    SetSafeWriteFailureHook([](SafeWriteStep step, const std::string& path) {
      return step == SafeWriteStep::Rename && path.ends_with("trash.fpf");
    });
    message.RemoveMessage(true);
    EXPECT_TRUE(store->Trash().Dirty());
    // The hook is not tied to this store, so it is cleared before the store closes and before
    // later tests write.
    SetSafeWriteFailureHook({});
  }
  // The index on disk still lists the message, so its file stays.
  EXPECT_TRUE(Exists(file));
  EXPECT_EQ(ReopenStore()->Trash().EntryCount(), 1u);
}

TEST_F(StoreTest, DeletedTopLevelFolderGoesUnderTheTrashThenIsRemoved) {
  std::string index, messageFile;
  {
    auto store = NewStore();
    Folder& folder = store->NewFolder(u"Projects", nullptr);
    // The name is a number given by the store, while "Projects" is only the caption; lookups and
    // parent links use the name.
    EXPECT_EQ(folder.Name(), u"1");
    messageFile = folder.NewMessage().Path();
    index = folder.IndexPath();
    // The first deletion only changes the parent to the trash. The second, on a folder already
    // standing there, marks it deleted and takes it out of the saved list.
    folder.DeleteFolder();
    EXPECT_EQ(folder.ParentName(), u"trash");
    EXPECT_FALSE(folder.Deleted());
    EXPECT_EQ(ReopenStore()->FindFolder(u"1")->ParentName(), u"trash");
    folder.DeleteFolder();
    EXPECT_TRUE(folder.Deleted());
    EXPECT_EQ(ReopenStore()->FindFolder(u"1"), nullptr);
    // As with messages, the folder's files stay until the store is destroyed.
    EXPECT_TRUE(Exists(index));
  }
  EXPECT_FALSE(Exists(index));
  EXPECT_FALSE(Exists(messageFile));
}

TEST_F(StoreTest, StandardFoldersAreNeverDeleted) {
  auto store = NewStore();
  store->FolderAt(Store::kInbox).DeleteFolder();
  store->Trash().DeleteFolder();
  // An empty parent name means top level. Had the deletion worked, the inbox would now name the
  // trash as its parent.
  EXPECT_TRUE(store->FolderAt(Store::kInbox).ParentName().empty());
  EXPECT_FALSE(store->Trash().Deleted());
}

TEST_F(StoreTest, MoveKeepsTheFileAndCarriesFlagsAndCounts) {
  auto store = NewStore();
  Folder& inbox = store->FolderAt(Store::kInbox);
  Folder& sent = store->FolderAt(Store::kSent);
  Message& message = inbox.NewMessage();
  // Marked unread so that the move has a count to carry: the inbox must fall to 0 and the sent
  // folder rise to 1.
  inbox.SetUnread(inbox.EntryAt(0));
  message.MoveMessage(sent, true);
  EXPECT_EQ(inbox.UnreadCount(), 0u);
  EXPECT_EQ(sent.UnreadCount(), 1u);
  // The message must point at its new entry, or later flag changes would go to the one left in the
  // inbox.
  EXPECT_EQ(message.GetEntry(), &sent.EntryAt(0));
  auto reopened = ReopenStore();
  ASSERT_EQ(reopened->FolderAt(Store::kSent).EntryCount(), 1u);
  EXPECT_TRUE(reopened->FolderAt(Store::kSent).EntryAt(0).unread);
  EXPECT_TRUE(Exists(message.Path()));
}

TEST_F(StoreTest, CopyIsAComposedMessageWithItsOwnFilesAndAttachments) {
  auto store = NewStore();
  Message& original = store->FolderAt(Store::kInbox).NewMessage();
  original.SetFrom(u"a@example.org");
  original.SetSubject(u"Report");
  original.SetBody(u"x");
  original.SaveMessage();
  // The length 7 counts the bytes of "payload" without its terminator.
  ASSERT_NE(
      AddAttachmentData(original.Attachments(), original.AttachmentDirectory(), u"data.txt", "payload", 7),
      nullptr);

  Message& copy = original.CopyMessage(store->Drafts(), true);
  // The name determines the message's files, so a shared name would let the copy and the original
  // overwrite each other.
  EXPECT_NE(copy.Name(), original.Name());
  EXPECT_TRUE(copy.Composed());
  auto reopened = ReopenStore();
  Message* read = reopened->Drafts().FindMessage(copy.Name());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Subject(), u"Report");
  EXPECT_EQ(read->From(), u"a@example.org");
  // The body reads back with one unit, 62004, after the text that was set.
  EXPECT_EQ(read->Body(), U({u'x', 62004}));
  EXPECT_TRUE(Exists(copy.AttachmentDirectory() + "data.txt"));
  EXPECT_TRUE(reopened->Drafts().EntryAt(0).hasAttachments);
}

TEST_F(StoreTest, CopyOfReceivedMailStaysReceivedAndListsItsSender) {
  auto store = NewStore();
  Message& original = store->FolderAt(Store::kInbox).NewMessage();
  original.SetComposed(false);
  original.SetFrom(u"Ann <ann@example.org>");
  original.SetTo(u"me@example.org");
  original.SetMessageId(u"<1@example.org>");
  original.SetBody(u"x");
  original.SaveMessage();

  Message& copy = original.CopyMessage(store->Drafts(), true);
  EXPECT_FALSE(copy.Composed());
  // A received message is listed by its sender; a composed one by its recipient, as the draft copy
  // below shows.
  EXPECT_EQ(copy.GetEntry()->correspondent, u"Ann <ann@example.org>");
  store->Drafts().SaveFolderIndex();
  auto reopened = ReopenStore();
  const Entry& entry = reopened->Drafts().EntryAt(0);
  EXPECT_EQ(entry.correspondent, u"Ann <ann@example.org>");
  Message* read = reopened->Drafts().FindMessage(copy.Name());
  ASSERT_NE(read, nullptr);
  EXPECT_FALSE(read->Composed());
  // A plain copy keeps the message id, whereas DraftCopy drops it.
  EXPECT_EQ(read->MessageId(), u"<1@example.org>");
}

TEST_F(StoreTest, DraftCopyIsALetterToWriteWithoutSenderOrIdentity) {
  auto store = NewStore();
  Message& original = store->FolderAt(Store::kInbox).NewMessage();
  original.SetComposed(false);
  original.SetDate(u"01.02.2026 10:00");
  original.SetFrom(u"ann@example.org");
  original.SetTo(u"me@example.org");
  original.SetCc(u"bob@example.org");
  original.SetSubject(u"Plan");
  original.SetMessageId(u"<1@example.org>");
  original.SetBody(u"x");
  original.SaveMessage();
  ASSERT_NE(AddAttachmentData(original.Attachments(), original.AttachmentDirectory(), u"a.txt", "data", 4),
            nullptr);
  const std::u16string before = test::ReadUnits(original.Path());

  // DraftCopy turns received mail into a letter to be written: sender, date and message id go,
  // while recipients, subject, body and attachments stay.
  Message& draft = original.DraftCopy(store->Drafts(), true);
  auto reopened = ReopenStore();
  Message* read = reopened->Drafts().FindMessage(draft.Name());
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->Composed());
  // The field is absent, not empty: the getter returns nullopt and no empty string.
  EXPECT_EQ(read->From(), std::nullopt);
  EXPECT_EQ(read->Date(), std::nullopt);
  EXPECT_EQ(read->MessageId(), std::nullopt);
  EXPECT_EQ(read->To(), u"me@example.org");
  EXPECT_EQ(read->Cc(), u"bob@example.org");
  EXPECT_EQ(read->Subject(), u"Plan");
  EXPECT_EQ(read->Body(), U({u'x', 62004}));
  EXPECT_EQ(reopened->Drafts().EntryAt(0).correspondent, u"me@example.org");
  EXPECT_TRUE(Exists(draft.AttachmentDirectory() + "a.txt"));
  // Making the draft must not write to the original, so its file is compared unit for unit.
  EXPECT_EQ(test::ReadUnits(original.Path()), before);
}

TEST_F(StoreTest, ParentNamesInALoopEndTheWalk) {
  auto store = NewStore();
  Folder& a = store->NewFolder(u"A", nullptr);
  Folder& b = store->NewFolder(u"B", &a);
  // A now has B as its parent and B has A. A walk up the parents would never reach the top, so
  // InTrash has to notice the loop and answer false.
  a.SetParentName(b.Name());
  EXPECT_FALSE(store->InTrash(a));
  // Since A does not count as trash, this is a first deletion: A gets the trash as its parent,
  // which also breaks the loop.
  a.DeleteFolder();
  EXPECT_EQ(a.ParentName(), u"trash");
}

}  // namespace
}  // namespace vellumite
