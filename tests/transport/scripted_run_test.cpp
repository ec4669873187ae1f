// Runs against the scripted servers of scripted_links.h: what a run does to
// the store when the servers accept, refuse or fail, without a network.

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <set>

#include "store/entry.h"
#include "store/folder.h"
#include "store/message.h"
#include "store/store.h"
#include "tests/support/notation.h"
#include "tests/transport/scripted_links.h"
#include "tests/transport/test_servers.h"
#include "tests/transport/transport_fixture.h"
#include "text/utf.h"
#include "transport/received_ids.h"
#include "transport/transport_error.h"

namespace vellumite {
namespace {

using namespace test;

size_t LiveEntries(Folder& folder) {
  size_t count = 0;
  for (size_t i = 0; i < folder.EntryCount(); ++i) count += !folder.EntryAt(i).deleted;
  return count;
}

std::string Mail(int n) {
  return "From: a@example.org\r\nTo: bob@example.org\r\nSubject: message " + std::to_string(n) +
         "\r\nMessage-ID: <m" + std::to_string(n) + "@example.org>\r\n\r\nbody " + std::to_string(n) + "\r\n";
}

class ScriptedRunTest : public TransportFixture {
 protected:
  std::unique_ptr<Account> MakeAccount() {
    auto account = NewAccount(u"asa");
    account->SetOwnAddress(u"asa@example.org");
    account->SetOutgoingServer(u"smtp.example.org");
    account->SetOutgoingPort(u"587");
    account->SetOutgoingUser(u"asa");
    account->SetOutgoingPassword(u"pw");
    account->SetOutgoingOption(true);
    account->SetOutgoingAuthentication(true);
    account->SetIncomingServer(u"pop.example.org");
    account->SetIncomingPort(u"110");
    account->SetIncomingUser(u"asa");
    account->SetIncomingPassword(u"pw");
    account->SetIncomingOption(true);
    return account;
  }
  void Letters(Account& account, int count) {
    for (int i = 0; i < count; ++i) {
      Message& message = account.AccountStore().Outbox().NewMessage();
      message.SetTo(u"bob@example.org");
      message.SetSubject(Utf8ToUtf16("letter " + std::to_string(i)));
      message.SetBody(Codes("x\n"));
      message.SaveMessage();
    }
    account.AccountStore().Outbox().SaveFolderIndex();
  }
  TransportResult Run(TransportTask task, Account& account) {
    return RunTransport(task, account, host, links.Settings(), cancel, converter);
  }

