// Two stores on one mailbox of a real Dovecot IMAP server on the loopback
// address (STARTTLS on a certificate of a test authority): what one does
// reaches the other through the server, after its next sync or at once by
// IDLE, with the server away and back, after a new UIDVALIDITY and through a
// connection that is cut in the middle.

#include "transport/imap/imap_sync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "store/entry.h"
#include "store/folder.h"
#include "store/message.h"
#include "store/store.h"
#include "tests/imap/loopback_proxy.h"
#include "tests/transport/test_servers.h"
#include "tests/transport/transport_fixture.h"
#include "text/utf.h"
#include "transport/imap/imap_mailbox.h"
#include "transport/imap/imap_session.h"
#include "transport/imap/imap_watch.h"
#include "transport/transport_error.h"

namespace vellumite {
namespace {

namespace fs = std::filesystem;
using namespace test;

// `sync` is built on `*account` and declared after it, so it is destroyed first. Both are held by
// pointer, so a Machine can be returned without changing the address of the account the sync was
// given.
struct Machine {
  std::unique_ptr<Account> account;
  std::unique_ptr<ImapSync> sync;
  Store& store() { return account->AccountStore(); }
  Folder& Inbox() { return store().FolderAt(Store::kInbox); }
};

// The live entries of a folder by subject.
std::multiset<std::u16string> Subjects(Folder& folder) {
  // A multiset, not a set, so that a message that arrives twice shows up as two equal subjects and
  // fails the exact comparisons of the tests.
  std::multiset<std::u16string> subjects;
  folder.LoadFolderIndex();
  for (size_t i = 0; i < folder.EntryCount(); ++i)
    if (!folder.EntryAt(i).deleted) subjects.insert(folder.EntryAt(i).subject);
  return subjects;
}

// Gives the first live entry in index order, or null when no live entry has the subject. Tests
// that dereference the result at once rely on the message being there.
Entry* BySubject(Folder& folder, std::u16string_view subject) {
  folder.LoadFolderIndex();
  for (size_t i = 0; i < folder.EntryCount(); ++i)
    if (!folder.EntryAt(i).deleted && folder.EntryAt(i).subject == subject) return &folder.EntryAt(i);
  return nullptr;
}

// Searches the store's folders as one flat list, so the nested "Inner" is found without naming its
// parent. Null also stands for a folder that has been deleted.
Folder* ByCaption(Store& store, std::u16string_view caption) {
  for (size_t i = 0; i < store.FolderCount(); ++i)
    if (!store.FolderAt(i).Deleted() && store.FolderAt(i).Caption() == caption) return &store.FolderAt(i);
  return nullptr;
}

// Each test gets its own server with the single user bob, and two Machines stand for two computers
// on his mailbox. What a test body declares is destroyed before these members, so machines and
// sessions end before the server does.
class ImapSyncTest : public TransportFixture {
 protected:
  ImapSyncTest() {
    servers.StartImap({{"bob", "bob-pass"}});
    settings.caFile = servers.CaFile();
    settings.connectTimeoutSeconds = 5;
    settings.stallSeconds = 5;
  }

  ServerAccess Access(int port = 0) const {
    ServerAccess access;
    access.host = "127.0.0.1";
    access.port = static_cast<uint16_t>(port != 0 ? port : servers.ImapPort());
    access.user = "bob";
    access.password = "bob-pass";
    access.security = ConnectionSecurity::StartTls;
    return access;
  }

  // The account is saved before use, so that it can be opened again from its files by name, as the
  // cut-connection test does. The port is fixed here, so a machine that outlives a server restart
  // looks for the server where it was before.
  Machine NewMachine(std::u16string_view name, int port = 0) {
    Machine machine;
    machine.account = NewAccount(name);
    machine.account->SetOwnAddress(u"bob@example.org");
    machine.account->SetFullName(u"Bob");
    machine.account->SaveAccount();
    machine.sync = std::make_unique<ImapSync>(*machine.account, Access(port), settings, cancel, converter);
    return machine;
  }

  void Deliver(int number, const std::string& subject, const std::string& text) {
    servers.PutMessage("bob", "1700000000." + std::to_string(number) + ".test",
                       "From: Asa <asa@example.org>\r\nTo: bob@example.org\r\nSubject: " + subject +
                           "\r\nMessage-ID: <m" + std::to_string(number) +
                           "@example.org>\r\nDate: Mon, 4 Jan 2027 10:00:00 +0000\r\n\r\n" + text + "\r\n");
  }

