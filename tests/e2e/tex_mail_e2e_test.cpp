// A mail with TeX in its text, fetched by the real client from a POP3 server
// on the loopback address: the preview shows its formulas as formulas, and
// the stored message keeps the text as it came. Pictures for a person to
// look at: build/tests/e2e/tex_mail.png (the main window) and
// tex_mail_window.png (the mail opened).

#include <gtest/gtest.h>

#include <filesystem>

#include "addressbook/address_book.h"
#include "platform/fake/fake_secrets.h"
#include "shell/settings.h"
#include "store/account.h"
#include "store/folder.h"
#include "store/message.h"
#include "tests/e2e/x_session.h"
#include "tests/transport/test_servers.h"
#include "text/language_file.h"
#include "text/program_directory.h"
#include "text/utf.h"

namespace vellumite::e2e {
namespace {

constexpr const char* kMail =
    "From: Ann Lee <ann@example.org>\r\nTo: bob@example.org\r\nSubject: The sum you asked about\r\n"
    "Date: Mon, 04 Jan 2027 09:30:00 +0000\r\nMIME-Version: 1.0\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n\r\n"
    "Hi Bob,\r\n\r\nthe sum is $\\sum_{k=1}^n k = \\frac{n(n+1)}{2}$, and for the roots\r\n"
    "\\[ x = \\frac{-b \\pm \\sqrt{b^2-4ac}}{2a} \\]\r\n"
    "It costs $5 and $10 to print.\r\n\r\nAnn\r\n";

// The account "main" receiving from the server as bob, its password asked
// at each run (none is kept), the inbox shown.
void MakeReceivingAccount(const std::string& programDir, int port) {
  FakeSecrets secrets;
  SetSecrets(&secrets);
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
    account->SetIncomingOption(false);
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

TEST(TeXMailE2e, AReceivedMailShowsItsFormulasInThePreview) {
  test::MailServers servers;
  servers.StartPop3({{"bob", "bob-pass"}}, false);
  servers.PutMessage("bob", "1.eml", kMail);
  XSession x(70, 78);
  ASSERT_TRUE(x.Ready()) << "no free display between :70 and :78";
  MakeReceivingAccount(x.Program(), servers.Pop3Port());
  const pid_t client = x.StartClient("client.log");
  const std::vector<std::string> windows = x.Windows(client, 1);
  ASSERT_EQ(windows.size(), 1u) << ReadText(x.Scratch("client.log"));
  const std::string main = windows[0];
  x.Run({"xdotool", "windowfocus", "--sync", main}, 3000ms);
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(x.Run({"xdotool", "key", "F5"}));
  // The password question, answered by typing.
  const std::vector<std::string> asking = x.Windows(client, 2);
  ASSERT_GE(asking.size(), 2u) << "no password question";
  const std::string question = asking[0] == main ? asking[1] : asking[0];
  x.Run({"xdotool", "windowfocus", "--sync", question}, 3000ms);
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(x.Run({"xdotool", "type", "--delay", "20", "bob-pass"}));
  // The next field after the password is OK.
  ASSERT_TRUE(x.Run({"xdotool", "key", "Tab", "space"}));
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (MessageFiles(x.Program("main/")) == 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(100ms);
  if (MessageFiles(x.Program("main/")) == 0)
    x.Run({"import", "-window", "root", std::string(VELLUMITE_E2E_OUTPUT) + "/tex_mail_failed.png"});
  ASSERT_EQ(MessageFiles(x.Program("main/")), 1u) << ReadText(x.Scratch("client.log"));
  std::this_thread::sleep_for(1500ms);
  // The new mail selected in the list, shown in the preview.
  x.Run({"xdotool", "windowfocus", "--sync", main}, 3000ms);
  x.Run({"xdotool", "key", "Home"});
  std::this_thread::sleep_for(800ms);
  const std::string output = VELLUMITE_E2E_OUTPUT;
  EXPECT_TRUE(x.Run({"import", "-window", "root", output + "/tex_mail.png"}));
  // Opened, the same.
  x.Run({"xdotool", "key", "Return"});
  const std::vector<std::string> open = x.Windows(client, 2);
  std::this_thread::sleep_for(800ms);
  EXPECT_TRUE(x.Run({"import", "-window", "root", output + "/tex_mail_window.png"}));
  EXPECT_GE(open.size(), 2u) << "the mail did not open";

  ::kill(client, SIGTERM);
  EXPECT_EQ(WaitExit(client, 10000ms), std::optional<int>(0)) << ReadText(x.Scratch("client.log"));
  // The message keeps the mail's text, marked as made from it.
  FakeSecrets secrets;
  SetSecrets(&secrets);
  SetProgramDirectory(x.Program());
  {
    auto account = Account::OpenAccount(u"main", x.Program());
    Folder& inbox = account->AccountStore().FolderAt(Store::kInbox);
    ASSERT_EQ(inbox.EntryCount(), 1u);
    const Message& mail = *inbox.MessageAt(0);
    EXPECT_EQ(mail.Origin(), BodyOrigin::MailText);
    const std::string body = Utf16ToUtf8(std::u16string(mail.Body()));
    EXPECT_NE(body.find("$\\sum_{k=1}^n k = \\frac{n(n+1)}{2}$"), std::string::npos) << body;
    EXPECT_NE(body.find("It costs $5 and $10 to print."), std::string::npos) << body;
  }
  SetSecrets(nullptr);
  SetProgramDirectory("");
}

}  // namespace
}  // namespace vellumite::e2e