  ScriptedLinks links;
  RecordingHost host;
  std::atomic<bool> cancel{false};
};

TEST_F(ScriptedRunTest, EveryLetterAcceptedMovesToSentOverOneConnection) {
  auto account = MakeAccount();
  Letters(*account, 3);
  const TransportResult result = Run(TransportTask::Send, *account);
  EXPECT_FALSE(result.error);
  EXPECT_EQ(result.sent, 3u);
  EXPECT_EQ(links.state->opened.size(), 1u);
  ASSERT_EQ(links.state->accepted.size(), 3u);
  EXPECT_EQ(links.state->accepted[0].recipients, std::vector<std::string>{"bob@example.org"});
  EXPECT_EQ(LiveEntries(account->AccountStore().Outbox()), 0u);
  EXPECT_EQ(LiveEntries(account->AccountStore().FolderAt(Store::kSent)), 3u);
}

TEST_F(ScriptedRunTest, AConnectionLostAtTheSecondLetterLeavesItAndTheRestInTheOutbox) {
  auto account = MakeAccount();
  Letters(*account, 3);
  links.state->onSend = [](const OutgoingMail&, size_t call, bool&) {
    if (call == 1) throw TransportError(TransportSection::Smtp, smtp_error::kClosed, "smtp.example.org:587");
  };
  const TransportResult result = Run(TransportTask::Send, *account);
  const std::optional<TransportError> error = TransportErrorOf(result);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Number(), smtp_error::kClosed);
  EXPECT_EQ(result.sent, 1u);
  EXPECT_EQ(LiveEntries(account->AccountStore().Outbox()), 2u);
  EXPECT_EQ(LiveEntries(account->AccountStore().FolderAt(Store::kSent)), 1u);
  // On disk as well: the outbox's index no longer lists the sent letter.
  Store reread;
  reread.OpenStore(program.dir.Dir(), u"asa");
  EXPECT_EQ(LiveEntries(reread.Outbox()), 2u);
  EXPECT_EQ(LiveEntries(reread.FolderAt(Store::kSent)), 1u);
}

// A refusal of one letter (a recipient, its size, its data, an address that
// cannot be used) leaves that letter in the outbox with the reason and the
// rest is sent; the error names the letter and the address.
TEST_F(ScriptedRunTest, ARefusedLetterStaysInTheOutboxWithTheReasonAndTheRestGoes) {
  struct Case {
    int number;
    const char* address;
    const char* reply;
  };
  const Case kCases[] = {
      {smtp_error::kRecipientRefused, "nobody@example.org", "550 5.1.1 no such user"},
      {smtp_error::kTooLarge, "", "552 5.3.4 message size exceeds fixed maximum message size"},
      {smtp_error::kLetterRefused, "", "554 5.7.1 rejected as spam"},
  };
  for (const Case& row : kCases) {
    SCOPED_TRACE(row.reply);
    ScriptedLinks fresh;
    links.state = fresh.state;
    auto account = NewAccount(u"r" + Utf8ToUtf16(std::to_string(row.number)));
    account->SetOwnAddress(u"asa@example.org");
    account->SetOutgoingServer(u"smtp.example.org");
    account->SetOutgoingPassword(u"pw");
    account->SetOutgoingOption(true);
    Letters(*account, 3);
    links.state->onSend = [&](const OutgoingMail&, size_t call, bool&) {
      if (call != 1) return;
      TransportError error(TransportSection::Smtp, row.number, "smtp.example.org:25");
      error.SetRefusal(row.address, row.reply);
      throw error;
    };
    const TransportResult result = Run(TransportTask::Send, *account);
    EXPECT_EQ(result.sent, 2u);
    const std::optional<TransportError> error = TransportErrorOf(result);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Number(), row.number);
    const std::string text = Utf16ToUtf8(error->ErrorText());
    EXPECT_NE(text.find("\"letter 1\""), std::string::npos) << text;
    EXPECT_NE(text.find(row.reply), std::string::npos) << text;
    EXPECT_NE(text.find(row.address), std::string::npos) << text;
    ASSERT_EQ(result.refused.size(), 1u);
    Folder& outbox = account->AccountStore().Outbox();
    ASSERT_EQ(LiveEntries(outbox), 1u);
    Message* kept = nullptr;
    for (size_t i = 0; i < outbox.EntryCount(); ++i)
      if (!outbox.EntryAt(i).deleted) kept = outbox.MessageAt(i);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Subject(), u"letter 1");
    ASSERT_TRUE(kept->SendFailure());
    EXPECT_NE(Utf16ToUtf8(*kept->SendFailure()).find(row.reply), std::string::npos);
    EXPECT_EQ(LiveEntries(account->AccountStore().FolderAt(Store::kSent)), 2u);

    // Sent at the next run, it leaves its reason behind.
    links.state->onSend = nullptr;
    const TransportResult again = Run(TransportTask::Send, *account);
    EXPECT_FALSE(again.error);
    EXPECT_EQ(again.sent, 1u);
    Folder& sent = account->AccountStore().FolderAt(Store::kSent);
    for (size_t i = 0; i < sent.EntryCount(); ++i) EXPECT_FALSE(sent.MessageAt(i)->SendFailure());
  }
}