  MailServers servers;
  ConnectionSettings settings;
  std::atomic<bool> cancel{false};
};

// The same run on a server with everything Dovecot offers, and on one
// that offers neither MOVE nor UIDPLUS nor CONDSTORE (COPY, STORE \Deleted
// and EXPUNGE instead, moved messages found again by Message-ID, every
// folder's marks read whole).
class ImapOfferTest : public ImapSyncTest, public ::testing::WithParamInterface<std::string> {
 protected:
  ImapOfferTest() {
    if (!GetParam().empty()) servers.StartImap({{"bob", "bob-pass"}}, true, GetParam());
  }
};

// The empty string keeps the server of the base fixture. The names are spelled out because
// GoogleTest does not take the spaces and plus sign of the capability list in a test name.
INSTANTIATE_TEST_SUITE_P(Offers, ImapOfferTest, ::testing::Values("", "IMAP4rev1 IDLE LITERAL+"),
                         [](const auto& info) { return info.param.empty() ? "Everything" : "Bare"; });

TEST_P(ImapOfferTest, MarksMovesDeletesAndFoldersReachTheOtherStore) {
  for (int i = 1; i <= 4; ++i) Deliver(i, "m" + std::to_string(i), "text " + std::to_string(i));
  Machine desk = NewMachine(u"desk"), laptop = NewMachine(u"laptop");
  {
    // Checks the offer itself first: if the server still announced MOVE in the bare run, both runs
    // would take the same path and the fallback would go untested.
    ImapSession session(Access(), settings, cancel);
    EXPECT_EQ(session.Has("MOVE"), GetParam().empty());
    EXPECT_EQ(session.Has("CONDSTORE"), GetParam().empty());
  }
  const ImapSyncReport first = desk.sync->Sync();
  EXPECT_EQ(first.headers, 4u);
  EXPECT_EQ(first.bodies, 4u);
  laptop.sync->Sync();
  ASSERT_EQ(Subjects(laptop.Inbox()), (std::multiset<std::u16string>{u"m1", u"m2", u"m3", u"m4"}));
  Entry* received = BySubject(laptop.Inbox(), u"m3");
  ASSERT_NE(received, nullptr);
  // The desk has already fetched this body, so an unread entry here shows that fetching did not
  // mark the message as read on the server.
  EXPECT_TRUE(received->unread);
  Message& body = *laptop.Inbox().MessageAt(laptop.Inbox().IndexOf(*received));
  body.LoadMessage();
  EXPECT_NE(std::u16string(body.Body()).find(u"text 3"), std::u16string::npos);

  Folder& inbox = desk.Inbox();
  inbox.SetRead(*BySubject(inbox, u"m1"));
  inbox.ToggleMarked(*BySubject(inbox, u"m2"));
  Folder& projects = desk.store().NewFolder(u"Projects", nullptr);
  Message* m3 = inbox.FindMessage(BySubject(inbox, u"m3")->name);
  m3->MoveMessage(projects, true);
  Message* m4 = inbox.FindMessage(BySubject(inbox, u"m4")->name);
  m4->DeleteMessage(true);
  const ImapSyncReport pushed = desk.sync->Sync();
  // The marks are m1 read and m2 marked. The moves are m3 into Projects and m4 into the trash, so
  // a deletion outside the trash counts as a move, not as an expunge.
  EXPECT_EQ(pushed.pushedMarks, 2u);
  EXPECT_EQ(pushed.moved, 2u);

  laptop.sync->Sync();
  EXPECT_FALSE(BySubject(laptop.Inbox(), u"m1")->unread);
  EXPECT_TRUE(BySubject(laptop.Inbox(), u"m2")->marked);
  EXPECT_EQ(Subjects(laptop.Inbox()), (std::multiset<std::u16string>{u"m1", u"m2"}));
  Folder* laptopProjects = ByCaption(laptop.store(), u"Projects");
  ASSERT_NE(laptopProjects, nullptr);
  EXPECT_EQ(Subjects(*laptopProjects), std::multiset<std::u16string>{u"m3"});
  EXPECT_EQ(Subjects(laptop.store().Trash()), std::multiset<std::u16string>{u"m4"});

  // Removed from the trash on the laptop: gone from the server and the desk.
  Folder& trash = laptop.store().Trash();
  trash.FindMessage(BySubject(trash, u"m4")->name)->RemoveMessage(true);
  EXPECT_EQ(laptop.sync->Sync().expunged, 1u);
  desk.sync->Sync();
  EXPECT_TRUE(Subjects(desk.store().Trash()).empty());
  // A second sync with nothing changed changes nothing.
  const ImapSyncReport quiet = desk.sync->Sync();
  // pulledMarks is part of the sum because the desk pushed two marks itself; taking its own change
  // back as news from the server would show here.
  EXPECT_EQ(quiet.headers + quiet.pushedMarks + quiet.pulledMarks + quiet.moved + quiet.appended, 0u);
}

TEST_F(ImapSyncTest, HeadersFirstThenTheShownMessageThenTheRest) {
  for (int i = 1; i <= 5; ++i) Deliver(i, "m" + std::to_string(i), "body " + std::to_string(i));
  Machine desk = NewMachine(u"desk");
  const ImapSyncReport listed = desk.sync->Sync(false);
  EXPECT_EQ(listed.headers, 5u);
  EXPECT_EQ(listed.bodies, 0u);
  Folder& inbox = desk.Inbox();
  Entry* shown = BySubject(inbox, u"m4");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->correspondent, u"Asa <asa@example.org>");
  Message& message = *inbox.MessageAt(inbox.IndexOf(*shown));
  EXPECT_EQ(message.Body().find(u"body 4"), std::u16string_view::npos);
  EXPECT_TRUE(desk.sync->FetchBody(message));
  EXPECT_NE(message.Body().find(u"body 4"), std::u16string_view::npos);
  // The return value tells whether a fetch took place: the body is there now, so the second call
  // gives false.
  EXPECT_FALSE(desk.sync->FetchBody(message));
  EXPECT_EQ(desk.sync->FetchBodies(), 4u);
  EXPECT_EQ(desk.sync->FetchBodies(), 0u);
  // Every message as its file holds it, and still unread on the server.
  for (int i = 1; i <= 5; ++i) {
    Message& stored = *inbox.FindMessage(BySubject(inbox, Utf8ToUtf16("m" + std::to_string(i)))->name);
    EXPECT_NE(std::u16string(stored.Body()).find(Utf8ToUtf16("body " + std::to_string(i))),
              std::u16string::npos);
    EXPECT_EQ(stored.Subject(), OptionalText(Utf8ToUtf16("m" + std::to_string(i))));
  }
  // In IMAP a plain fetch of a body sets \Seen, while a peek does not. Had the fetches above set
  // it, the marks would come back here as pulled and m4 would turn read.
  EXPECT_EQ(desk.sync->Sync().pulledMarks, 0u);
  EXPECT_TRUE(BySubject(inbox, u"m4")->unread);
}

TEST_F(ImapSyncTest, FoldersRenamedMovedAndDeletedInOneStoreAreSoInTheOther) {
  Deliver(1, "filed", "t");
  Machine desk = NewMachine(u"desk"), laptop = NewMachine(u"laptop");
  desk.sync->Sync();
  Folder& projects = desk.store().NewFolder(u"Projects", nullptr);
  Folder& inner = desk.store().NewFolder(u"Inner", &projects);
  Folder& old = desk.store().NewFolder(u"Old", nullptr);
  // The message goes into a folder that the server has not heard of yet, so the next sync has to
  // create Projects and Inner before it can move the message.
  desk.Inbox().FindMessage(BySubject(desk.Inbox(), u"filed")->name)->MoveMessage(inner, true);
  desk.sync->Sync();
  laptop.sync->Sync();
  ASSERT_NE(ByCaption(laptop.store(), u"Inner"), nullptr);
  ASSERT_NE(ByCaption(laptop.store(), u"Old"), nullptr);

  // Only the parent is renamed. IMAP renames the mailboxes below a mailbox along with it, so the
  // path of Inner changes on the server although nothing here touches it.
  projects.RenameFolder(std::u16string(u"Work"));
  old.DeleteFolder();  // into the trash
  old.DeleteFolder();  // and from there
  desk.sync->Sync();
  laptop.sync->Sync();
  EXPECT_EQ(ByCaption(laptop.store(), u"Projects"), nullptr);
  EXPECT_EQ(ByCaption(laptop.store(), u"Old"), nullptr);
  Folder* work = ByCaption(laptop.store(), u"Work");
  Folder* moved = ByCaption(laptop.store(), u"Inner");
  ASSERT_NE(work, nullptr);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->ParentName(), work->Name());
  EXPECT_EQ(Subjects(*moved), std::multiset<std::u16string>{u"filed"});
  // The desk keeps its folders and message as they are.
  desk.sync->Sync();
  EXPECT_EQ(Subjects(inner), std::multiset<std::u16string>{u"filed"});
  // Compares addresses: the renamed folder must be the same object, not a second folder made from
  // what the server lists.
  EXPECT_EQ(ByCaption(desk.store(), u"Work"), &projects);
}

