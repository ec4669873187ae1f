// Receiving from the real Dovecot on the loopback address when things go
// wrong: a connection closed cleanly in the middle of a message, a mail too
// large for a letter, a sender's two attachments of one 255-byte name, the
// host name typed another way, and a receive killed at random moments. In
// every case each message of the mailbox ends in the store exactly once,
// whole, and no file of an interrupted step stays behind.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "attach/attachments.h"
#include "store/entry.h"
#include "store/folder.h"
#include "store/message.h"
#include "store/store.h"
#include "tests/transport/test_servers.h"
#include "tests/transport/transport_fixture.h"
#include "text/utf.h"
#include "transport/mime_receive.h"
#include "transport/received_ids.h"
#include "transport/transport_error.h"

namespace vellumite {
namespace {

namespace fs = std::filesystem;
using namespace test;

// The number goes into both the subject and the Message-ID, so the tests can tell the mails apart
// by subject. An empty `body` stands for the default line: TextMail(3) carries "body 3".
std::string TextMail(int n, const std::string& body = "") {
  return "From: a@example.org\r\nTo: bob@example.org\r\nSubject: message " + std::to_string(n) +
         "\r\nMessage-ID: <m" + std::to_string(n) + "@example.org>\r\n\r\n" +
         (body.empty() ? "body " + std::to_string(n) + "\r\n" : body);
}

// A mail with one base64 attachment of `bytes` bytes named `name` (or two).
std::string AttachmentMail(int n, const std::string& name, size_t bytes, int copies = 1) {
  std::string mail = "From: a@example.org\r\nTo: bob@example.org\r\nSubject: message " + std::to_string(n) +
                     "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
                     "--b\r\nContent-Type: text/plain\r\n\r\nsee the file\r\n";
  // Each line of 76 base64 characters decodes to 76 / 4 * 3 = 57 bytes.
  const std::string line(76, 'Q');  // "QQQQ" is 0x41 0x04 0x10 ...
  for (int c = 0; c < copies; ++c) {
    mail +=
        "--b\r\nContent-Type: application/pdf\r\nContent-Transfer-Encoding: base64\r\n"
        "Content-Disposition: attachment; filename=\"" +
        name + "\"\r\n\r\n";
    // Only whole lines are written, so the decoded size is `bytes` rounded up to a multiple of 57:
    // 1000 gives 18 lines and 1026 bytes. The tests compute this as bytes / 57 * 57 + 57, which
    // holds only while `bytes` is no multiple of 57.
    for (size_t done = 0; done < bytes; done += 57) mail += line + "\r\n";
  }
  return mail + "--b--\r\n";
}

// Deleted entries keep their place in the index and are still counted by EntryCount, so they have
// to be left out one by one.
size_t LiveEntries(Folder& folder) {
  size_t count = 0;
  for (size_t i = 0; i < folder.EntryCount(); ++i) count += !folder.EntryAt(i).deleted;
  return count;
}

// Files of an interrupted step: safe-write copies, a journal, the work
// directory, a message file no index names.
std::vector<std::string> LeftOvers(Store& store) {
  // Names are gathered from every folder, because the messages of all folders share the one store
  // directory that is scanned below. Files that belong to a deleted entry are not in the set and
  // so count as left over.
  std::set<std::string> named;
  for (size_t f = 0; f < store.FolderCount(); ++f) {
    Folder& folder = store.FolderAt(f);
    for (size_t i = 0; i < folder.EntryCount(); ++i)
      if (!folder.EntryAt(i).deleted) named.insert(Utf16ToUtf8(folder.EntryAt(i).name));
  }
  std::vector<std::string> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(store.Directory())) {
    const std::string name = entry.path().filename().string();
    const std::string stem = entry.path().stem().string();
    const bool message = entry.path().extension() == ".fpm" || entry.is_directory();
    // The ending is judged by its last character: "t" or "p" is a leftover, while ".fpm" and
    // "received.uid" end in "m" and "d" and pass. A message file or a directory must also carry
    // the name of a live entry.
    if (name == "received.jnl" || name == "incoming.tmp" || name.back() == 't' || name.back() == 'p' ||
        name.rfind(".vellumite-", 0) == 0 || (message && !named.count(stem)))
      found.push_back(name);
  }
  return found;
}

// A POP3 proxy on the loopback address that passes everything on until the
// client asks for a message, and then closes both connections cleanly once
// `cutAfter` bytes of the answer have gone through.
class CuttingProxy {
 public:
  // The socket listens before the thread starts and before the constructor returns, so a client
  // may connect to Port() at once; the connection waits in the queue until Serve accepts it.
  CuttingProxy(int serverPort, size_t cutAfter) : serverPort_(serverPort), cutAfter_(cutAfter) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // Takes the first port from 22000 up that can be bound, so a port already in use moves the
    // proxy on to the next one.
    for (port_ = 22000; port_ < 23000; ++port_) {
      address.sin_port = htons(static_cast<uint16_t>(port_));
      if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
    }
    ::listen(listener_, 4);
    thread_ = std::thread([this] { Serve(); });
  }
  // Serve and Pass look at `stop_` at least every 100 ms while they wait in poll, so the join ends
  // soon. The listener is closed only after the join, since the thread still polls it until then.
  ~CuttingProxy() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  int Port() const { return port_; }
  bool Cut() const { return cut_; }

