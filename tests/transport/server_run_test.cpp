// Runs against real servers on the loopback address: Dovecot for POP3 and the
// delivering SMTP server of smtp_server.py, both with TLS on a certificate of
// a test authority that the client is given as its certificate file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "attach/attachments.h"
#include "export/png_file.h"
#include "store/entry.h"
#include "store/folder.h"
#include "store/message.h"
#include "store/store.h"
#include "tests/support/notation.h"
#include "tests/transport/test_servers.h"
#include "tests/transport/transport_fixture.h"
#include "text/utf.h"
#include "transport/mail_servers.h"
#include "transport/transport_error.h"

namespace vellumite {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace test;

// Entries marked deleted still count in EntryCount, so a letter that has left the outbox could be
// counted as present without this test. The negated flag adds 1 for a live entry and 0 for a
// deleted one.
size_t LiveEntries(Folder& folder) {
  size_t count = 0;
  for (size_t i = 0; i < folder.EntryCount(); ++i) count += !folder.EntryAt(i).deleted;
  return count;
}

// The POP3 server is started for each test, the SMTP server by the tests that need it, since they
// differ in its options. StartSmtp has to come before Sender, and a restarted POP3 server before
// Receiver, because both helpers copy the port of the moment into the account.
class ServerRunTest : public TransportFixture {
 protected:
  // The client is given the test authority here, so runs verify the servers' certificates instead
  // of skipping the check. The short limits keep a run against a dead server from holding up the
  // tests.
  ServerRunTest() {
    servers.StartPop3({{"bob", "bob-pass"}, {"asa", "asa-pass"}});
    settings.caFile = servers.CaFile();
    settings.connectTimeoutSeconds = 5;
    settings.stallSeconds = 10;
  }

  std::unique_ptr<Account> Sender() {
    auto account = NewAccount(u"asa");
    account->SetFullName(u"Åsa Berg");
    account->SetOwnAddress(u"asa@example.org");
    account->SetOutgoingServer(u"127.0.0.1");
    account->SetOutgoingPort(Utf8ToUtf16(std::to_string(servers.SmtpPort())));
    account->SetOutgoingUser(u"asa");
    account->SetOutgoingPassword(u"smtp-pass");
    account->SetOutgoingOption(true);
    account->SetOutgoingAuthentication(true);
    account->SaveAccount();
    return account;
  }
  // Without `remember` the account has neither a stored password nor the option set, so a run has
  // to get the password from the host.
  std::unique_ptr<Account> Receiver(bool remember = true) {
    auto account = NewAccount(u"bob");
    account->SetOwnAddress(u"bob@example.org");
    account->SetIncomingServer(u"127.0.0.1");
    account->SetIncomingPort(Utf8ToUtf16(std::to_string(servers.Pop3Port())));
    account->SetIncomingUser(u"bob");
    account->SetIncomingPassword(remember ? u"bob-pass" : u"");
    account->SetIncomingOption(remember);
    account->SaveAccount();
    return account;
  }
  // The Bcc brings a copy of the letter to Åsa's mailbox as well, so counts of delivered letters
  // are taken from Bob's alone. The letter is saved before the outbox's index that lists it.
  Message& Outgoing(Account& account, const std::string& notation, const std::u16string& subject) {
    Message& message = account.AccountStore().Outbox().NewMessage();
    message.SetTo(u"Bob <bob@example.org>");
    message.SetBcc(u"asa@example.org");
    message.SetSubject(subject);
    message.SetBody(Codes(notation));
    message.SaveMessage();
    account.AccountStore().Outbox().SaveFolderIndex();
    return message;
  }
  TransportResult Run(TransportTask task, Account& account) {
    return RunTransport(task, account, host, settings, cancel, converter);
  }