TEST_F(ImapSyncTest, IdleSeesTheOtherStoresChangeWithinFiveSeconds) {
  Deliver(1, "watched", "x");
  Machine desk = NewMachine(u"desk"), laptop = NewMachine(u"laptop");
  desk.sync->Sync();
  laptop.sync->Sync();
  // A plain bool is enough: the watcher thread writes it and this thread reads it only after join.
  bool told = false;
  std::thread watcher([&] { told = laptop.sync->WaitForChange(laptop.Inbox(), 5000); });
  // Gives the laptop time to enter IDLE, so that the desk's change arrives during the wait and not
  // before it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  desk.Inbox().SetRead(*BySubject(desk.Inbox(), u"watched"));
  desk.sync->Sync();
  watcher.join();
  EXPECT_TRUE(told);
  laptop.sync->Sync();
  EXPECT_FALSE(BySubject(laptop.Inbox(), u"watched")->unread);
}

// The watch of the other machine: told of a mark set elsewhere while it
// IDLEs on the folder chosen after its start, told by its poll alone with no folder to IDLE on, and stopped
// at once in IDLE as well as while it waits to try a refused server again.
TEST_F(ImapSyncTest, TheWatchIsToldOfChangesAndStopsAtOnce) {
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  Deliver(1, "watched", "x");
  Machine desk = NewMachine(u"desk");
  desk.sync->Sync();
  // Polls every 20 ms until the count is reached or the time is up, then reads the count once
  // more, so a call that comes during the last sleep still counts.
  const auto within = [](milliseconds time, const std::atomic<int>& calls, int least) {
    const auto end = steady_clock::now() + time;
    while (calls.load() < least && steady_clock::now() < end) std::this_thread::sleep_for(milliseconds(20));
    return calls.load() >= least;
  };
  // reset destroys the watch, so the time measured is that of its destructor. The 300 ms allowed
  // are far below the 60000 ms intervals, so a stop that sat out such a wait would fail.
  const auto stopTime = [](std::unique_ptr<ImapWatch>& watch) {
    const auto start = steady_clock::now();
    watch.reset();
    return std::chrono::duration_cast<milliseconds>(steady_clock::now() - start);
  };
  {
    std::atomic<int> calls{0};
    // Started with no folder shown, then moved to the inbox.
    auto watch = std::make_unique<ImapWatch>(
        Access(), settings, "", [&] { ++calls; }, 60000, 60000);
    std::this_thread::sleep_for(milliseconds(300));
    watch->Watch("INBOX");
    std::this_thread::sleep_for(milliseconds(500));
    // No call may come from the start or from the switch to the inbox, since it would satisfy the
    // wait for one call below before the mark was set.
    EXPECT_EQ(calls.load(), 0);
    desk.Inbox().SetRead(*BySubject(desk.Inbox(), u"watched"));
    desk.sync->Sync();
    // The poll interval is 60000 ms, so a call within 5000 ms has to come from IDLE.
    EXPECT_TRUE(within(milliseconds(5000), calls, 1));
    EXPECT_LT(stopTime(watch), milliseconds(300));
  }
  {
    std::atomic<int> calls{0};
    auto watch = std::make_unique<ImapWatch>(
        Access(), settings, "", [&] { ++calls; }, 200, 60000);
    EXPECT_TRUE(within(milliseconds(3000), calls, 2));
    EXPECT_LT(stopTime(watch), milliseconds(300));
  }
  {
    std::atomic<int> calls{0};
    ServerAccess refused = Access();
    refused.password = "wrong";
    auto watch = std::make_unique<ImapWatch>(
        refused, settings, "INBOX", [&] { ++calls; }, 200, 60000);
    std::this_thread::sleep_for(milliseconds(1000));
    // The login fails, so the callback must stay silent although five poll intervals of 200 ms fit
    // into this second. The stop below then falls into the 60000 ms wait before the next try.
    EXPECT_EQ(calls.load(), 0);
    EXPECT_LT(stopTime(watch), milliseconds(300));
  }
}