 private:
  // Serves one client at a time, each with a server connection of its own. Pass returns when
  // either side closes, a write falls short, the cut is made or the proxy stops; both sockets are
  // then closed here.
  void Serve() {
    pollfd wait{listener_, POLLIN, 0};
    while (!stop_) {
      if (::poll(&wait, 1, 100) <= 0) continue;
      const int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      const int server = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(static_cast<uint16_t>(serverPort_));
      if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) Pass(client, server);
      ::shutdown(client, SHUT_RDWR);
      ::close(client);
      ::close(server);
    }
  }
  // Both states are local, so every connection starts counting anew. Counting begins with the
  // first RETR and goes on over all later answers, status lines and small messages included, not
  // per message.
  void Pass(int client, int server) {
    bool retrieving = false;
    size_t answered = 0;
    char buffer[4096];
    while (!stop_) {
      pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      if (::poll(fds, 2, 100) <= 0) continue;
      if (fds[0].revents != 0) {
        const ssize_t n = ::read(client, buffer, sizeof buffer);
        if (n <= 0) return;
        // The command is looked for within a single read, which works because a client sends so
        // short a line in one piece and without TLS.
        if (std::string_view(buffer, static_cast<size_t>(n)).find("RETR") != std::string_view::npos)
          retrieving = true;
        if (::write(server, buffer, static_cast<size_t>(n)) != n) return;
      }
      if (fds[1].revents != 0) {
        ssize_t n = ::read(server, buffer, sizeof buffer);
        if (n <= 0) return;
        // Passes on just the bytes still missing to the limit: with a limit of 700000, 698000
        // already answered and 4096 read, 2000 go through. `answered` never exceeds the limit, so
        // the subtraction cannot wrap.
        if (retrieving && answered + static_cast<size_t>(n) >= cutAfter_) {
          n = static_cast<ssize_t>(cutAfter_ - answered);
          if (n > 0 && ::write(client, buffer, static_cast<size_t>(n)) != n) return;
          // Set before Serve closes the sockets, so a test whose run ended because of the close
          // already finds Cut() true.
          cut_ = true;
          return;  // a clean close in the middle of the message
        }
        if (retrieving) answered += static_cast<size_t>(n);
        if (::write(client, buffer, static_cast<size_t>(n)) != n) return;
      }
    }
  }

  int serverPort_;
  size_t cutAfter_;
  int listener_ = -1;
  int port_ = 0;
  // Shared between the test's thread and the proxy's, hence atomic.
  std::atomic<bool> stop_{false}, cut_{false};
  std::thread thread_;
};

// Each test fills the mailbox on the server, sets up bob's account with Receiver, receives with
// Run, and then checks the store, often through Reopened so that only what reached the disk
// counts.
class ReceiveFaultsTest : public TransportFixture {
 protected:
  ReceiveFaultsTest() {
    // Without TLS, so that the proxy sees the commands (allowed on loopback).
    servers.StartPop3({{"bob", "bob-pass"}}, false);
    settings.connectTimeoutSeconds = 5;
    settings.stallSeconds = 10;
  }
  std::unique_ptr<Account> Receiver(const std::u16string& host, int port) {
    auto account = NewAccount(u"bob");
    Configure(*account, host, port);
    return account;
  }
  // Also used on an account that has already received mail, to point it at another host or port.
  // Saving at the end matters, as Reopened and the child processes read these settings from disk.
  static void Configure(Account& account, const std::u16string& host, int port) {
    account.SetIncomingServer(host);
    account.SetIncomingPort(Utf8ToUtf16(std::to_string(port)));
    account.SetIncomingUser(u"bob");
    account.SetIncomingPassword(u"bob-pass");
    account.SetIncomingOption(true);
    account.SaveAccount();
  }
  // The tests destroy the earlier Account object first, so that two objects never work on the same
  // directory at once.
  std::unique_ptr<Account> Reopened() {
    auto account = Account::OpenAccount(u"bob", program.dir.Dir());
    account->LoadAccount();
    return account;
  }
  TransportResult Run(Account& account) {
    return RunTransport(TransportTask::Receive, account, host, settings, cancel, converter);
  }

