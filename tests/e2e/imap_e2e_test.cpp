// An IMAP account in the real client against Dovecot on the loopback
// address: Receive lists the server's folders in the tree and fetches the
// mail, the preview marks a message read, and the next Receive marks it read
// on the server, as a plain IMAP connection of the test sees it. Picture for
// a person to look at: build/tests/e2e/imap.png (the tree with the server's
// folder, the message in the preview).

#include <gtest/gtest.h>

#include <filesystem>

#include "addressbook/address_book.h"
#include "platform/fake/fake_secrets.h"
#include "platform/posix/secrets_sodium.h"
#include "shell/settings.h"
#include "store/account.h"
#include "store/folder.h"
#include "store/message.h"
#include "tests/e2e/x_session.h"
#include "tests/transport/test_servers.h"
#include "text/language_file.h"
#include "text/program_directory.h"
#include "text/utf.h"
#include "transport/imap/imap_session.h"
#include "transport/imap/imap_state.h"

namespace vellumite::e2e {
namespace {

constexpr const char* kMail =
    "From: Ann Lee <ann@example.org>\r\nTo: bob@example.org\r\nSubject: Kept on the server\r\n"
    "Message-ID: <kept@example.org>\r\nDate: Mon, 04 Jan 2027 09:30:00 +0000\r\nMIME-Version: 1.0\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n\r\nHi Bob,\r\n\r\nthe mailbox stays where it "
    "is.\r\n\r\nAnn\r\n";

// The account "main", IMAP, the inbox shown; its password asked at each run,
// or remembered (protected as the client opens it, with the user's key).
void MakeImapAccount(const std::string& programDir, int port, bool remembered = false) {
  FakeSecrets fake;
  SodiumSecrets sodium(SodiumSecrets::DefaultKeyFile());
  SetSecrets(remembered ? static_cast<Secrets*>(&sodium) : &fake);
  SetProgramDirectory(programDir);
  SetAddressBookCreator([](std::u16string_view name, const std::string& directory) {
    AddressBook book(directory);
    book.Create(Utf16ToUtf8(name));
  });
  {
    auto account = Account::CreateAccount(u"main", programDir);
    account->SetOwnAddress(u"bob@example.org");
    account->SetIncomingServer(u"127.0.0.1");
    account->SetIncomingPort(Utf8ToUtf16(std::to_string(port)));
    account->SetIncomingUser(u"bob");
    account->SetIncomingOption(remembered);
    if (remembered) account->SetIncomingPassword(u"bob-pass");
    AccountServerSettings kind;
    kind.incomingKind = IncomingKind::Imap;
    account->SetServerSettings(kind);
    ASSERT_TRUE(account->SaveAccount());
  }
  Settings settings;
  settings.path = programDir + "setup.inf";
  settings.left = 0;
  settings.top = 0;
  settings.width = 900;
  settings.height = 600;
  settings.selectedFolder = u"inbox";
  ASSERT_TRUE(SaveSettingsFile(settings));
  SetAddressBookCreator({});
  SetSecrets(nullptr);
  UnloadLanguageFileForTesting();
  SetProgramDirectory("");
}

size_t MessageFiles(const std::string& storeDir) {
  size_t count = 0;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(storeDir, ignored))
    if (entry.path().extension() == ".fpm") ++count;
  return count;
}

// Receive (F5), the password typed into its question.
void Receive(XSession& x, pid_t client, const std::string& main) {
  x.Run({"xdotool", "windowfocus", "--sync", main}, 3000ms);
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(x.Run({"xdotool", "key", "F5"}));
  const std::vector<std::string> asking = x.Windows(client, 2);
  ASSERT_GE(asking.size(), 2u) << "no password question";
  const std::string question = asking[0] == main ? asking[1] : asking[0];
  x.Run({"xdotool", "windowfocus", "--sync", question}, 3000ms);
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(x.Run({"xdotool", "type", "--delay", "20", "bob-pass"}));
  ASSERT_TRUE(x.Run({"xdotool", "key", "Tab", "space"}));
}

ServerAccess Bob(int port) {
  ServerAccess access;
  access.host = "127.0.0.1";
  access.port = static_cast<uint16_t>(port);
  access.user = "bob";
  access.password = "bob-pass";
  return access;
}

bool SeenOnServer(int port) {
  const std::atomic<bool> cancel{false};
  ImapSession session(Bob(port), ConnectionSettings(), cancel);
  session.Select("INBOX", true);
  const std::vector<ImapMessage> messages = session.FetchFlags(0);
  return messages.size() == 1 && messages[0].flags.seen;
}

TEST(ImapE2e, TheServersFoldersInTheTreeAndAMessageReadInThePreviewIsReadOnTheServer) {
  test::MailServers servers;
  servers.StartImap({{"bob", "bob-pass"}}, false);
  servers.PutMessage("bob", "1.eml", kMail);
  for (const char* sub : {"cur", "new", "tmp"})
    std::filesystem::create_directories(servers.Maildir("bob") + ".Projects/" + sub);
  servers.PutMessage("bob", "2.eml", kMail);  // gives the new folder to the server's user
  std::filesystem::remove(servers.Maildir("bob") + "new/2.eml");
  XSession x(70, 78);
  ASSERT_TRUE(x.Ready()) << "no free display between :70 and :78";
  MakeImapAccount(x.Program(), servers.ImapPort());
  const pid_t client = x.StartClient("client.log");
  const std::vector<std::string> windows = x.Windows(client, 1);
  ASSERT_EQ(windows.size(), 1u) << ReadText(x.Scratch("client.log"));
  const std::string main = windows[0];
  Receive(x, client, main);
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (MessageFiles(x.Program("main/")) == 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(100ms);
  const std::string output = VELLUMITE_E2E_OUTPUT;
  if (MessageFiles(x.Program("main/")) == 0)
    x.Run({"import", "-window", "root", output + "/imap_failed.png"});
  ASSERT_EQ(MessageFiles(x.Program("main/")), 1u) << ReadText(x.Scratch("client.log"));
  EXPECT_FALSE(SeenOnServer(servers.ImapPort()));
  std::this_thread::sleep_for(1500ms);
  // The message selected in the list: the preview shows it and marks it read.
  x.Run({"xdotool", "windowfocus", "--sync", main}, 3000ms);
  x.Run({"xdotool", "key", "Home"});
  std::this_thread::sleep_for(2500ms);
  EXPECT_TRUE(x.Run({"import", "-window", "root", output + "/imap.png"}));
  Receive(x, client, main);
  const auto seen = std::chrono::steady_clock::now() + 20s;
  while (!SeenOnServer(servers.ImapPort()) && std::chrono::steady_clock::now() < seen)
    std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(SeenOnServer(servers.ImapPort())) << ReadText(x.Scratch("client.log"));

  ::kill(client, SIGTERM);
  EXPECT_EQ(WaitExit(client, 10000ms), std::optional<int>(0)) << ReadText(x.Scratch("client.log"));
  // The store holds the server's folder beside the standard ones.
  FakeSecrets secrets;
  SetSecrets(&secrets);
  SetProgramDirectory(x.Program());
  {
    auto account = Account::OpenAccount(u"main", x.Program());
    Store& store = account->AccountStore();
    bool projects = false;
    for (size_t i = 0; i < store.FolderCount(); ++i)
      projects = projects || store.FolderAt(i).Caption() == u"Projects";
    EXPECT_TRUE(projects);
  }
  SetSecrets(nullptr);
  SetProgramDirectory("");
}

// The inbox as the client's last sync wrote it down (the store is written
// before the state): its message count and how many are read.
std::pair<size_t, size_t> SyncedInbox(const std::string& programDir) {
  ImapSyncState state = ReadImapState(programDir + "main.ims");
  const SyncedFolder* inbox = state.ByServer("INBOX");
  if (inbox == nullptr) return {0, 0};
  size_t seen = 0;
  for (const auto& [uid, message] : inbox->messages) seen += message.seen ? 1 : 0;
  return {inbox->messages.size(), seen};
}

template <typename Done>
bool Within(std::chrono::milliseconds time, Done done) {
  const auto end = std::chrono::steady_clock::now() + time;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(100ms);
  }
  return true;
}

// With the password remembered, the client follows the mailbox by itself
// once synced: a message marked read and one put in by another machine show
// within seconds, no key pressed.
TEST(ImapE2e, ChangesMadeElsewhereShowWithoutAKeyPressed) {
  test::MailServers servers;
  servers.StartImap({{"bob", "bob-pass"}}, false);
  servers.PutMessage("bob", "1.eml", kMail);
  XSession x(70, 78);
  ASSERT_TRUE(x.Ready()) << "no free display between :70 and :78";
  MakeImapAccount(x.Program(), servers.ImapPort(), true);
  const pid_t client = x.StartClient("client.log");
  const std::vector<std::string> windows = x.Windows(client, 1);
  ASSERT_EQ(windows.size(), 1u) << ReadText(x.Scratch("client.log"));
  const std::string main = windows[0];
  // The first sync is the user's: no question, as the password is remembered.
  x.Run({"xdotool", "windowfocus", "--sync", main}, 3000ms);
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(x.Run({"xdotool", "key", "F5"}));
  ASSERT_TRUE(Within(20s, [&] { return SyncedInbox(x.Program()).first == 1; }))
      << ReadText(x.Scratch("client.log"));
  // The watch starts within a second of the run's end and IDLEs on the inbox.
  std::this_thread::sleep_for(2500ms);
  const std::atomic<bool> cancel{false};
  ImapSession other(Bob(servers.ImapPort()), ConnectionSettings(), cancel);
  other.Select("INBOX");
  const std::vector<ImapMessage> listed = other.FetchFlags(0);
  ASSERT_EQ(listed.size(), 1u);
  ImapFlags seen;
  seen.seen = true;
  other.StoreFlags({listed[0].uid}, seen, true);
  EXPECT_TRUE(Within(5s, [&] { return SyncedInbox(x.Program()) == std::pair<size_t, size_t>(1, 1); }))
      << ReadText(x.Scratch("client.log"));
  std::string second = kMail;
  second.replace(second.find("<kept@"), 6, "<more@");
  other.Append("INBOX", second, ImapFlags());
  EXPECT_TRUE(Within(5s, [&] { return SyncedInbox(x.Program()).first == 2; }))
      << ReadText(x.Scratch("client.log"));
  EXPECT_TRUE(Within(5s, [&] { return MessageFiles(x.Program("main/")) == 2; }));
  EXPECT_TRUE(x.Run({"import", "-window", "root", std::string(VELLUMITE_E2E_OUTPUT) + "/imap_live.png"}));

  // The watch is given up at once at the exit.
  const auto stopping = std::chrono::steady_clock::now();
  ::kill(client, SIGTERM);
  EXPECT_EQ(WaitExit(client, 10000ms), std::optional<int>(0)) << ReadText(x.Scratch("client.log"));
  EXPECT_LT(std::chrono::steady_clock::now() - stopping, 3s);
}

}  // namespace
}  // namespace vellumite::e2e
