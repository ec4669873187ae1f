/*
 * Checks message files in both directions: the units that setters and SaveMessage() put on disk,
 * and what odd, cut, oversized or missing files read as. A file is a header, two flag units, key
 * lines each ended by 0, then "Body:" and the letter, also ended by 0. Writing tests compare the
 * raw units and often read them back through Reopen(); reading tests hand a unit string to
 * Listed(), which puts it in the inbox of another store. Several stores can thus have one
 * directory open at once, and they share only what is on disk.
 */
#include "store/message.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "store/date_text.h"
#include "store/store.h"
#include "tests/store/store_test_support.h"
#include "text/errors.h"
#include "text/file_bytes.h"
#include "text/utf.h"

namespace vellumite {
namespace {

using namespace test;

constexpr char16_t kLineEnd = 62004;

class MessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = std::make_unique<Store>();
    store->CreateStore(program.dir.Dir(), u"main", u"<Untitled>");
  }
  std::string StoreFile(const std::string& name) const { return program.dir.Dir() + "main/" + name; }
  // The message of a hand-made file, listed in the inbox.
  Message& Listed(const std::u16string& units) {
    // Writes the message file and an inbox index that names it, then opens another store over
    // both, so the entry "77" leads to 77.fpm. The file's content is not read until a field is
    // asked for, which lets a test catch a read error at the getter. The next call replaces the
    // store, so the returned reference is good only until then.
    WriteUnits(StoreFile("77.fpm"), units);
    WriteUnits(StoreFile("inbox.fpf"),
               Header() + U({0, 1, 0}) + u"Inbox" + U({0, 0, 0, 0, 0}) + u"77" + U({0}));
    reopened = std::make_unique<Store>();
    reopened->OpenStore(program.dir.Dir(), u"main");
    return *reopened->FolderAt(Store::kInbox).MessageAt(0);
  }
  std::unique_ptr<Store> Reopen() {
    auto again = std::make_unique<Store>();
    again->OpenStore(program.dir.Dir(), u"main");
    return again;
  }

  ProgramDirectoryFixture program;
  std::unique_ptr<Store> store;
  std::unique_ptr<Store> reopened;
};