  MailServers servers;
  ConnectionSettings settings;
  RecordingHost host;
  std::atomic<bool> cancel{false};
};

TEST_F(ReceiveFaultsTest, ADownloadCutByACleanCloseIsAnErrorAndTheNextRunFetchesItWhole) {
  servers.PutMessage("bob", "1.eml", TextMail(1));
  servers.PutMessage("bob", "2.eml", AttachmentMail(2, "data.pdf", 2000000));
  servers.PutMessage("bob", "3.eml", TextMail(3));
  std::unique_ptr<Account> account;
  {
    // Message 1 is far smaller than 700000 bytes, while message 2 takes about 2.7 million in
    // base64, so the cut always falls inside message 2.
    CuttingProxy proxy(servers.Pop3Port(), 700000);
    account = Receiver(u"127.0.0.1", proxy.Port());
    const TransportResult cut = Run(*account);
    // Checked before the error, so that a run failing for some other reason is not taken for the
    // cut.
    ASSERT_TRUE(proxy.Cut());
    ASSERT_TRUE(cut.error);
    // rfind with position 0 tests for a prefix; the rest of the text is free to differ.
    EXPECT_EQ(ErrorOf(cut).rfind("POP3/Error07 ", 0), 0u) << ErrorOf(cut);
    EXPECT_EQ(ServerOf(cut), "127.0.0.1:" + std::to_string(proxy.Port()));
  }
  // The message before the cut is in; the one cut short is not.
  Folder& inbox = account->AccountStore().FolderAt(Store::kInbox);
  ASSERT_EQ(LiveEntries(inbox), 1u);
  EXPECT_EQ(inbox.EntryAt(0).subject, u"message 1");

  Configure(*account, u"127.0.0.1", servers.Pop3Port());
  const TransportResult rest = Run(*account);
  ASSERT_FALSE(rest.error) << ErrorOf(rest);
  // Two and not three: message 1 is not fetched again, although the port of the account has
  // changed since it was stored.
  EXPECT_EQ(rest.received, 2u);
  account.reset();
  auto again = Reopened();
  Folder& read = again->AccountStore().FolderAt(Store::kInbox);
  ASSERT_EQ(LiveEntries(read), 3u);
  EXPECT_EQ(read.EntryAt(1).subject, u"message 2");
  AttachmentList& files = read.MessageAt(1)->Attachments();
  ASSERT_EQ(files.size(), 1u);
  // 2000000 bytes round up to 35088 lines of 57, that is 2000016 bytes; a shorter file would mean
  // that the part from the cut download was kept.
  EXPECT_EQ(AttachmentSize(*files[0]), 2000000u / 57 * 57 + 57);
  EXPECT_EQ(LeftOvers(again->AccountStore()), std::vector<std::string>());
}