// The server kept the letter but its reply was lost: the letter stays, and
// the next run sends it with the same Message-ID, which the letter keeps.
TEST_F(ScriptedRunTest, ALostReplyGivesAResendWithTheSameMessageId) {
  auto account = MakeAccount();
  Letters(*account, 1);
  links.state->onSend = [](const OutgoingMail&, size_t call, bool& accept) {
    if (call != 0) return;
    accept = false;  // taken, then the reply is lost
    throw TransportError(TransportSection::Smtp, smtp_error::kUnconfirmed, "smtp.example.org:587");
  };
  const TransportResult first = Run(TransportTask::Send, *account);
  const std::optional<TransportError> error = TransportErrorOf(first);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Number(), smtp_error::kUnconfirmed);
  EXPECT_EQ(LiveEntries(account->AccountStore().Outbox()), 1u);
  const TransportResult second = Run(TransportTask::Send, *account);
  EXPECT_FALSE(second.error);
  ASSERT_EQ(links.state->accepted.size(), 2u);
  EXPECT_FALSE(links.state->accepted[0].messageId.empty());
  EXPECT_EQ(links.state->accepted[0].messageId, links.state->accepted[1].messageId);
  EXPECT_NE(links.state->accepted[0].bytes.find("Message-ID: <" + links.state->accepted[0].messageId + ">"),
            std::string::npos);
  Folder& sent = account->AccountStore().FolderAt(Store::kSent);
  ASSERT_EQ(LiveEntries(sent), 1u);
  EXPECT_EQ(sent.MessageAt(0)->MessageId(), Utf8ToUtf16(links.state->accepted[0].messageId));
}

// A kill between the writes of the sent folder's index and the outbox's
// leaves the letter listed in both: the next run finishes the move and sends
// nothing again.
TEST_F(ScriptedRunTest, AMoveToSentCutShortIsFinishedWithoutSendingAgain) {
  auto account = MakeAccount();
  Letters(*account, 2);
  Store& store = account->AccountStore();
  Message& first = *store.Outbox().MessageAt(0);
  // As the move leaves it after the sent folder's index is written only.
  first.MoveMessage(store.FolderAt(Store::kSent), false);
  ASSERT_TRUE(store.FolderAt(Store::kSent).SaveFolderIndex());
  account->SaveAccount();
  auto reopened = Account::OpenAccount(u"asa", program.dir.Dir());
  reopened->LoadAccount();
  ASSERT_EQ(LiveEntries(reopened->AccountStore().Outbox()), 2u);
  const TransportResult result = Run(TransportTask::Send, *reopened);
  EXPECT_FALSE(result.error);
  EXPECT_EQ(links.state->accepted.size(), 1u);
  EXPECT_EQ(LiveEntries(reopened->AccountStore().Outbox()), 0u);
  Folder& sent = reopened->AccountStore().FolderAt(Store::kSent);
  EXPECT_EQ(LiveEntries(sent), 2u);
  std::set<std::u16string> names;
  for (size_t i = 0; i < sent.EntryCount(); ++i)
    if (!sent.EntryAt(i).deleted) names.insert(sent.EntryAt(i).name);
  EXPECT_EQ(names.size(), 2u);
}

