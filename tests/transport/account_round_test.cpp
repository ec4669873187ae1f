// The main window's mail commands with several accounts, against the
// loopback servers: every account takes its turn in the order of the list,
// each in what it is set up for (one only sends, another only receives, one
// with no server is passed over), an account whose server fails is told of
// by name while the next still runs, Cancel ends the round, and no account
// is removed while it runs.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include "shell/account_dialog/account_dialog.h"
#include "shell/commands/command_ids.h"
#include "shell/transport_commands.h"
#include "store/account_list.h"
#include "tests/support/notation.h"
#include "tests/transport/test_servers.h"
#include "tests/ui/shell_fixture.h"
#include "transport/ui/transport_panel.h"

namespace vellumite {
namespace {

using namespace test;

class AccountRoundTest : public ShellFixture {
 protected:
  // An account that only sends, through the test SMTP server.
  void Sender(Account& account) {
    account.SetOwnAddress(u"ann@example.org");
    account.SetOutgoingServer(u"127.0.0.1");
    account.SetOutgoingPort(Utf8ToUtf16(std::to_string(servers.SmtpPort())));
    AccountServerSettings settings = account.ServerSettings();
    settings.outgoing.certificateFile = Utf8ToUtf16(servers.CaFile());
    account.SetServerSettings(settings);
    ASSERT_TRUE(account.SaveAccount());
  }
  // An account that only receives, as `user` of the POP3 server on `port`.
  void Receiver(Account& account, const std::string& user, int port) {
    account.SetIncomingServer(u"127.0.0.1");
    account.SetIncomingPort(Utf8ToUtf16(std::to_string(port)));
    account.SetIncomingUser(Utf8ToUtf16(user));
    account.SetIncomingPassword(Utf8ToUtf16(user + "-pass"));
    account.SetIncomingOption(true);
    AccountServerSettings settings = account.ServerSettings();
    settings.incoming.certificateFile = Utf8ToUtf16(servers.CaFile());
    account.SetServerSettings(settings);
    ASSERT_TRUE(account.SaveAccount());
  }
  Account& Listed(size_t index) { return *app->accounts.at(index); }
  Folder& FolderOf(size_t account, size_t folder) { return Listed(account).AccountStore().FolderAt(folder); }
  std::vector<std::u16string> Subjects(Folder& folder) {
    std::vector<std::u16string> subjects;
    for (size_t i = 0; i < folder.EntryCount(); ++i)
      if (!folder.EntryAt(i).deleted) subjects.push_back(folder.EntryAt(i).subject);
    return subjects;
  }

  // Closes every message box that comes up and keeps it as "title: text".
  void CloseBoxes() {
    QObject::connect(&closer, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxes.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
        box->done(0);
      }
    });
    closer.start(20);
  }
  // Chooses Mail / `caption` in the menu bar.
  void ChooseMail(const QString& caption) {
    QMenu* mail = nullptr;
    for (QAction* popup : window->menuBar()->actions())
      if (popup->text() == "Mail") mail = popup->menu();
    ASSERT_NE(mail, nullptr);
    bool found = false;
    for (QAction* action : mail->actions()) {
      if (action->text() != caption) continue;
      found = true;
      action->trigger();
    }
    EXPECT_TRUE(found) << caption.toStdString();
  }
  bool RunUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
  }
  // Chooses the command and waits for the round's end: the message boxes it
  // showed.
  std::vector<std::string> RunMailMenu(const QString& caption) {
    if (!closer.isActive()) CloseBoxes();
    boxes.clear();
    ChooseMail(caption);
    EXPECT_TRUE(RunUntil([] { return !MailRunGoing(); }));
    return boxes;
  }

  QTimer closer;
  std::vector<std::string> boxes;
  MailServers servers;
};