TEST_F(ImapSyncTest, ASentLetterAndADraftAppearOnBothOnce) {
  Machine desk = NewMachine(u"desk"), laptop = NewMachine(u"laptop");
  desk.sync->Sync();
  Folder& sent = desk.store().FolderAt(Store::kSent);
  Message& letter = sent.NewMessage();
  letter.SetTo(u"asa@example.org");
  letter.SetSubject(u"Sent from the desk");
  letter.SetBody(u"x");
  letter.SaveMessage();
  sent.SetRead(*letter.GetEntry());
  sent.SaveFolderIndex();
  Message& draft = desk.store().Drafts().NewMessage();
  draft.SetSubject(u"Half written");
  draft.SaveMessage();
  EXPECT_EQ(desk.sync->Sync().appended, 2u);
  // The appended messages now lie on the server too. If the desk did not know them as its own,
  // this sync would bring each back as a second copy, which the multisets below would show.
  desk.sync->Sync();
  laptop.sync->Sync();
  for (Machine* machine : {&desk, &laptop}) {
    EXPECT_EQ(Subjects(machine->store().FolderAt(Store::kSent)),
              std::multiset<std::u16string>{u"Sent from the desk"});
    EXPECT_EQ(Subjects(machine->store().Drafts()), std::multiset<std::u16string>{u"Half written"});
  }
}