  MailServers servers;
  ConnectionSettings settings;
  RecordingHost host;
  // A run holds this flag by reference, so the progress hook can set it while the run is under
  // way. It stays set afterwards and would cancel a later run of the same test.
  std::atomic<bool> cancel{false};
};

// One letter makes the whole round: outbox, SMTP server, Bob's mailbox, POP3 server, Bob's inbox.
// It is compared at both ends, and in between a separate program examines the delivered file, so
// that an error made alike in writing and reading cannot hide.
TEST_F(ServerRunTest, LetterWithFormulasAndAttachmentsArrivesExactAndOnlyOnce) {
  servers.StartSmtp(true, "asa:smtp-pass");
  auto sender = Sender();
  const std::string notation = "Dear Bob,\nthe ratio $(F(a+b|c)) and the matrix $(M[()](1,2;3,4)).\nÅsa\n";
  Message& letter = Outgoing(*sender, notation, u"Ratios – ∑");
  // The pattern 0, 32, 65, 98 and so on takes in all 256 byte values in each run of 1024 bytes, as
  // 131 is odd. Zeros, bare line breaks and bytes above 127 must all survive the transfer.
  std::string binary;
  for (int i = 0; i < 300000; ++i) binary += static_cast<char>((i * 131) >> 2);
  // A line of a single dot ends a message in both SMTP and POP3, so this text shows that such a
  // line neither cuts the attachment short nor comes back doubled.
  const std::string text = "plain notes\r\nwith a dot line\r\n.\r\n";
  AddAttachmentData(letter.Attachments(), letter.AttachmentDirectory(), u"data.bin", binary.data(),
                    binary.size());
  AddAttachmentData(letter.Attachments(), letter.AttachmentDirectory(), u"Notes été.txt", text.data(),
                    text.size());
  // Outgoing saved the letter before it had attachments, so it is saved again with them.
  letter.SaveMessage();
  // Copied before the run, because sending moves the letter out of the outbox.
  const std::u16string sentCodes(letter.Body());

  const TransportResult sent = Run(TransportTask::Send, *sender);
  ASSERT_FALSE(sent.error) << ErrorOf(sent) << servers.SmtpLog();
  EXPECT_EQ(sent.sent, 1u);
  Store& senderStore = sender->AccountStore();
  EXPECT_EQ(LiveEntries(senderStore.Outbox()), 0u);
  ASSERT_EQ(senderStore.FolderAt(Store::kSent).EntryCount(), 1u);
  // The password is stored with the account, so the host has no reason to be asked.
  EXPECT_EQ(host.asked, 0);
  // Delivered to Bob, and by Bcc to Åsa herself.
  ASSERT_EQ(servers.MaildirFiles("bob").size(), 1u);
  ASSERT_EQ(servers.MaildirFiles("asa").size(), 1u);

  // What another mail program makes of it.
  const std::string eml = servers.MaildirFiles("bob").front();
  const std::string pageDir = servers.Dir() + "page/";
  const std::string checkLog = servers.Dir() + "check.log";
  // The script's findings go to the log, which is read back below; an exit status other than 0
  // ends the test, since the report would then mean nothing.
  ASSERT_EQ(RunCommand({"/usr/bin/python3", VELLUMITE_TRANSPORT_TESTS "/check_mail.py", eml, "--html-dir",
                        pageDir, "--text", servers.Dir() + "text.txt"},
                       checkLog),
            0);
  const std::string report = ReadText(checkLog);
  EXPECT_THAT(report, HasSubstr("defects: 0"));
  // The two formulas of the body become two pictures, and the HTML part refers to both.
  EXPECT_THAT(report, HasSubstr("pictures: 2"));
  EXPECT_THAT(report, HasSubstr("html-references: 2"));
  EXPECT_THAT(report, HasSubstr("bcc-header: no"));
  // The plain text part carries a formula as LaTeX, so the fraction F(a+b|c) reads \frac{a+b}{c}
  // there.
  EXPECT_THAT(ReadText(servers.Dir() + "text.txt"), HasSubstr("\\frac{a+b}{c}"));

  auto receiver = Receiver();
  const TransportResult received = Run(TransportTask::Receive, *receiver);
  ASSERT_FALSE(received.error) << ErrorOf(received);
  EXPECT_EQ(received.received, 1u);
  Folder& inbox = receiver->AccountStore().FolderAt(Store::kInbox);
  ASSERT_EQ(inbox.EntryCount(), 1u);
  Message& arrived = *inbox.MessageAt(0);
  // The body must come back as the same codes and not merely look alike, so formulas stay editable
  // for the receiver.
  EXPECT_EQ(std::u16string(arrived.Body()), sentCodes);
  EXPECT_EQ(arrived.Subject(), u"Ratios – ∑");
  EXPECT_TRUE(inbox.EntryAt(0).unread);
  std::map<std::string, std::string> files;
  for (const auto& attachment : arrived.Attachments())
    files[FileNamePart(attachment->Path())] = ReadText(attachment->Path());
  // Comparing whole maps also catches a file too many: the pictures of the formulas must not turn
  // up among the attachments.
  EXPECT_EQ(files, (std::map<std::string, std::string>{{"Notes été.txt", text}, {"data.bin", binary}}));

  // The same mailbox is read again; the message must be known from the first run and not be stored
  // a second time.
  const TransportResult again = Run(TransportTask::Receive, *receiver);
  ASSERT_FALSE(again.error) << ErrorOf(again);
  EXPECT_EQ(again.received, 0u);
  EXPECT_EQ(inbox.EntryCount(), 1u);
  EXPECT_FALSE(fs::exists(receiver->AccountStore().Directory() + "incoming.tmp"));

  // The HTML part in a browser, when one is installed.
  if (fs::exists("/usr/bin/chromium")) {
    const std::string shot = servers.Dir() + "page.png";
    std::vector<std::string> argv = {"/usr/bin/chromium",
                                     "--headless",
                                     "--disable-gpu",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--user-data-dir=" + servers.Dir() + "chromium-profile",
                                     "--window-size=700,200",
                                     "--screenshot=" + shot};
    // Chromium refuses to start as root with its sandbox on, which is the usual case in a
    // container.
    if (::geteuid() == 0) argv.push_back("--no-sandbox");
    argv.push_back("file://" + pageDir + "page.html");
    ASSERT_EQ(RunCommand(argv, servers.Dir() + "chromium.log"), 0)
        << ReadText(servers.Dir() + "chromium.log");
    const PixelBuffer picture = ReadPng(shot);
    // A blank or broken page would have hardly any dark pixels. The low byte of a pixel is tested
    // against 128, and more than 300 dark ones among the 700 by 200 show that something was drawn.
    size_t dark = 0;
    for (int32_t y = 0; y < picture.Height(); ++y)
      for (int32_t x = 0; x < picture.Width(); ++x) dark += (picture.Get(x, y) & 0xFF) < 128;
    EXPECT_GT(dark, 300u);
    if (const char* keep = std::getenv("VELLUMITE_KEEP_SCREENSHOT"))
      fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
  }
}

// Both halves break a connection midway, first while sending and then while receiving, and then
// run again. The counts must add up exactly, 2 and 3 of five letters each time, with nothing lost
// or doubled.
TEST_F(ServerRunTest, ServerGoneMidwayLeavesTheRestForTheNextRunAndSendsNothingTwice) {
  servers.StartSmtp(true, "asa:smtp-pass", 3);  // dies when the third letter's data arrives
  auto sender = Sender();
  for (int i = 1; i <= 5; ++i)
    Outgoing(*sender, "letter " + std::to_string(i) + "\n", u"number " + Utf8ToUtf16(std::to_string(i)));
  const TransportResult first = Run(TransportTask::Send, *sender);
  EXPECT_TRUE(first.error);
  EXPECT_EQ(first.sent, 2u);
  EXPECT_EQ(LiveEntries(sender->AccountStore().Outbox()), 3u);
  EXPECT_EQ(servers.MaildirFiles("bob").size(), 2u);

  servers.StartSmtp(true, "asa:smtp-pass");
  // The new server has a port of its own, while the account still holds that of the dead one.
  sender->SetOutgoingPort(Utf8ToUtf16(std::to_string(servers.SmtpPort())));
  const TransportResult second = Run(TransportTask::Send, *sender);
  ASSERT_FALSE(second.error) << ErrorOf(second);
  EXPECT_EQ(second.sent, 3u);
  EXPECT_EQ(LiveEntries(sender->AccountStore().Outbox()), 0u);
  EXPECT_EQ(sender->AccountStore().FolderAt(Store::kSent).EntryCount(), 5u);
  ASSERT_EQ(servers.MaildirFiles("bob").size(), 5u);

  // Receiving, with the POP3 server killed once the second message is in.
  auto receiver = Receiver();
  // Progress with index 3 and no bytes done comes before the third message is fetched, so two
  // messages are already stored when the server is killed.
  host.onProgress = [&](const TransportProgress& progress) {
    if (progress.stage == TransportProgress::Stage::Receiving && progress.index == 3 &&
        progress.bytesDone == 0)
      servers.KillPop3();
  };
  const TransportResult cut = Run(TransportTask::Receive, *receiver);
  EXPECT_TRUE(cut.error);
  EXPECT_EQ(cut.received, 2u);
  Folder& inbox = receiver->AccountStore().FolderAt(Store::kInbox);
  EXPECT_EQ(inbox.EntryCount(), 2u);
  // Receiving took nothing away from the server, so the three missing messages can still be
  // fetched.
  EXPECT_EQ(servers.MaildirFiles("bob").size(), 5u);

  // Left in place, the hook would kill the new server as well once index 3 came up again.
  host.onProgress = nullptr;
  servers.StartPop3({{"bob", "bob-pass"}, {"asa", "asa-pass"}});
  receiver->SetIncomingPort(Utf8ToUtf16(std::to_string(servers.Pop3Port())));
  const TransportResult rest = Run(TransportTask::Receive, *receiver);
  ASSERT_FALSE(rest.error) << ErrorOf(rest);
  EXPECT_EQ(rest.received, 3u);
  ASSERT_EQ(inbox.EntryCount(), 5u);
  // A set drops repeats, so five subjects among five entries mean that no message was stored
  // twice.
  std::set<std::u16string> subjects;
  for (size_t i = 0; i < inbox.EntryCount(); ++i) subjects.insert(inbox.EntryAt(i).subject);
  EXPECT_EQ(subjects.size(), 5u);
}

// A remembered password that was lost (the account dropped a protected form
// that could not be opened any more) is asked for instead of being sent
// empty.
TEST_F(ServerRunTest, RememberedPasswordThatWasLostIsAsked) {
  auto receiver = Receiver(true);
  // The option to remember stays set while the password is gone; a run that went by the option
  // alone would send an empty password.
  receiver->SetIncomingPassword(u"");
  ASSERT_TRUE(receiver->SaveAccount());
  host.answer = u"bob-pass";
  const TransportResult result = Run(TransportTask::Receive, *receiver);
  ASSERT_FALSE(result.error) << ErrorOf(result);
  EXPECT_EQ(host.asked, 1);
  EXPECT_FALSE(host.askedOutgoing);
}

TEST_F(ServerRunTest, PasswordNotRememberedIsAskedEachTimeAndWrittenNowhere) {
  servers.StartSmtp(true, "asa:smtp-pass");
  auto receiver = Receiver(false);
  host.answer = u"bob-pass";
  ASSERT_FALSE(Run(TransportTask::Receive, *receiver).error);
  ASSERT_FALSE(Run(TransportTask::Receive, *receiver).error);
  // One question for each of the two runs: the answer serves the run that asked and is not kept
  // for the next.
  EXPECT_EQ(host.asked, 2);
  EXPECT_FALSE(host.askedOutgoing);
  EXPECT_EQ(receiver->IncomingPassword(), u"");
  // All files under the program's directory are searched, so a log or a temporary copy would be
  // caught as well as the account file.
  for (const auto& entry : fs::recursive_directory_iterator(program.dir.Dir()))
    if (entry.is_regular_file()) {
      const std::string bytes = ReadText(entry.path().string());
      EXPECT_EQ(bytes.find("bob-pass"), std::string::npos) << entry.path();
      // The same password as UTF-16, low byte first. The length is given because the literal holds
      // zero bytes, at which a plain C string would end: eight characters make 16 bytes, less the
      // last zero.
      EXPECT_EQ(bytes.find(std::string("b\0o\0b\0-\0p\0a\0s\0s", 15)), std::string::npos) << entry.path();
    }
  // Declining ends the run as cancelled, with nothing sent to the server.
  host.answer.reset();
  const TransportResult declined = Run(TransportTask::Receive, *receiver);
  EXPECT_TRUE(declined.cancelled);
  EXPECT_FALSE(declined.error);
}

TEST_F(ServerRunTest, ALoopbackServerWithoutTlsMayHaveThePassword) {
  // This server takes the place of the one started by the fixture, without TLS this time; Receiver
  // comes after it to pick up its port.
  servers.StartPop3({{"bob", "bob-pass"}}, false);
  servers.PutMessage("bob", "1.eml", "From: a@example.org\r\nSubject: plain\r\n\r\nhello\r\n");
  auto receiver = Receiver();
  const TransportResult result = Run(TransportTask::Receive, *receiver);
  ASSERT_FALSE(result.error) << ErrorOf(result);
  EXPECT_EQ(result.received, 1u);
}

// `arrange` spoils one thing in the account or the settings; the section and number say which
// error must come of it.
struct FailureRow {
  const char* name;
  std::function<void(MailServers&, Account&, ConnectionSettings&)> arrange;
  TransportSection section;
  int number;
};

TEST_F(ServerRunTest, FailuresNameTheirSectionAndTheServer) {
  // In the last row the host holds '/' and '@'. Put into a URL unchecked, it could name another
  // host or path, so the run is expected to treat the whole as a host that is not found.
  const FailureRow rows[] = {
      {"wrong password",
       [](MailServers&, Account& a, ConnectionSettings&) { a.SetIncomingPassword(u"nope"); },
       TransportSection::Pop3, pop3_error::kPasswordRefused},
      {"certificate of an unknown authority",
       [](MailServers& s, Account&, ConnectionSettings& c) { c.caFile = s.ForeignCaFile(); },
       TransportSection::Tls, tls_error::kCertificate},
      {"nothing listening",
       [](MailServers&, Account& a, ConnectionSettings&) {
         a.SetIncomingPort(Utf8ToUtf16(std::to_string(FreePort())));
       },
       TransportSection::Socket, socket_error::kRefused},
      {"host name with URL characters",
       [](MailServers&, Account& a, ConnectionSettings&) { a.SetIncomingServer(u"127.0.0.1/x@evil"); },
       TransportSection::Socket, socket_error::kHostNotFound},
  };
  for (const FailureRow& row : rows) {
    SCOPED_TRACE(row.name);
    auto receiver = Receiver();
    // The row changes a copy of the settings, and a fresh account is made above, so one row's
    // fault does not carry over to the next.
    ConnectionSettings local = settings;
    row.arrange(servers, *receiver, local);
    const TransportResult result =
        RunTransport(TransportTask::Receive, *receiver, host, local, cancel, converter);
    // This must end the test when no error came, since rethrowing a null exception pointer is
    // undefined.
    ASSERT_TRUE(result.error);
    try {
      std::rethrow_exception(result.error);
    } catch (const TransportError& error) {
      EXPECT_EQ(error.Section(), row.section) << error.Detail();
      EXPECT_EQ(error.Number(), row.number) << error.Detail();
      EXPECT_THAT(Utf16ToUtf8(error.ErrorText()), HasSubstr("(" + error.Server() + ")"));
      EXPECT_THAT(error.Server(), HasSubstr("127.0.0.1"));
    }
  }
}

TEST_F(ServerRunTest, CancelStopsARunAtOnceAndLeavesTheOutbox) {
  servers.StartSmtp(true, "asa:smtp-pass");
  auto sender = Sender();
  for (int i = 0; i < 3; ++i) Outgoing(*sender, "x\n", u"s");
  // The flag is set at the first report of sending, when a letter may already be on its way.
  host.onProgress = [&](const TransportProgress& progress) {
    if (progress.stage == TransportProgress::Stage::Sending) cancel.store(true);
  };
  const TransportResult result = Run(TransportTask::Send, *sender);
  EXPECT_TRUE(result.cancelled);
  EXPECT_FALSE(result.error);
  // That one letter may still get through, so either outcome is allowed: 0 sent with 3 left in the
  // outbox, or 1 sent with 2 left. The sum must be 3, and the server must hold as many letters as
  // the run reports.
  EXPECT_LE(result.sent, 1u);
  EXPECT_EQ(LiveEntries(sender->AccountStore().Outbox()) + result.sent, 3u);
  EXPECT_EQ(servers.MaildirFiles("bob").size(), result.sent);
}

}  // namespace
}  // namespace vellumite

