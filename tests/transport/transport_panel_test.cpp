// The transport's window under the offscreen platform, against the loopback
// servers: the window's thread keeps running during a run, the progress is
// shown, Cancel ends a run that waits on a silent server, and the password
// question is asked on the window's thread.

#include "transport/ui/transport_panel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <set>

#include "platform/posix/code_pages_iconv.h"
#include "store/folder.h"
#include "store/message.h"
#include "store/store.h"
#include "tests/support/notation.h"
#include "tests/transport/test_servers.h"
#include "tests/transport/transport_fixture.h"
#include "text/language_file.h"
#include "text/utf.h"

namespace vellumite {
namespace {

using namespace test;

// Waits, with the event loop running, until `done` or the time is up.
bool RunUntil(const std::function<bool()>& done, int milliseconds) {
  // `processEvents` returns at once when nothing is pending, so this loop polls `done` rather than
  // sleeping; the 5 ms bound keeps a busy queue from holding it long past the deadline.
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // Asked once more, so a condition met in the last pass counts even when the time ran out during
  // it.
  return done();
}

class PanelTest : public TransportFixture {
 protected:
  // With `remember` false the account has neither a stored password nor the remember flag, so a
  // run has to ask for one.
  std::unique_ptr<Account> Receiver(int port, bool remember) {
    auto account = NewAccount(u"bob");
    account->SetIncomingServer(u"127.0.0.1");
    account->SetIncomingPort(Utf8ToUtf16(std::to_string(port)));
    account->SetIncomingUser(u"bob");
    account->SetIncomingPassword(remember ? u"bob-pass" : u"");
    account->SetIncomingOption(remember);
    return account;
  }
};

TEST_F(PanelTest, ReceivesWhileTheWindowGoesOnAndShowsItsProgress) {
  MailServers servers;
  servers.StartPop3({{"bob", "bob-pass"}});
  // Twenty messages of some 20 kB each keep the run going long enough for the 1 ms timer below to
  // fire several times while mail is coming in.
  for (int i = 0; i < 20; ++i)
    servers.PutMessage("bob", std::to_string(i) + ".eml",
                       "From: a@example.org\r\nSubject: n" + std::to_string(i) + "\r\n\r\ntext " +
                           std::string(20000, 'x') + "\r\n");
  auto account = Receiver(servers.Pop3Port(), true);
  ConnectionSettings settings;
  settings.caFile = servers.CaFile();
  TransportPanel panel(nullptr, *account, TransportTask::Receive, settings);
  std::optional<TransportResult> result;
  int ticks = 0;
  std::set<QString> texts;
  QTimer timer;
  // The ticks serve two checks: their number shows that the event loop was not blocked, and each
  // one samples the status text, which can change more than once between two ticks.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    texts.insert(panel.Status()->text());
    if (const char* keep = std::getenv("VELLUMITE_KEEP_SCREENSHOT"))
      if (panel.Status()->text().startsWith("Receiving message 10")) panel.grab().save(keep);
  });
  timer.start(1);
  panel.Start([&](const TransportResult& r) { result = r; });
  // The result ends the wait too, so a run that finishes without ever showing the panel fails at
  // the next check instead of using up the 20 seconds.
  ASSERT_TRUE(RunUntil([&] { return panel.isVisible() || result.has_value(); }, 20000));
  EXPECT_TRUE(panel.isVisible());  // shown with the run's first step
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }, 20000));
  EXPECT_FALSE(result->error);
  EXPECT_EQ(result->received, 20u);
  EXPECT_EQ(account->AccountStore().FolderAt(Store::kInbox).EntryCount(), 20u);
  EXPECT_GT(ticks, 5);  // the window's thread was free during the run
  // The last text may be gone before a tick samples it, so the one before it is accepted as well.
  EXPECT_TRUE(texts.count("Receiving message 20 of 20") || texts.count("Receiving message 19 of 20"));
  EXPECT_FALSE(panel.isVisible());
  EXPECT_FALSE(panel.Running());
}