TEST_F(ImapSyncTest, ChangesWhileTheServerIsAwayAreReplayed) {
  for (int i = 1; i <= 3; ++i) Deliver(i, "m" + std::to_string(i), "t");
  Machine desk = NewMachine(u"desk"), laptop = NewMachine(u"laptop");
  desk.sync->Sync();
  laptop.sync->Sync();
  servers.StopImap();
  Folder& inbox = desk.Inbox();
  inbox.SetRead(*BySubject(inbox, u"m1"));
  inbox.ToggleMarked(*BySubject(inbox, u"m2"));
  inbox.FindMessage(BySubject(inbox, u"m3")->name)->DeleteMessage(true);
  Folder& later = desk.store().NewFolder(u"Later", nullptr);
  EXPECT_THROW(desk.sync->Sync(), TransportError);
  // The store keeps every change while the server is away.
  EXPECT_FALSE(BySubject(inbox, u"m1")->unread);
  EXPECT_FALSE(later.Deleted());
  // The same ImapSync objects go on after the restart, so what is replayed must come from what the
  // desk has kept since the failed sync.
  servers.StartImap({{"bob", "bob-pass"}});
  desk.sync->Sync();
  laptop.sync->Sync();
  EXPECT_FALSE(BySubject(laptop.Inbox(), u"m1")->unread);
  EXPECT_TRUE(BySubject(laptop.Inbox(), u"m2")->marked);
  EXPECT_EQ(Subjects(laptop.store().Trash()), std::multiset<std::u16string>{u"m3"});
  EXPECT_NE(ByCaption(laptop.store(), u"Later"), nullptr);
}