namespace vellumite {
namespace {

// The Message-ID header of a delivered file.
std::string MessageIdOf(const std::string& path) {
  const std::string text = ReadText(path);
  const size_t at = text.find("Message-ID: <");
  // A file without the header gives an empty string. Two of those would compare equal, so a test
  // checks for an empty id before it compares ids.
  if (at == std::string::npos) return {};
  // 13 is the length of the text searched for, so the id starts right after the '<'. With the
  // header found at 100 and '>' at 130, it is the 17 characters from 113.
  return text.substr(at + 13, text.find('>', at) - at - 13);
}

class SendRunTest : public ServerRunTest {
 protected:
  // Unlike Outgoing this sets no Bcc and leaves the recipients to the test, so a letter that is
  // sent reaches exactly the addresses given.
  Message& Letter(Account& account, const std::u16string& to, const std::u16string& subject) {
    Message& message = account.AccountStore().Outbox().NewMessage();
    message.SetTo(to);
    message.SetSubject(subject);
    message.SetBody(Codes("text\n"));
    message.SaveMessage();
    account.AccountStore().Outbox().SaveFolderIndex();
    return message;
  }
  // Gives null when the folder has no live entry, and the last one if there are several.
  Message* OnlyLetterOf(Folder& folder) {
    Message* found = nullptr;
    for (size_t i = 0; i < folder.EntryCount(); ++i)
      if (!folder.EntryAt(i).deleted) found = folder.MessageAt(i);
    return found;
  }
};

TEST_F(SendRunTest, ARefusedRecipientLeavesItsLetterWithTheReasonAndTheRestIsSent) {
  servers.StartSmtp(true, "asa:smtp-pass", 0, {"--refuse", "nobody@example.org"});
  auto sender = Sender();
  Letter(*sender, u"bob@example.org", u"first");
  // One good and one refused address in the same letter. Bob must not get it either: the letter
  // stays in the outbox for another try, and he would then receive it twice.
  Letter(*sender, u"bob@example.org, nobody@example.org", u"to nobody");
  Letter(*sender, u"bob@example.org", u"third");
  const TransportResult result = Run(TransportTask::Send, *sender);
  EXPECT_EQ(result.sent, 2u) << ErrorOf(result) << "\n" << result.dialogue;
  const std::optional<TransportError> error = TransportErrorOf(result);
  ASSERT_TRUE(error) << ErrorOf(result);
  EXPECT_EQ(error->Number(), smtp_error::kRecipientRefused) << error->Detail();
  const std::string text = Utf16ToUtf8(error->ErrorText());
  EXPECT_THAT(text, HasSubstr("\"to nobody\""));
  EXPECT_THAT(text, HasSubstr("nobody@example.org"));
  EXPECT_THAT(text, HasSubstr("550 5.1.1"));
  Message* kept = OnlyLetterOf(sender->AccountStore().Outbox());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Subject(), u"to nobody");
  ASSERT_TRUE(kept->SendFailure());
  EXPECT_THAT(Utf16ToUtf8(*kept->SendFailure()), HasSubstr("nobody@example.org: 550 5.1.1"));
  // Bob got the other two, and not the refused one.
  EXPECT_EQ(servers.MaildirFiles("bob").size(), 2u);
  EXPECT_EQ(LiveEntries(sender->AccountStore().FolderAt(Store::kSent)), 2u);
  // The dialogue of the run is kept, without the password.
  EXPECT_THAT(result.dialogue, HasSubstr("RCPT TO:<nobody@example.org>"));
  EXPECT_THAT(result.dialogue, Not(HasSubstr("smtp-pass")));
  EXPECT_THAT(result.dialogue, Not(HasSubstr("AGFzYQBzbXRwLXBhc3M")));  // base64 of "\0asa\0smtp-pass"
  // EHLO named this host by its address.
  EXPECT_THAT(servers.SmtpLog(), HasSubstr("ehlo [127.0.0.1]"));
}

// Refused after its data: the letter stays with the server's reply, and the
// next letter goes over a new connection (the refused session is not reused).
TEST_F(SendRunTest, ALetterRefusedAfterItsDataStaysAndTheNextGoesOverANewConnection) {
  // The two options pick letters by a word of the subject and answer their data with different
  // replies, so the test can tell whose reply was kept where.
  servers.StartSmtp(true, "asa:smtp-pass", 0, {"--refuse-data", "Unwanted", "--fail-data", "Broken"});
  auto sender = Sender();
  Letter(*sender, u"bob@example.org", u"first");
  Letter(*sender, u"bob@example.org", u"Unwanted offer");
  Letter(*sender, u"bob@example.org", u"Broken one");
  Letter(*sender, u"bob@example.org", u"fourth");
  const TransportResult result = Run(TransportTask::Send, *sender);
  // The first and the fourth letter; the fourth shows that two refusals in a row do not end the
  // run.
  EXPECT_EQ(result.sent, 2u) << ErrorOf(result) << "\n" << result.dialogue;
  EXPECT_EQ(result.refused.size(), 2u);
  const std::optional<TransportError> error = TransportErrorOf(result);
  ASSERT_TRUE(error) << ErrorOf(result);
  EXPECT_EQ(error->Number(), smtp_error::kLetterRefused) << error->Detail();
  std::map<std::u16string, std::string> reasons;
  Folder& outbox = sender->AccountStore().Outbox();
  for (size_t i = 0; i < outbox.EntryCount(); ++i)
    if (!outbox.EntryAt(i).deleted)
      reasons[outbox.EntryAt(i).subject] = Utf16ToUtf8(outbox.MessageAt(i)->SendFailure().value_or(u""));
  ASSERT_EQ(reasons.size(), 2u);
  EXPECT_THAT(reasons[u"Unwanted offer"], HasSubstr("554 5.7.1"));
  EXPECT_THAT(reasons[u"Broken one"], HasSubstr("500"));
  EXPECT_EQ(servers.MaildirFiles("bob").size(), 2u);
}

TEST_F(SendRunTest, ALetterOverTheServersSizeLimitIsReportedAsTooLarge) {
  servers.StartSmtp(true, "asa:smtp-pass", 0, {"--size-limit", "20000"});
  auto sender = Sender();
  Message& big = Letter(*sender, u"bob@example.org", u"big");
  // 40000 bytes are over the limit of 20000 before any encoding; in base64 they grow to 53336
  // characters, line breaks not counted.
  const std::string blob(40000, 'b');
  AddAttachmentData(big.Attachments(), big.AttachmentDirectory(), u"blob.bin", blob.data(), blob.size());
  big.SaveMessage();
  Letter(*sender, u"bob@example.org", u"small");
  const TransportResult result = Run(TransportTask::Send, *sender);
  EXPECT_EQ(result.sent, 1u);
  const std::optional<TransportError> error = TransportErrorOf(result);
  ASSERT_TRUE(error) << ErrorOf(result);
  EXPECT_EQ(error->Number(), smtp_error::kTooLarge) << error->Detail() << result.dialogue;
  EXPECT_THAT(Utf16ToUtf8(error->ErrorText()), HasSubstr("larger than the outgoing mail server takes"));
  EXPECT_EQ(OnlyLetterOf(sender->AccountStore().Outbox())->Subject(), u"big");
  EXPECT_EQ(servers.MaildirFiles("bob").size(), 1u);
}

// The server stores the letter and drops the connection before its 250: the
// letter stays, and the next run sends it with the same Message-ID.
TEST_F(SendRunTest, ALostReplyGivesAResendWithTheSameMessageId) {
  servers.StartSmtp(true, "asa:smtp-pass", 0, {"--drop-after-store", "1"});
  auto sender = Sender();
  Letter(*sender, u"bob@example.org", u"once");
  const TransportResult first = Run(TransportTask::Send, *sender);
  const std::optional<TransportError> error = TransportErrorOf(first);
  ASSERT_TRUE(error) << ErrorOf(first);
  // The client cannot know whether the letter was taken, and this number keeps that case apart
  // from a plain refusal, after which no copy would be on the server.
  EXPECT_EQ(error->Number(), smtp_error::kUnconfirmed) << error->Detail() << "\n" << first.dialogue;
  ASSERT_EQ(servers.MaildirFiles("bob").size(), 1u);
  EXPECT_EQ(LiveEntries(sender->AccountStore().Outbox()), 1u);

  const TransportResult second = Run(TransportTask::Send, *sender);
  ASSERT_FALSE(second.error) << ErrorOf(second);
  const std::vector<std::string> files = servers.MaildirFiles("bob");
  // Two copies on the server are accepted here; the shared Message-ID lets the receiving side
  // recognise them as one letter. Sent lists it once all the same.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_FALSE(MessageIdOf(files[0]).empty());
  EXPECT_EQ(MessageIdOf(files[0]), MessageIdOf(files[1]));
  EXPECT_EQ(LiveEntries(sender->AccountStore().FolderAt(Store::kSent)), 1u);
}

TEST_F(SendRunTest, ASubjectOfOneLongWordArrivesWithNoLineOverTheLimit) {
  servers.StartSmtp(true, "asa:smtp-pass");
  auto sender = Sender();
  // A word of 1200 characters has no space at which the header could be folded, so it has to be
  // split in some other way and joined again by the reader without a gap.
  const std::u16string subject(1200, u'w');
  Letter(*sender, u"bob@example.org", subject);
  const TransportResult result = Run(TransportTask::Send, *sender);
  ASSERT_FALSE(result.error) << ErrorOf(result);
  ASSERT_EQ(servers.MaildirFiles("bob").size(), 1u);
  const std::string eml = servers.MaildirFiles("bob").front();
  std::string text = ReadText(eml);
  size_t start = 0, longest = 0;
  // The length measured leaves out the line feed but takes in the carriage return before it.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    longest = std::max(longest, end - start);
  EXPECT_LE(longest, 999u);  // 998 and the CR
  const std::string checkLog = servers.Dir() + "check.log";
  ASSERT_EQ(RunCommand({"/usr/bin/python3", VELLUMITE_TRANSPORT_TESTS "/check_mail.py", eml}, checkLog), 0);
  EXPECT_THAT(ReadText(checkLog), HasSubstr("subject: " + Utf16ToUtf8(subject) + "\n"));
}

// The certificate file chosen for a server is what its certificate is
// verified against; without it the test authority is unknown.
TEST_F(SendRunTest, TheCertificateFileChosenForTheServerIsTrusted) {
  servers.StartSmtp(true, "asa:smtp-pass");
  // Cleared so that the certificate file of the account is the one thing that differs between the
  // two runs.
  settings.caFile.clear();
  auto sender = Sender();
  Letter(*sender, u"bob@example.org", u"trusted");
  AccountServerSettings own;
  own.outgoing.security = ConnectionSecurity::StartTls;
  sender->SetServerSettings(own);
  const TransportResult unknown = Run(TransportTask::Send, *sender);
  EXPECT_THAT(ErrorOf(unknown), ::testing::StartsWith("TLS/Error02"));
  own.outgoing.certificateFile = Utf8ToUtf16(servers.CaFile());
  sender->SetServerSettings(own);
  // The failed run left the letter in the outbox, so this run has it to send, and one file at
  // Bob's is the right count.
  const TransportResult trusted = Run(TransportTask::Send, *sender);
  EXPECT_FALSE(trusted.error) << ErrorOf(trusted);
  EXPECT_EQ(servers.MaildirFiles("bob").size(), 1u);
}

// An address with a local part outside ASCII goes with SMTPUTF8 to a server
// that offers it; its domain goes by its A-labels.
TEST_F(SendRunTest, AnInternationalAddressIsSentWithSmtpUtf8) {
  servers.StartSmtp(true, "asa:smtp-pass");
  auto sender = Sender();
  // The name, the local part and the domain all hold letters outside ASCII, and they go different
  // ways: the local part stays UTF-8, while the domain becomes xn--bcher-kva.example.
  Letter(*sender, u"J\u00f6rg <j\u00f6rg@b\u00fccher.example>", u"f\u00fcr dich");
  const TransportResult result = Run(TransportTask::Send, *sender);
  ASSERT_FALSE(result.error) << ErrorOf(result) << "\n" << result.dialogue;
  EXPECT_THAT(servers.SmtpLog(), HasSubstr("mail asa@example.org SMTPUTF8"));
  EXPECT_THAT(servers.SmtpLog(), HasSubstr("delivered asa@example.org j\xc3\xb6rg@xn--bcher-kva.example"));
  ASSERT_EQ(servers.MaildirFiles("j\xc3\xb6rg").size(), 1u);
  EXPECT_THAT(ReadText(servers.MaildirFiles("j\xc3\xb6rg").front()),
              HasSubstr("j\xc3\xb6rg@xn--bcher-kva.example"));
}

// A send of 300 letters killed (SIGKILL) at random moments 20 times, then
// finished: Sent lists every letter exactly once, the outbox is empty, and
// every letter the server got more than once carries one Message-ID.
TEST_F(SendRunTest, KilledTwentyTimesDuringThreeHundredLettersEachIsInSentOnce) {
  servers.StartSmtp(true, "asa:smtp-pass");
  constexpr int kLetters = 300;
  {
    auto sender = Sender();
    for (int i = 0; i < kLetters; ++i)
      Letter(*sender, u"bob@example.org", u"letter " + Utf8ToUtf16(std::to_string(i)));
  }  // closed, so that each run below opens the store as a program would
  // The fixed seed repeats the series of delays, though where a kill strikes still depends on the
  // speed of the machine.
  std::mt19937 random(20270104);
  int kills = 0;
  // A run that ends before its kill does not count, so up to 40 attempts are allowed to reach the
  // 20 kills.
  for (int attempt = 0; attempt < 40 && kills < 20; ++attempt) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child opens the account from disk, so it starts from whatever the last kill left
      // there, as a restarted program would.
      auto account = Account::OpenAccount(u"asa", program.dir.Dir());
      account->LoadAccount();
      RecordingHost own;
      std::atomic<bool> never{false};
      // The result is not looked at, as the parent judges by the store and the server. The child
      // then leaves through _exit, so it does not go on into the rest of the test or run the exit
      // handlers it inherited.
      RunTransport(TransportTask::Send, *account, own, settings, never, converter);
      ::_exit(0);
    }
    // A delay of 10 to 49 milliseconds, so that the kills fall at different steps of opening,
    // sending and moving.
    std::this_thread::sleep_for(std::chrono::milliseconds(10 + random() % 40));
    ::kill(child, SIGKILL);
    // Waiting makes sure that the child is gone before another one opens the same store. A child
    // that had already finished reports a normal exit, and the signal then adds nothing to the
    // count.
    int status = 0;
    ::waitpid(child, &status, 0);
    kills += WIFSIGNALED(status) ? 1 : 0;
  }
  EXPECT_EQ(kills, 20);

  auto sender = Account::OpenAccount(u"asa", program.dir.Dir());
  sender->LoadAccount();
  // This run is left undisturbed: it has to finish a move that was cut short and send what
  // remains.
  const TransportResult last = Run(TransportTask::Send, *sender);
  ASSERT_FALSE(last.error) << ErrorOf(last);
  EXPECT_EQ(LiveEntries(sender->AccountStore().Outbox()), 0u);
  Folder& sent = sender->AccountStore().FolderAt(Store::kSent);
  std::map<std::u16string, int> listed;  // subject: entries in Sent
  std::set<std::u16string> names;
  for (size_t i = 0; i < sent.EntryCount(); ++i) {
    if (sent.EntryAt(i).deleted) continue;
    ++listed[sent.EntryAt(i).subject];
    // insert reports false for a name already in the set, which catches one message listed by two
    // entries even if their subjects differ.
    EXPECT_TRUE(names.insert(sent.EntryAt(i).name).second)
        << "listed twice: " << Utf16ToUtf8(sent.EntryAt(i).name);
  }
  EXPECT_EQ(listed.size(), size_t{kLetters});
  for (const auto& [subject, count] : listed) EXPECT_EQ(count, 1) << Utf16ToUtf8(subject);

  // What the server got: every letter, and each under one Message-ID.
  std::map<std::string, std::set<std::string>> idsOf;  // subject: Message-IDs
  // The server may hold more than 300 files: a sender killed after the server stored a letter, but
  // before the store noted it, sends that letter again. The number is recorded with the test
  // result and not checked.
  size_t copies = 0;
  for (const std::string& file : servers.MaildirFiles("bob")) {
    const std::string text = ReadText(file);
    const size_t at = text.find("Subject: ");
    ASSERT_NE(at, std::string::npos);
    // 9 is the length of "Subject: ", and the value ends at the carriage return. With the header
    // at 200 and the return at 217, the 8 characters of "letter 7" are taken.
    idsOf[text.substr(at + 9, text.find('\r', at) - at - 9)].insert(MessageIdOf(file));
    ++copies;
  }
  EXPECT_EQ(idsOf.size(), size_t{kLetters});
  for (const auto& [subject, ids] : idsOf) EXPECT_EQ(ids.size(), 1u) << subject;
  RecordProperty("copies_on_the_server", static_cast<int>(copies));
  // No stray temporary ("t") or previous ("p") copy of an interrupted
  // write of a message or index is left.
  for (const auto& item : fs::directory_iterator(sender->AccountStore().Directory())) {
    // The names looked for end in ".fp", one more character and then 't' or 'p', five characters
    // with the dot; the finished files may keep their other endings.
    const std::string extension = item.path().extension().string();
    EXPECT_FALSE(extension.size() == 5 && extension.rfind(".fp", 0) == 0 &&
                 (extension.back() == 't' || extension.back() == 'p'))
        << item.path();
  }
}

}  // namespace
}  // namespace vellumite