TEST_F(PanelTest, CancelEndsARunWaitingOnASilentServer) {
  // An SMTP client waits for the server's greeting before it sends a command; this server takes
  // the connection and sends none, which keeps the run waiting until it is cancelled.
  SilentServer silent;
  const int port = silent.Port();
  ASSERT_NE(port, 0);

  auto account = NewAccount(u"asa");
  account->SetOwnAddress(u"asa@example.org");
  account->SetOutgoingServer(u"127.0.0.1");
  account->SetOutgoingPort(Utf8ToUtf16(std::to_string(port)));
  Message& message = account->AccountStore().Outbox().NewMessage();
  message.SetTo(u"bob@example.org");
  message.SetBody(Codes("x\n"));
  message.SaveMessage();
  TransportPanel panel(nullptr, *account, TransportTask::Send, ConnectionSettings());
  std::optional<TransportResult> result;
  panel.Start([&](const TransportResult& r) { result = r; });
  // The condition is never true, so this simply runs the event loop for 300 ms, time for the run
  // to connect and begin waiting.
  RunUntil([] { return false; }, 300);
  ASSERT_FALSE(result.has_value());
  QElapsedTimer clock;
  clock.start();
  // `click` calls the handler directly, so the two checks that follow see its effect before any
  // further event is processed.
  panel.CancelButton()->click();
  EXPECT_FALSE(panel.CancelButton()->isEnabled());
  EXPECT_EQ(panel.Status()->text(), "Cancelling…");
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }, 3000));
  // Three seconds only limit the wait above; this is the real bound, counted from the click. A
  // cancel that had to wait for a long network timeout would miss it.
  EXPECT_LT(clock.elapsed(), 800);
  EXPECT_TRUE(result->cancelled);
  EXPECT_FALSE(result->error);
  EXPECT_EQ(panel.Status()->text(), "Cancelling…");  // no later step took its place
  EXPECT_EQ(account->AccountStore().Outbox().EntryCount(), 1u);
}

TEST_F(PanelTest, PasswordIsAskedOnTheWindowsThreadEachRun) {
  MailServers servers;
  servers.StartPop3({{"bob", "bob-pass"}});
  auto account = Receiver(servers.Pop3Port(), false);
  ConnectionSettings settings;
  settings.caFile = servers.CaFile();
  int asked = 0;
  bool onWindowThread = true;
  QWidget mainWindow;
  mainWindow.setGeometry(100, 100, 600, 400);
  mainWindow.show();
  // Each run has a panel of its own but the same account, so a password kept from the first run
  // would show as a missing second question.
  for (int run = 0; run < 2; ++run) {
    // The callback is built before the panel exists, so it reaches the panel through this pointer,
    // which is set before `Start` can lead to a question.
    TransportPanel* shown = nullptr;
    TransportPanel panel(
        &mainWindow, *account, TransportTask::Receive, settings,
        [&](QWidget* owner, bool outgoing, std::u16string& user) -> std::optional<std::u16string> {
          ++asked;
          onWindowThread = onWindowThread && QThread::currentThread() == qApp->thread();
          EXPECT_FALSE(outgoing);
          EXPECT_EQ(user, u"bob");
          // Asked over the window that started the run, before the panel
          // shows anything of it.
          EXPECT_EQ(owner, &mainWindow);
          EXPECT_FALSE(shown->isVisible());
          EXPECT_EQ(shown->Status()->text(), QString());
          return u"bob-pass";
        });
    shown = &panel;
    std::optional<TransportResult> result;
    panel.Start([&](const TransportResult& r) { result = r; });
    ASSERT_TRUE(RunUntil([&] { return result.has_value(); }, 10000));
    EXPECT_FALSE(result->error);
  }
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(onWindowThread);
  EXPECT_EQ(account->IncomingPassword(), u"");
}

TEST_F(PanelTest, DecliningThePasswordEndsTheRunBeforeAnyConnection) {
  // Nothing listens on the port: a connection would end in an error.
  auto account = Receiver(FreePort(), false);
  // An empty optional is the answer of a user who declines, as distinct from an empty password.
  TransportPanel panel(nullptr, *account, TransportTask::Receive, ConnectionSettings(),
                       [](QWidget*, bool, std::u16string&) { return std::optional<std::u16string>(); });
  std::optional<TransportResult> result;
  panel.Start([&](const TransportResult& r) { result = r; });
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }, 10000));
  EXPECT_TRUE(result->cancelled);
  EXPECT_FALSE(result->error);
  EXPECT_FALSE(panel.isVisible());
}

// Writes `text` as the program's language file (UTF-16LE with its mark).
void WriteLanguageFile(const std::string& path, const std::u16string& text) {
  // The mark FF FE comes first, then each unit with its low byte ahead: 'P', 0x0050, is written as
  // 50 00.
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  WriteBytes(path, bytes);
}