TEST_F(ImapSyncTest, ANewUidValidityKeepsTheStoreAndItsDrafts) {
  for (int i = 1; i <= 3; ++i) Deliver(i, "m" + std::to_string(i), "t");
  Machine desk = NewMachine(u"desk");
  desk.sync->Sync();
  Message& draft = desk.store().Drafts().NewMessage();
  draft.SetSubject(u"Mine");
  draft.SaveMessage();
  desk.sync->Sync();
  // Collects entry names, not subjects: a message dropped and received again would have the same
  // subject, but need not have the same name.
  std::set<std::u16string> names;
  for (size_t i = 0; i < desk.Inbox().EntryCount(); ++i)
    if (!desk.Inbox().EntryAt(i).deleted) names.insert(desk.Inbox().EntryAt(i).name);
  // A draft written after the last sync, then the server forgets its UIDs.
  Message& unsynced = desk.store().Drafts().NewMessage();
  unsynced.SetSubject(u"Also mine");
  unsynced.SaveMessage();
  servers.StopImap();
  // Dovecot keeps its UID list and indexes in files whose names start with "dovecot"; the messages
  // have files of their own and stay. Without the list it assigns UIDs anew under a new
  // UIDVALIDITY.
  for (const auto& entry : fs::recursive_directory_iterator(servers.Maildir("bob")))
    if (entry.path().filename().string().rfind("dovecot", 0) == 0) fs::remove(entry.path());
  servers.StartImap({{"bob", "bob-pass"}});
  const ImapSyncReport report = desk.sync->Sync();
  EXPECT_TRUE(report.uidValidityChanged);
  // The three messages are still on the server, and none may count as new: they have to be matched
  // to the entries already in the store.
  EXPECT_EQ(report.headers, 0u);
  std::set<std::u16string> after;
  for (size_t i = 0; i < desk.Inbox().EntryCount(); ++i)
    if (!desk.Inbox().EntryAt(i).deleted) after.insert(desk.Inbox().EntryAt(i).name);
  EXPECT_EQ(after, names);
  // One draft was on the server before the change and one never was. The fresh laptop store below
  // sees both only if the second was uploaded as well.
  EXPECT_EQ(Subjects(desk.store().Drafts()), (std::multiset<std::u16string>{u"Also mine", u"Mine"}));
  Machine laptop = NewMachine(u"laptop");
  laptop.sync->Sync();
  EXPECT_EQ(Subjects(laptop.store().Drafts()), (std::multiset<std::u16string>{u"Also mine", u"Mine"}));
  EXPECT_EQ(Subjects(laptop.Inbox()).size(), 3u);
}

TEST_F(ImapSyncTest, AConnectionCutMidwayLeavesBothStoresConsistent) {
  // Thirty bodies of 2000 letters make 60000 bytes of text alone, so with headers and protocol
  // around them even the largest cut, at 60000, falls before the end of a full sync.
  for (int i = 1; i <= 30; ++i) Deliver(i, "m" + std::to_string(i), std::string(2000, 'a' + i % 26));
  std::multiset<std::u16string> all;
  for (int i = 1; i <= 30; ++i) all.insert(Utf8ToUtf16("m" + std::to_string(i)));
  Machine laptop = NewMachine(u"laptop");
  laptop.sync->Sync();
  // Cut while the headers come, while the bodies come, and late; the laptop
  // marks messages meanwhile.
  int round = 0;
  bool readOnDesk = false;
  for (size_t cut : {3000u, 20000u, 60000u}) {
    SCOPED_TRACE(cut);
    const std::u16string name = u"desk" + Utf8ToUtf16(std::to_string(cut));
    {
      LoopbackProxy proxy(servers.ImapPort(), cut);
      Machine desk = NewMachine(name, proxy.Port());
      // The proxy counts from zero again for each connection, so a later attempt gets further only
      // by what the earlier ones have kept.
      for (int attempt = 0; attempt < 3; ++attempt) {
        try {
          desk.sync->Sync();
        } catch (const TransportError&) {
        }
        EXPECT_LE(Subjects(desk.Inbox()).size(), 30u);
        // m1 may not have arrived yet when the cut comes early, so the mark is set only if it is
        // there; readOnDesk remembers it for the check at the end.
        if (Entry* first = BySubject(desk.Inbox(), u"m1"); first != nullptr && attempt == 1) {
          desk.Inbox().SetRead(*first);
          readOnDesk = true;
        }
      }
      EXPECT_GT(proxy.Cuts(), 0);
      // The folder list is written before the desk goes out of scope, since the store is read back
      // from its files below.
      ASSERT_TRUE(desk.store().SaveFolderList());
    }
    // The store as its files hold it, brought up to date on a whole connection.
    Machine desk;
    desk.account = Account::OpenAccount(name, program.dir.Dir());
    desk.account->LoadAccount();
    ImapSync direct(*desk.account, Access(), settings, cancel, converter);
    direct.Sync();
    EXPECT_EQ(Subjects(desk.Inbox()), all);
    // A message whose header came through but whose body was cut off must have been completed by
    // the sync above.
    for (const auto& [uid, record] : direct.State().folders[0].messages) EXPECT_TRUE(record.body);
    Folder& inbox = laptop.Inbox();
    // Toggles m2, m3 and m4, one per round, so no round undoes the mark of an earlier one, and m1
    // is left for the read mark.
    inbox.ToggleMarked(*BySubject(inbox, Utf8ToUtf16("m" + std::to_string(2 + round++))));
    laptop.sync->Sync();
    direct.Sync();
    EXPECT_EQ(Subjects(laptop.Inbox()), all);
    for (int i = 1; i <= 30; ++i) {
      const std::u16string subject = Utf8ToUtf16("m" + std::to_string(i));
      EXPECT_EQ(BySubject(desk.Inbox(), subject)->marked, BySubject(laptop.Inbox(), subject)->marked) << i;
    }
  }
  // Makes sure that the mark was set in at least one round; otherwise the last check would only
  // say that m1 is still unread.
  EXPECT_TRUE(readOnDesk);
  EXPECT_EQ(BySubject(laptop.Inbox(), u"m1")->unread, !readOnDesk);
}