TEST_F(AccountRoundTest, DeliverRunsEveryAccountInTurnInWhatItIsSetUpFor) {
  servers.StartPop3({{"bob", "bob-pass"}, {"cy", "cy-pass"}});
  servers.StartSmtp();
  servers.PutMessage("cy", "1.eml", "From: dee@example.org\r\nSubject: for cy\r\n\r\nhello\r\n");
  Load();
  Sender(*app->currentAccount);
  Message& letter = app->currentAccount->AccountStore().Outbox().NewMessage();
  letter.SetTo(u"bob@example.org");
  letter.SetSubject(u"to bob");
  letter.SetBody(Codes("hi bob\n"));
  letter.SaveMessage();
  for (const char16_t* name : {u"bob", u"cy", u"idle"}) {
    auto account = Account::CreateAccount(name, dir.Dir());
    if (name != std::u16string_view(u"idle")) Receiver(*account, Utf16ToUtf8(name), servers.Pop3Port());
  }
  SaveAccountList(dir.Dir(), {u"main", u"bob", u"cy", u"idle"});
  Load();
  Open();
  ASSERT_EQ(app->accounts.size(), 4u);

  EXPECT_EQ(RunMailMenu("Send and Receive"), std::vector<std::string>{});
  // main sent its letter, and bob, whose turn came after, received it.
  EXPECT_EQ(Subjects(FolderOf(0, Store::kOutbox)), std::vector<std::u16string>{});
  EXPECT_EQ(Subjects(FolderOf(0, Store::kSent)), std::vector<std::u16string>{u"to bob"});
  EXPECT_EQ(Subjects(FolderOf(1, Store::kInbox)), std::vector<std::u16string>{u"to bob"});
  EXPECT_EQ(Subjects(FolderOf(2, Store::kInbox)), std::vector<std::u16string>{u"for cy"});
  EXPECT_EQ(Subjects(FolderOf(3, Store::kInbox)), std::vector<std::u16string>{});
  // main has no incoming server: it was not asked to receive.
  EXPECT_EQ(Subjects(FolderOf(0, Store::kInbox)), std::vector<std::u16string>{});
  EXPECT_EQ(servers.SmtpLog().find("delivered"), servers.SmtpLog().rfind("delivered"));

  // Receive alone: nothing new, nothing twice, no error.
  EXPECT_EQ(RunMailMenu("Receive Mail"), std::vector<std::string>{});
  EXPECT_EQ(FolderOf(1, Store::kInbox).EntryCount(), 1u);
  EXPECT_EQ(FolderOf(2, Store::kInbox).EntryCount(), 1u);
}

TEST_F(AccountRoundTest, AnAccountWhoseServerFailsIsToldByNameAndTheNextStillRuns) {
  servers.StartPop3({{"bob", "bob-pass"}});
  servers.PutMessage("bob", "1.eml", "From: dee@example.org\r\nSubject: for bob\r\n\r\nhello\r\n");
  Load();
  // main's server is a port nothing listens on.
  Receiver(*app->currentAccount, "main", FreePort());
  Receiver(*Account::CreateAccount(u"bob", dir.Dir()), "bob", servers.Pop3Port());
  SaveAccountList(dir.Dir(), {u"main", u"bob"});
  Load();
  Open();
  const std::vector<std::string> boxes = RunMailMenu("Receive Mail");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind(" Vellumite - main: ", 0), 0u) << boxes[0];
  EXPECT_EQ(Subjects(FolderOf(1, Store::kInbox)), std::vector<std::u16string>{u"for bob"});
}

TEST_F(AccountRoundTest, CancelEndsTheRoundAndNoAccountIsRemovedWhileItRuns) {
  servers.StartPop3({{"bob", "bob-pass"}});
  servers.PutMessage("bob", "1.eml", "From: dee@example.org\r\nSubject: for bob\r\n\r\nhello\r\n");
  // main's outgoing server takes the connection and never says a word.
  SilentServer silent;
  const int port = silent.Port();
  ASSERT_NE(port, 0);
  Load();
  Account& main = *app->currentAccount;
  main.SetOutgoingServer(u"127.0.0.1");
  main.SetOutgoingPort(Utf8ToUtf16(std::to_string(port)));
  ASSERT_TRUE(main.SaveAccount());
  Receiver(*Account::CreateAccount(u"bob", dir.Dir()), "bob", servers.Pop3Port());
  SaveAccountList(dir.Dir(), {u"main", u"bob"});
  Load();
  Open();
  CloseBoxes();
  ChooseMail("Send and Receive");
  TransportPanel* panel = nullptr;
  ASSERT_TRUE(RunUntil([&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* found = dynamic_cast<TransportPanel*>(top); found != nullptr && found->isVisible())
        panel = found;
    return panel != nullptr;
  }));
  ASSERT_TRUE(MailRunGoing());

  // Removing main while it sends: refused, and said so.
  WithDialog(
      [](QDialog& d) {
        SendDialogMessage(d, DialogMessage::Command, AccountDialog::kRemoveAccount);
        SendDialogMessage(d, DialogMessage::Command, AccountDialog::kOk);
      },
      [this] { window->Dispatch(kCmdAccount); });
  ASSERT_TRUE(RunUntil([&] { return !boxes.empty(); }));
  EXPECT_NE(boxes[0].find("Not removed"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[0].find("main"), std::string::npos) << boxes[0];
  EXPECT_EQ(app->accounts.size(), 2u);
  EXPECT_EQ(LoadAccountList(dir.Dir(), u"main").names, (std::vector<std::u16string>{u"main", u"bob"}));

  // Cancel ends the whole round: bob's turn never comes.
  QTest::mouseClick(panel->CancelButton(), Qt::LeftButton);
  EXPECT_TRUE(RunUntil([] { return !MailRunGoing(); }));
  EXPECT_EQ(FolderOf(1, Store::kInbox).EntryCount(), 0u);
  EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace
}  // namespace vellumite