TEST_F(MessageTest, NewMessageFileHoldsThirteenUnitsReadableByItsOwnerOnly) {
  Message& message = store->Drafts().NewMessage();
  // The 13 units are 4 of header, 2 flags, 5 for "Body:" and 2 for the line end and the final 0.
  // No save call is made: NewMessage() writes the file itself.
  EXPECT_EQ(ReadUnits(message.Path()), Header() + U({0, 1}) + u"Body:" + U({kLineEnd, 0}));
  struct stat status;
  ASSERT_EQ(::stat(message.Path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(MessageTest, FieldsRoundTripAndCcStaysAbsent) {
  Message& message = store->Drafts().NewMessage();
  message.SetFrom(u"me@example.org");
  message.SetTo(u"you@example.org");
  // An empty Bcc is not the same as none: it is stored as a "Bcc:" line and reads back as an empty
  // text, while the Cc that was never set has no line and reads back as no value.
  message.SetBcc(u"");
  message.SetDate(u"05.03.2004 09:07");
  message.SetSubject(u" Spaced");
  // The 0 ends the letter, so z is dropped, and the last line gets the line end it lacked: a, line
  // end, b, line end.
  message.SetBody(U({u'a', kLineEnd, u'b', 0, u'z'}));
  ASSERT_TRUE(message.SaveMessage());
  EXPECT_EQ(ReadUnits(message.Path()), Header() + U({0, 1}) + u"From:me@example.org" + U({0}) +
                                           u"To:you@example.org" + U({0}) + u"Bcc:" + U({0}) +
                                           u"Date:05.03.2004 09:07" + U({0}) + u"Subject: Spaced" + U({0}) +
                                           u"Body:" + U({u'a', kLineEnd, u'b', kLineEnd, 0}));

  auto again = Reopen();
  Folder& drafts = again->Drafts();
  ASSERT_EQ(drafts.EntryCount(), 1u);
  EXPECT_EQ(drafts.EntryAt(0).correspondent, u"you@example.org");  // composed: the recipients
  Message& read = *drafts.MessageAt(0);
  EXPECT_EQ(read.From(), u"me@example.org");
  EXPECT_FALSE(read.Cc().has_value());
  EXPECT_EQ(read.Bcc(), u"");
  EXPECT_EQ(read.Subject(), u" Spaced");
  EXPECT_TRUE(read.Composed());
  EXPECT_EQ(read.Body(), U({u'a', kLineEnd, u'b', kLineEnd}));
}

// The Message-ID and the reason of a refused sending are lines of their own
// before "Body:"; a reader that does not know their keys passes over them,
// and a file without them reads as before.
TEST_F(MessageTest, MessageIdAndSendFailureAreKeyedLinesOfTheFile) {
  Message& message = store->Outbox().NewMessage();
  message.SetSubject(u"s");
  message.SetMessageId(u"a1b2@example.org");
  message.SetSendFailure(u"550 no such user: bob@example.org");
  ASSERT_TRUE(message.SaveMessage());
  ASSERT_TRUE(store->Outbox().SaveFolderIndex());
  EXPECT_EQ(ReadUnits(message.Path()),
            Header() + U({0, 1}) + u"Subject:s" + U({0}) + u"Message-ID:a1b2@example.org" + U({0}) +
                u"Not-Sent:550 no such user: bob@example.org" + U({0}) + u"Body:" + U({kLineEnd, 0}));
  auto again = Reopen();
  Message& read = *again->Outbox().MessageAt(0);
  EXPECT_EQ(read.MessageId(), u"a1b2@example.org");
  EXPECT_EQ(read.SendFailure(), u"550 no such user: bob@example.org");
  EXPECT_EQ(read.Subject(), u"s");

  Message& old = Listed(Header() + U({0, 0}) + u"Subject:old" + U({0}) + u"Body:" + U({kLineEnd, 0}));
  EXPECT_FALSE(old.MessageId().has_value());
  EXPECT_FALSE(old.SendFailure().has_value());
  // Cut in the middle of the new line: the line is left out, nothing else is lost.
  Message& cut = Listed(Header() + U({0, 0}) + u"Subject:cut" + U({0}) + u"Message-ID:a1b");
  EXPECT_FALSE(cut.MessageId().has_value());
}

// What a received letter was made from is a keyed line before "Body:";
// files without it (composed letters, earlier versions) and values this
// version does not know read as unrecorded: shown as stored.
TEST_F(MessageTest, TheLettersOriginIsAKeyedLineAndANewBodyForgetsIt) {
  Message& message = store->FolderAt(Store::kInbox).NewMessage();
  message.SetComposed(false);
  message.SetSubject(u"s");
  message.SetBody(U({u'$', u'x', u'$', kLineEnd}));
  // Must follow SetBody(): a changed body clears the origin, so the reverse order would leave it
  // unrecorded.
  message.SetOrigin(BodyOrigin::MailText);
  ASSERT_TRUE(message.SaveMessage());
  ASSERT_TRUE(store->FolderAt(Store::kInbox).SaveFolderIndex());
  EXPECT_EQ(ReadUnits(message.Path()), Header() + U({0, 0}) + u"Subject:s" + U({0}) + u"Received-As:text" +
                                           U({0}) + u"Body:" + U({u'$', u'x', u'$', kLineEnd, 0}));
  {
    auto again = Reopen();
    Message& read = *again->FolderAt(Store::kInbox).MessageAt(0);
    EXPECT_EQ(read.Origin(), BodyOrigin::MailText);
    EXPECT_EQ(read.Subject(), u"s");
    // A copy keeps it with the body it describes.
    EXPECT_EQ(read.CopyMessage(again->Drafts(), true).Origin(), BodyOrigin::MailText);
  }
  // The same body keeps it; an edited one is no longer the mail's text.
  message.SetBody(U({u'$', u'x', u'$', kLineEnd}));
  EXPECT_EQ(message.Origin(), BodyOrigin::MailText);
  message.SetBody(U({u'y', kLineEnd}));
  EXPECT_EQ(message.Origin(), BodyOrigin::Unrecorded);
  ASSERT_TRUE(message.SaveMessage());
  EXPECT_EQ(ReadUnits(message.Path()),
            Header() + U({0, 0}) + u"Subject:s" + U({0}) + u"Body:" + U({u'y', kLineEnd, 0}));

  // The value must match as a whole, so "texts" is not taken for "text". The loop also checks that
  // an unknown value leaves the subject and the body readable.
  const struct {
    const char* name;
    std::u16string lines;
    BodyOrigin origin;
  } cases[] = {
      {"the exact letter", u"Received-As:letter" + U({0}), BodyOrigin::LetterPart},
      {"the mail's text", u"Received-As:text" + U({0}), BodyOrigin::MailText},
      {"an earlier version's file", u"", BodyOrigin::Unrecorded},
      {"a value not known", u"Received-As:html" + U({0}), BodyOrigin::Unrecorded},
      {"a value with more", u"Received-As:texts" + U({0}), BodyOrigin::Unrecorded},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Message& listed =
        Listed(Header() + U({0, 0}) + u"Subject:t" + U({0}) + c.lines + u"Body:" + U({u'q', kLineEnd, 0}));
    EXPECT_EQ(listed.Origin(), c.origin);
    EXPECT_EQ(listed.Subject(), u"t");
    EXPECT_EQ(listed.Body(), U({u'q', kLineEnd}));
  }
  // Cut in the middle of the line: no record.
  Message& cut = Listed(Header() + U({0, 0}) + u"Subject:cut" + U({0}) + u"Received-As:te");
  EXPECT_EQ(cut.Origin(), BodyOrigin::Unrecorded);
}

TEST_F(MessageTest, BodyKeyCountsOnlyAtTheStartOfALine) {
  // The first "Body:" stands inside the subject's text; only the one after the 0 begins a line.
  // Taking the first would cut the subject to "Re: " and start the letter at " of work".
  Message& message = Listed(Header() + U({0, 0}) + u"Subject:Re: Body: of work" + U({0}) + u"Body:" +
                            U({u'q', kLineEnd, 0}));
  EXPECT_EQ(message.Subject(), u"Re: Body: of work");
  EXPECT_EQ(message.Body(), U({u'q', kLineEnd}));
  EXPECT_FALSE(message.Composed());
}

// A message whose body is larger than a letter the engine takes is refused
// with 3005 naming its file, before its fields or body are taken; a file too
// large for any message is refused before it is read.
TEST_F(MessageTest, TooLargeMessagesAreRefusedNamingTheFile) {
  const std::u16string fields = Header() + U({0, 0}) + u"Subject:big" + U({0}) + u"Body:";
  const std::u16string bodies[] = {
      std::u16string(kMaxLetterCodes + 1, u'x') + U({kLineEnd, 0}),
      std::u16string(kMaxLetterLines + 1, kLineEnd) + U({0}),
      std::u16string(kMaxMessageFileUnits, u'x'),
  };
  for (const std::u16string& body : bodies) {
    Message& message = Listed(fields + body);
    try {
      message.Subject();
      ADD_FAILURE() << "read";
    } catch (const SExceptionFileTooLarge& e) {
      EXPECT_EQ(e.Code(), kErrorFileFormat);
      EXPECT_EQ(e.FileName(), StoreFile("77.fpm"));
      EXPECT_NE(Utf16ToUtf8(e.ErrorText()).find("77.fpm is larger than the program takes"),
                std::string::npos);
    }
  }
  // The largest letter is still read.
  Message& largest = Listed(fields + std::u16string(kMaxLetterCodes - 1, u'x') + U({kLineEnd, 0}));
  EXPECT_EQ(largest.Subject(), u"big");
  EXPECT_EQ(largest.Body().size(), kMaxLetterCodes);
}

TEST_F(MessageTest, ReadingOddFiles) {
  struct Row {
    const char* name;
    std::u16string units;
    std::optional<std::u16string> subject;
    std::u16string body;
  };
  // Without a "Body:" key the letter starts after five units. In the second row it therefore
  // begins with the unit 1 and runs to the 0 after "Subject:x". In the third row the sixth unit is
  // 0, which ends the letter at once, so the body is empty and "endless" appears neither there nor
  // as a subject.
  const Row rows[] = {
      {"header only", Header(), std::nullopt, u""},
      {"no body key: the header is five units", Header() + U({1, 1}) + u"Subject:x" + U({0}), std::nullopt,
       U({1}) + u"Subject:x"},
      {"field text without its 0", Header() + U({0, 0}) + u"Subject:endless", std::nullopt, u""},
      {"units after the letter's end", Header() + U({0, 0}) + u"Body:" + U({u'a', kLineEnd, 0, 0, u'x'}),
       std::nullopt, U({u'a', kLineEnd})},
      {"flag 2 is clear", Header() + U({2, 2}) + u"Subject:s" + U({0}) + u"Body:", u"s", u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Message& message = Listed(row.units);
    EXPECT_EQ(message.Subject(), row.subject);
    EXPECT_EQ(message.Body(), row.body);
    // A flag counts as set only when its unit is exactly 1, so a 2 reads as clear. The size checks
    // keep the header-only row from being indexed past its end.
    EXPECT_FALSE(message.SecondFlag() && row.units.size() > 4 && row.units[4] != 1);
    EXPECT_FALSE(message.Composed() && row.units.size() > 5 && row.units[5] != 1);
  }
}

TEST_F(MessageTest, UnchangedReadMessageIsWrittenBackAsItWas) {
  const std::u16string units =
      Header() + U({1, 0}) + u"X-Extra:kept" + U({0}) + u"Body:" + U({u'a', kLineEnd, 0, 0});
  Message& message = Listed(units);
  message.SetBody(U({u'a', kLineEnd}));  // content change only: the header stays as stored
  ASSERT_TRUE(message.SaveMessage());
  // The X-Extra line and the first flag must survive the rewrite unchanged. Only the second 0
  // after the letter is gone from the file.
  EXPECT_EQ(ReadUnits(message.Path()),
            Header() + U({1, 0}) + u"X-Extra:kept" + U({0}) + u"Body:" + U({u'a', kLineEnd, 0}));
  EXPECT_TRUE(message.SecondFlag());
}

TEST_F(MessageTest, MissingFileReadsAsAnEmptyLetter) {
  WriteUnits(StoreFile("inbox.fpf"),
             Header() + U({0, 1, 0}) + u"Inbox" + U({0, 0, 0, 0, 0}) + u"41" + U({0}));
  auto again = Reopen();
  Message& message = *again->FolderAt(Store::kInbox).MessageAt(0);
  // The index names 41, but 41.fpm was never written. The message reads as having no subject and
  // one empty line, and it is not dirty, so reading it leaves nothing to save.
  EXPECT_FALSE(message.Subject().has_value());
  EXPECT_EQ(message.Body(), U({kLineEnd}));
  EXPECT_FALSE(message.Dirty());
}

TEST_F(MessageTest, SettersCleanTheirTexts) {
  Message& message = store->Drafts().NewMessage();
  // Line breaks and zeros are removed, not replaced, which gives "aBcc: evilx". A 0 kept inside
  // would end the stored line early, and the rest would be read as another line.
  message.SetSubject(std::u16string(u"a\r\nBcc: evil") + U({0}) + u"x");
  message.SetTo(u"one@example.org\nCc:two@example.org");
  EXPECT_EQ(message.Subject(), u"aBcc: evilx");
  EXPECT_EQ(message.To(), u"one@example.orgCc:two@example.org");
  message.SetBody(U({0}));
  EXPECT_EQ(message.Body(), U({kLineEnd}));
  message.SetBody(U({u'x', 0, u'y'}));
  EXPECT_EQ(message.Body(), U({u'x', kLineEnd}));
}

TEST_F(MessageTest, SameTextChangesNothing) {
  Message& message = store->Drafts().NewMessage();
  message.SetSubject(u"s");
  ASSERT_TRUE(message.SaveMessage());
  message.SetSubject(u"s");
  message.SetCc(std::nullopt);
  EXPECT_FALSE(message.Dirty());
  EXPECT_FALSE(store->Drafts().Dirty());
}

TEST_F(MessageTest, RemovedMessageIsNeverWrittenAgain) {
  Message& message = store->Trash().NewMessage();
  const std::u16string before = ReadUnits(message.Path());
  message.RemoveMessage(true);
  message.SetSubject(u"late change");
  // Returns true although nothing is written: a removed message has nothing left to save, so this
  // is not reported as a failure.
  EXPECT_TRUE(message.SaveMessage());
  EXPECT_EQ(ReadUnits(message.Path()), before);
  message.MoveMessage(store->FolderAt(Store::kInbox), true);
  EXPECT_EQ(store->FolderAt(Store::kInbox).EntryCount(), 0u);
}

TEST_F(MessageTest, QuotedTextFollowsChanges) {
  Message& message = store->Drafts().NewMessage();
  message.SetFrom(u"f");
  message.SetCc(u"not quoted");
  message.SetSubject(u"s");
  EXPECT_EQ(message.QuotedText(), u"----------" + U({kLineEnd}) + u"From: f" + U({kLineEnd}) + u"Subject: s" +
                                      U({kLineEnd, kLineEnd, kLineEnd}));
  ASSERT_TRUE(message.SaveMessage());
  // The quoted text was already asked for once, so this checks that it is built from the new
  // subject and not kept from the first call.
  message.SetSubject(u"t");
  ASSERT_TRUE(message.SaveMessage());
  EXPECT_EQ(message.QuotedText(), u"----------" + U({kLineEnd}) + u"From: f" + U({kLineEnd}) + u"Subject: t" +
                                      U({kLineEnd, kLineEnd, kLineEnd}));
}

TEST(DateText, PadsEveryFieldWithZeros) {
  std::tm local{};
  local.tm_mday = 5;
  // tm_mon counts from 0 and tm_year from 1900, so 2 is March and 104 is 2004. The -1 below lets
  // mktime work out whether daylight saving time applies.
  local.tm_mon = 2;
  local.tm_year = 104;
  local.tm_hour = 9;
  local.tm_min = 7;
  local.tm_isdst = -1;
  EXPECT_EQ(DateText(std::mktime(&local)), u"05.03.2004 09:07");
  local.tm_mday = 31;
  local.tm_mon = 11;
  local.tm_hour = 23;
  local.tm_min = 59;
  EXPECT_EQ(DateText(std::mktime(&local)), u"31.12.2004 23:59");
}

}  // namespace
}  // namespace vellumite