TEST_F(ReceiveFaultsTest, AMailLargerThanALetterIsReadableAfterARestartWithItsOriginal) {
  std::string body;
  // About 1.1 million characters in all, with numbered lines so that the test can see that the
  // start of the text is kept.
  for (int i = 0; i < 70000; ++i) body += "log line " + std::to_string(i) + "\r\n";
  const std::string mail = TextMail(1, body);
  servers.PutMessage("bob", "1.eml", mail);
  servers.PutMessage("bob", "2.eml", TextMail(2));
  {
    auto account = Receiver(u"127.0.0.1", servers.Pop3Port());
    const TransportResult result = Run(*account);
    ASSERT_FALSE(result.error) << ErrorOf(result);
    EXPECT_EQ(result.received, 2u);
  }
  auto again = Reopened();
  Folder& inbox = again->AccountStore().FolderAt(Store::kInbox);
  ASSERT_EQ(LiveEntries(inbox), 2u);
  Message& large = *inbox.MessageAt(0);
  ASSERT_NO_THROW(large.LoadMessage());
  const std::u16string body16(large.Body());
  EXPECT_NE(body16.find(u"log line 0"), std::u16string::npos);
  EXPECT_NE(body16.find(kLetterCutNotice), std::u16string::npos);
  // The limit applies to the shortened text together with its notice, not to the text alone.
  EXPECT_TRUE(LetterFits(large.Body()));
  AttachmentList& files = large.Attachments();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(FileNamePart(files[0]->Path()), "original.eml");
  // The attached original has as many bytes as the mail on the server, so nothing was cut from it.
  EXPECT_EQ(AttachmentSize(*files[0]), mail.size());
  EXPECT_NO_THROW(inbox.MessageAt(1)->LoadMessage());
}

TEST_F(ReceiveFaultsTest, TwoAttachmentsOfOne255ByteNameAndTheMailAfterThemArrive) {
  // 251 + 4 = 255 bytes, the usual longest file name on Linux. A second file of that name cannot
  // simply get a suffix; its stem has to be shortened to make room.
  const std::string name = std::string(251, 'n') + ".pdf";
  servers.PutMessage("bob", "1.eml", AttachmentMail(1, name, 1000, 2));
  servers.PutMessage("bob", "2.eml", TextMail(2));
  auto account = Receiver(u"127.0.0.1", servers.Pop3Port());
  const TransportResult result = Run(*account);
  ASSERT_FALSE(result.error) << ErrorOf(result);
  EXPECT_EQ(result.received, 2u);
  Folder& inbox = account->AccountStore().FolderAt(Store::kInbox);
  ASSERT_EQ(LiveEntries(inbox), 2u);
  EXPECT_EQ(inbox.EntryAt(1).subject, u"message 2");
  AttachmentList& files = inbox.MessageAt(0)->Attachments();
  ASSERT_EQ(files.size(), 2u);
  std::set<std::string> names;
  for (const auto& file : files) {
    const std::string part = FileNamePart(file->Path());
    EXPECT_LE(part.size(), 255u);
    EXPECT_EQ(part.substr(part.size() - 4), ".pdf");
    EXPECT_EQ(AttachmentSize(*file), 1000u / 57 * 57 + 57);
    names.insert(part);
  }
  // A set drops equal names, so two entries prove that the second file did not take the name of
  // the first.
  EXPECT_EQ(names.size(), 2u);
  EXPECT_EQ(LeftOvers(account->AccountStore()), std::vector<std::string>());
  // A second run finds nothing new: the mailbox is not stuck at that mail.
  const TransportResult again = Run(*account);
  ASSERT_FALSE(again.error) << ErrorOf(again);
  EXPECT_EQ(again.received, 0u);
}

TEST_F(ReceiveFaultsTest, TheSameMailboxUnderAnotherHostNameFetchesNothingAgain) {
  for (int i = 1; i <= 5; ++i) servers.PutMessage("bob", std::to_string(i) + ".eml", TextMail(i));
  auto account = Receiver(u"127.0.0.1", servers.Pop3Port());
  ASSERT_EQ(Run(*account).received, 5u);
  // Only the spelling of the host changes; server, port and mailbox stay the same, so the messages
  // must still be known as received.
  Configure(*account, u"localhost", servers.Pop3Port());
  const TransportResult result = Run(*account);
  ASSERT_FALSE(result.error) << ErrorOf(result);
  EXPECT_EQ(result.received, 0u);
  // A new message shows that the empty run before it came from recognising the old mails, not from
  // a receive that no longer works.
  servers.PutMessage("bob", "6.eml", TextMail(6));
  EXPECT_EQ(Run(*account).received, 1u);
  EXPECT_EQ(LiveEntries(account->AccountStore().FolderAt(Store::kInbox)), 6u);
}