TEST_F(ScriptedRunTest, ReceivesEachMessageOnceAcrossRuns) {
  auto account = MakeAccount();
  for (int i = 1; i <= 3; ++i) links.state->mailbox.messages.push_back({"id" + std::to_string(i), Mail(i)});
  // The second message fails the first time it is asked for.
  int failures = 1;
  links.state->onRetrieve = [&](uint32_t number) {
    if (number == 2 && failures-- > 0)
      throw TransportError(TransportSection::Pop3, pop3_error::kClosed, "pop.example.org:110");
  };
  const TransportResult first = Run(TransportTask::Receive, *account);
  EXPECT_TRUE(first.error);
  EXPECT_EQ(first.received, 1u);
  const TransportResult second = Run(TransportTask::Receive, *account);
  EXPECT_FALSE(second.error);
  EXPECT_EQ(second.received, 2u);
  const TransportResult third = Run(TransportTask::Receive, *account);
  EXPECT_EQ(third.received, 0u);
  Folder& inbox = account->AccountStore().FolderAt(Store::kInbox);
  ASSERT_EQ(LiveEntries(inbox), 3u);
  std::vector<std::u16string> subjects;
  for (size_t i = 0; i < inbox.EntryCount(); ++i) subjects.push_back(inbox.EntryAt(i).subject);
  std::sort(subjects.begin(), subjects.end());
  EXPECT_EQ(subjects, (std::vector<std::u16string>{u"message 1", u"message 2", u"message 3"}));
}

// "Delete from the server after N days": 0 (the default) never deletes;
// otherwise a message stored by an earlier run goes from the server once it
// came N days ago, and a stored message without a date counts from now.
TEST_F(ScriptedRunTest, MailIsDeletedFromTheServerDaysAfterItCame) {
  auto account = MakeAccount();
  for (int i = 1; i <= 3; ++i) links.state->mailbox.messages.push_back({"id" + std::to_string(i), Mail(i)});
  ASSERT_EQ(Run(TransportTask::Receive, *account).received, 3u);
  const std::string datesPath = ReceivedDatesPath(account->AccountStore().Directory());
  auto age = [&](int64_t days) {
    // Message 1 came `days` ago; message 2 has no date (received before dates were kept).
    std::vector<std::u16string> lines;
    for (const std::u16string& line : ParseReceivedIds(ReadText(datesPath)).lines) {
      if (line.find(u"\tid1\t") != std::u16string::npos)
        lines.push_back(line.substr(0, line.rfind(u'\t') + 1) +
                        Utf8ToUtf16(std::to_string(std::time(nullptr) - days * 86400)));
      else if (line.find(u"\tid2\t") == std::u16string::npos)
        lines.push_back(line);
    }
    std::ofstream(datesPath, std::ios::binary | std::ios::trunc) << ReceivedLinesBytes(lines);
  };
  age(30);
  EXPECT_FALSE(Run(TransportTask::Receive, *account).error);
  EXPECT_EQ(links.state->mailbox.messages.size(), 3u);  // never, by default

  AccountServerSettings settings = account->ServerSettings();
  settings.deleteAfterDays = 7;
  account->SetServerSettings(settings);
  age(6);
  EXPECT_FALSE(Run(TransportTask::Receive, *account).error);
  EXPECT_EQ(links.state->mailbox.messages.size(), 3u);
  age(7);
  const TransportResult run = Run(TransportTask::Receive, *account);
  EXPECT_FALSE(run.error);
  EXPECT_EQ(run.received, 0u);
  ASSERT_EQ(links.state->mailbox.messages.size(), 2u);
  EXPECT_EQ(links.state->mailbox.messages[0].id, "id2");  // dated now by the run that found it undated
  EXPECT_EQ(LiveEntries(account->AccountStore().FolderAt(Store::kInbox)), 3u);
  // The next run forgets the id that left the server and fetches nothing.
  EXPECT_EQ(Run(TransportTask::Receive, *account).received, 0u);
  EXPECT_EQ(ParseReceivedIds(ReadText(ReceivedIdsPath(account->AccountStore().Directory()))).lines.size(),
            2u);
}

TEST_F(ScriptedRunTest, CancelBeforeTheFirstLetterSendsNothing) {
  auto account = MakeAccount();
  Letters(*account, 2);
  links.state->onSend = [&](const OutgoingMail&, size_t, bool&) { throw TransportCancelled(); };
  const TransportResult result = Run(TransportTask::Send, *account);
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.sent, 0u);
  EXPECT_EQ(LiveEntries(account->AccountStore().Outbox()), 2u);
}

}  // namespace
}  // namespace vellumite