TEST_F(PanelTest, TextsComeFromTheLanguageFile) {
  WriteLanguageFile(program.dir.File("vellumite.lng"),
                    u"[ShellWnd]\r\nFolderOutboxEng=Outbox\r\nFolderInboxEng=Inbox\r\nFolderSendEng=Sent\r\n"
                    u"FolderDraftsEng=Drafts\r\nFolderTrashEng=Trash\r\n"
                    u"[TransportWnd]\r\nTitleEng=Post\r\nText01Eng=Verbinden\r\nText02Eng=Senden %1/%2\r\n"
                    u"Text03Eng=Holen %1/%2\r\nText04Eng=Abbrechen...\r\nText05Eng=Halt\r\n");
  // Forgets a language file loaded earlier; without this the panel could still take its texts from
  // that one rather than from the file just written.
  UnloadLanguageFileForTesting();
  MailServers servers;
  servers.StartPop3({{"bob", "bob-pass"}});
  servers.PutMessage("bob", "1.eml", "From: a@example.org\r\nSubject: one\r\n\r\ntext\r\n");
  auto account = Receiver(servers.Pop3Port(), true);
  ConnectionSettings settings;
  settings.caFile = servers.CaFile();
  TransportPanel panel(nullptr, *account, TransportTask::Receive, settings);
  EXPECT_EQ(panel.windowTitle(), "Post");
  EXPECT_EQ(panel.CancelButton()->text(), "Halt");
  std::set<QString> texts;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { texts.insert(panel.Status()->text()); });
  timer.start(1);
  std::optional<TransportResult> result;
  panel.Start([&](const TransportResult& r) { result = r; });
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }, 10000));
  EXPECT_FALSE(result->error);
  EXPECT_TRUE(texts.count("Holen 1/1") || texts.count("Verbinden")) << texts.size();
  // The empty text is allowed because ticks can come before the run's first step; anything else,
  // such as an English default, means a text did not come from the file.
  for (const QString& text : texts)
    EXPECT_TRUE(text.isEmpty() || text == "Verbinden" || text == "Holen 1/1") << text.toStdString();
}

TEST(PanelTexts, TheShippedLanguageFileHoldsThemAll) {
  LanguageFile file;
  file.Load(VELLUMITE_RUNTIME_DIR "vellumite.lng");
  const std::pair<const char16_t*, const char*> kTexts[] = {
      {u"Title", "Vellumite"},
      {u"Text01", "Connecting to the mail server…"},
      {u"Text02", "Sending message %1 of %2"},
      {u"Text03", "Receiving message %1 of %2"},
      {u"Text04", "Cancelling…"},
      {u"Text05", "Cancel"},
  };
  for (const auto& [key, text] : kTexts) {
    const auto found = file.Text(u"TransportWnd", key);
    ASSERT_TRUE(found.has_value()) << text;
    EXPECT_EQ(Utf16ToUtf8(std::u16string(*found)), text);
  }
}

}  // namespace
}  // namespace vellumite

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vellumite::IconvCodePages converter;  // as the client installs at start
  vellumite::SetCodePages(&converter);
  ::testing::InitGoogleTest(&argc, argv);
  // This includes the tests defined below `main`: gtest registers each one during static
  // initialization, before `main` begins.
  const int result = RUN_ALL_TESTS();
  // Taken out again while `converter` still exists, so no pointer to a destroyed object is left
  // behind.
  vellumite::SetCodePages(nullptr);
  return result;
}

namespace vellumite {
namespace {

// A failed run's message shows the server dialogue behind "Show Details",
// and the dialogue never holds the password.
TEST_F(PanelTest, AFailedRunShowsTheServerDialogueWithoutThePassword) {
  MailServers servers;
  servers.StartPop3({{"bob", "bob-pass"}});
  auto account = Receiver(servers.Pop3Port(), true);
  account->SetIncomingPassword(u"wrong-pass-1234");
  ConnectionSettings settings;
  settings.caFile = servers.CaFile();
  // No panel here: the run is called directly on the test's thread, with a host that only records,
  // so the result is complete when the call returns.
  RecordingHost host;
  std::atomic<bool> cancel{false};
  const TransportResult result =
      RunTransport(TransportTask::Receive, *account, host, settings, cancel, converter);
  ASSERT_TRUE(result.error);
  // Dovecot takes the login by SASL PLAIN: its answer is blotted out.
  EXPECT_NE(result.dialogue.find("C: AUTH PLAIN\nS: + \nC: ***\n"), std::string::npos) << result.dialogue;
  EXPECT_NE(result.dialogue.find("S: -ERR"), std::string::npos) << result.dialogue;
  // PLAIN sends name and password together in base64, so the clear text alone would not betray an
  // unblotted login; the encoded form is searched for too.
  EXPECT_EQ(result.dialogue.find("wrong-pass-1234"), std::string::npos) << result.dialogue;
  EXPECT_EQ(result.dialogue.find("AGJvYgB3cm9uZy1wYXNzLTEyMzQ"), std::string::npos) << result.dialogue;
  const auto box =
      RunFailureBox(nullptr, "Vellumite", "The incoming mail server refused the password.", result);
  EXPECT_EQ(box->text(), "The incoming mail server refused the password.");
  EXPECT_EQ(box->detailedText().toStdString(), result.dialogue);
  if (const char* shot = std::getenv("VELLUMITE_KEEP_SCREENSHOT")) {
    box->show();
    // QMessageBox gives its details button the action role; clicking it opens the dialogue so that
    // the picture includes it.
    for (QAbstractButton* button : box->buttons())
      if (box->buttonRole(button) == QMessageBox::ActionRole) button->click();
    QCoreApplication::processEvents();
    box->grab().save(shot);
  }
}

}  // namespace
}  // namespace vellumite