// A receive of 300 messages killed with SIGKILL at random moments, 20 times,
// then run to its end: every message is there exactly once, whole.
TEST_F(ReceiveFaultsTest, AReceiveKilledAtRandomMomentsStoresEveryMessageExactlyOnce) {
  // The loop runs 21 rounds: 0 to 19 are killed, and round 20 is left to finish. Every tenth
  // message has an attachment, 30 in all.
  constexpr int kMessages = 300, kKills = 20;
  for (int i = 1; i <= kMessages; ++i)
    servers.PutMessage("bob", std::to_string(i) + ".eml",
                       i % 10 == 0 ? AttachmentMail(i, "file.bin", 3000) : TextMail(i));
  // The account is saved and its object gone before the first fork, so each child opens the store
  // for itself from what the last one left on disk.
  Receiver(u"127.0.0.1", servers.Pop3Port()).reset();
  std::mt19937 random(20270104);
  int killedMidway = 0;
  for (int kill = 0; kill <= kKills; ++kill) {
    // The child tells the index of each message it starts on, so that the
    // kill lands while it fetches, parses or stores (a batch is 32).
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit on every path of its own, so it never runs the destructors of
    // the fixture it inherited, whose servers belong to the parent.
    if (child == 0) {
      ::close(report[0]);
      auto account = Reopened();
      RecordingHost childHost;
      childHost.onProgress = [&](const TransportProgress& progress) {
        // Lets through only the report made when a message begins, with no bytes done yet.
        if (progress.stage != TransportProgress::Stage::Receiving || progress.bytesDone != 0) return;
        // Capped at 100 because an index up to 300 does not fit in a char; the targets below go no
        // higher than 34, so the cap does not affect them.
        const char index = static_cast<char>(std::min<size_t>(progress.index, 100));
        if (::write(report[1], &index, 1) != 1) ::_exit(3);
      };
      std::atomic<bool> never{false};
      const TransportResult result =
          RunTransport(TransportTask::Receive, *account, childHost, settings, never, converter);
      ::_exit(result.error ? 1 : 0);
    }
    ::close(report[1]);
    int status = 0;
    if (kill < kKills) {
      // Reaches a little past 32, so that kills fall within the first batch, at its end and at the
      // start of the next.
      const int target = std::uniform_int_distribution<int>(1, 34)(random);
      char index = 0;
      // Also ends when the child exits early: the parent has closed its own writing end, so read
      // then returns 0 instead of waiting for ever.
      while (index < target && ::read(report[0], &index, 1) == 1) {
      }
      std::this_thread::sleep_for(
          std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(random)));
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      // A child that had already finished before the signal is not counted, which is why only more
      // than half of the kills are required below.
      killedMidway += WIFSIGNALED(status);
    } else {
      ::waitpid(child, &status, 0);
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    ::close(report[0]);
  }
  EXPECT_GT(killedMidway, kKills / 2);
  auto account = Reopened();
  Store& store = account->AccountStore();
  Folder& inbox = store.FolderAt(Store::kInbox);
  // A multiset keeps repeats, so the two checks work together: 299 messages with one stored twice
  // would pass the first with 300 but fail the second with 299.
  std::multiset<std::u16string> subjects;
  for (size_t i = 0; i < inbox.EntryCount(); ++i)
    if (!inbox.EntryAt(i).deleted) subjects.insert(inbox.EntryAt(i).subject);
  EXPECT_EQ(subjects.size(), static_cast<size_t>(kMessages));
  EXPECT_EQ(std::set<std::u16string>(subjects.begin(), subjects.end()).size(),
            static_cast<size_t>(kMessages));
  for (size_t i = 0; i < inbox.EntryCount(); ++i) {
    if (inbox.EntryAt(i).deleted) continue;
    Message& message = *inbox.MessageAt(i);
    ASSERT_NO_THROW(message.LoadMessage());
    const std::string subject = Utf16ToUtf8(message.Subject().value_or(u""));
    // The number is read back from the subject: "message 120" gives 120, a multiple of ten, so one
    // attachment is expected.
    const int n = std::stoi(subject.substr(subject.find(' ') + 1));
    EXPECT_EQ(message.Attachments().size(), n % 10 == 0 ? 1u : 0u) << subject;
  }
  EXPECT_EQ(LeftOvers(store), std::vector<std::string>());
  const ReceivedIds ids = ParseReceivedIds(ReadText(store.Directory() + "received.uid"));
  EXPECT_FALSE(ids.torn);
  // Counts distinct lines, so each of the 300 messages must have left a line of its own in the
  // record.
  EXPECT_EQ(std::set<std::u16string>(ids.lines.begin(), ids.lines.end()).size(),
            static_cast<size_t>(kMessages));
}

}  // namespace
}  // namespace vellumite