TEST_F(ImapSyncTest, AnImapAccountReceivesThroughTheMailRun) {
  Deliver(1, "by the run", "t");
  auto account = NewAccount(u"run");
  account->SetIncomingServer(u"127.0.0.1");
  account->SetIncomingPort(Utf8ToUtf16(std::to_string(servers.ImapPort())));
  account->SetIncomingUser(u"bob");
  account->SetIncomingPassword(u"bob-pass");
  account->SetIncomingOption(true);
  AccountServerSettings kind;
  kind.incomingKind = IncomingKind::Imap;
  kind.incoming.certificateFile = Utf8ToUtf16(servers.CaFile());
  account->SetServerSettings(kind);
  ASSERT_TRUE(account->SaveAccount());
  RecordingHost host;
  // A program without the IMAP client refuses the account, naming IMAP.
  const TransportResult refused =
      RunTransport(TransportTask::Receive, *account, host, settings, cancel, converter);
  ASSERT_TRUE(TransportErrorOf(refused).has_value());
  EXPECT_EQ(TransportErrorOf(refused)->Section(), TransportSection::Imap);

  ConnectionSettings withImap = settings;
  withImap.mailbox = &ImapMailbox();
  const TransportResult received =
      RunTransport(TransportTask::Receive, *account, host, withImap, cancel, converter);
  EXPECT_FALSE(received.error) << ErrorOf(received);
  EXPECT_EQ(received.received, 1u);
  Folder& inbox = account->AccountStore().FolderAt(Store::kInbox);
  Entry* entry = BySubject(inbox, u"by the run");
  ASSERT_NE(entry, nullptr);
  inbox.SetRead(*entry);
  // The message is already here; this second run is there to carry the read mark to the server.
  EXPECT_FALSE(RunTransport(TransportTask::Receive, *account, host, withImap, cancel, converter).error);
  // Read on the server, as a plain IMAP connection sees it.
  ImapSession check(Access(), settings, cancel);
  check.Select("INBOX", true);
  const std::vector<ImapMessage> flags = check.FetchFlags(0);
  ASSERT_EQ(flags.size(), 1u);
  EXPECT_TRUE(flags[0].flags.seen);
}

TEST_F(ImapSyncTest, TheCertificateIsVerified) {
  ServerAccess access = Access();
  ConnectionSettings foreign = settings;
  foreign.caFile = servers.ForeignCaFile();
  try {
    // The handshake takes place in the constructor, so the refusal shows as an exception from it,
    // and FAIL is reached only if the session came up.
    ImapSession session(access, foreign, cancel);
    FAIL() << "a certificate of an unknown authority was taken";
  } catch (const TransportError& error) {
    EXPECT_EQ(error.Section(), TransportSection::Tls);
    EXPECT_EQ(error.Number(), tls_error::kCertificate);
  }
  // Same server and login with only the authority changed, so the refusal above was due to the
  // certificate and nothing else.
  ImapSession session(access, settings, cancel);
  EXPECT_TRUE(session.Secure());
  EXPECT_TRUE(session.Has("IDLE"));
  EXPECT_EQ(session.Dialogue().find("bob-pass"), std::string::npos);
}

}  // namespace
}  // namespace vellumite
