// Reading received mail into the store: our own letters come back exact, and
// broken mail of every kind is stored without loss, inside its own directory
// and in bounded memory.

#include "transport/mime_receive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "attach/attachments.h"
#include "document/model/letter_limits.h"
#include "store/entry.h"
#include "store/folder.h"
#include "store/message.h"
#include "store/store.h"
#include "tests/support/notation.h"
#include "tests/transport/test_servers.h"
#include "tests/transport/transport_fixture.h"
#include "text/utf.h"
#include "transport/mime_compose.h"

namespace vellumite {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using namespace test;

// Runs mail bytes through the real parse and store steps and checks the letter, attachments and
// entry that come out. A test hands bytes to Receive, which writes them to a file and passes its
// path to ReceiveFile; that parses the file into `mail` and stores the result in the inbox of the
// account "bob". `mail` stays behind so that a test can ask for the problems found and whether our
// exact letter was recognised; the next call replaces it. Tests that check what lasts open a
// second Account on the same directory and load it from disk.
class ReceiveTest : public TransportFixture {
 protected:
  ReceiveTest() {
    account = NewAccount(u"bob");
    // Ends in a slash because file names are appended to it directly, as in work + "raw".
    work = account->AccountStore().Directory() + "incoming.tmp/";
    fs::create_directories(work);
  }
  Folder& Inbox() { return account->AccountStore().FolderAt(Store::kInbox); }
  // The same raw file is overwritten on each call, so a test that receives several mails must look
  // at `mail` before the next one.
  Message& Receive(const std::string& bytes) {
    const std::string raw = work + "raw";
    WriteBytes(raw, bytes);
    return ReceiveFile(raw);
  }
  Message& ReceiveFile(const std::string& raw) {
    mail = ParseReceivedMail(raw, work, converter);
    return StoreReceivedMail(mail, Inbox());
  }
  // Keyed by bare file name, so two attachments with equal names would collapse into one entry; a
  // count of the map therefore also shows that the names differ. The keys come out sorted.
  static std::map<std::string, std::string> Files(Message& message) {
    std::map<std::string, std::string> files;
    for (const auto& attachment : message.Attachments())
      files[FileNamePart(attachment->Path())] = ReadText(attachment->Path());
    return files;
  }

  std::unique_ptr<Account> account;
  std::string work;
  ReceivedMail mail;
};

TEST_F(ReceiveTest, OurOwnLetterComesBackExactWithItsAttachments) {
  MailDraft draft;
  draft.fullName = u"Åsa Berg";
  draft.ownAddress = u"asa@example.org";
  draft.to = u"bob@example.org";
  draft.subject = u"Ratios – ∑";
  draft.codes = Letter("Text $(F(a|b)) and $(M[()](1,2;3,4))\nsecond line\n");
  draft.when = 1800000000;
  const std::string a = program.dir.File("a.bin");
  std::string binary;
  // Bytes that do not survive being handled as text: i = 0 gives a NUL, and i = 8 gives 248 ^ 1 =
  // 249, which is above the ASCII range.
  for (int i = 0; i < 70000; ++i) binary += static_cast<char>((i * 31) ^ (i >> 3));
  WriteBytes(a, binary);
  draft.attachmentPaths = {a};
  Message& message = Receive(ComposeMail(draft).bytes);
  EXPECT_TRUE(mail.exactLetter);
  // The streamed part of a gtest expectation is evaluated only on failure, so front() is not
  // reached while the list is empty.
  EXPECT_TRUE(mail.problems.empty()) << mail.problems.front();
  // The draft's codes end in a NUL that Body() leaves out; it is put back before comparing.
  EXPECT_EQ(std::u16string(message.Body()) + u'\0', draft.codes);
  EXPECT_FALSE(message.Composed());
  EXPECT_EQ(message.Subject(), u"Ratios – ∑");
  EXPECT_EQ(message.From(), u"Åsa Berg <asa@example.org>");
  const Entry& entry = *message.GetEntry();
  EXPECT_TRUE(entry.unread);
  EXPECT_TRUE(entry.hasAttachments);
  EXPECT_EQ(entry.correspondent, u"Åsa Berg <asa@example.org>");
  EXPECT_EQ(entry.subject, u"Ratios – ∑");
  EXPECT_EQ(Files(message), (std::map<std::string, std::string>{{"a.bin", binary}}));
  // And so it reads back from disk.
  auto again = Account::OpenAccount(u"bob", program.dir.Dir());
  // A second Account has none of the first one's messages in memory, so what it shows was written
  // to disk by storing the mail.
  again->LoadAccount();
  Folder& inbox = again->AccountStore().FolderAt(Store::kInbox);
  ASSERT_EQ(inbox.EntryCount(), 1u);
  EXPECT_EQ(std::u16string(inbox.MessageAt(0)->Body()) + u'\0', draft.codes);
  EXPECT_EQ(inbox.UnreadCount(), 1u);
}

// The views hear of a stored mail once: its entry appended, as it stands.
TEST_F(ReceiveTest, StoringOneMailTellsTheViewsOnce) {
  // Notes each callback as a string in the order heard, so one comparison checks the kind, the
  // position and the number of calls.
  struct Counter : StoreListener {
    void EntriesInserted(Folder& folder, size_t first, size_t count) override {
      heard.push_back("inserted " + std::to_string(first) + "+" + std::to_string(count));
      // Read during the callback, because a look at the entry afterwards could not tell whether it
      // was complete when the views were told.
      unreadWhenTold = folder.EntryAt(first).unread;
      subjectWhenTold = folder.EntryAt(first).subject;
    }
    void EntriesRemoved(Folder&, size_t, size_t) override { heard.push_back("removed"); }
    void EntriesChanged(Folder&, size_t, size_t) override { heard.push_back("changed"); }
    void MessageChanged(Message&) override { heard.push_back("message"); }
    void FolderListChanged() override { heard.push_back("folders"); }
    std::vector<std::string> heard;
    bool unreadWhenTold = false;
    std::u16string subjectWhenTold;
  } counter;
  account->AccountStore().AddListener(counter);
  MailDraft draft;
  draft.ownAddress = u"asa@example.org";
  draft.to = u"bob@example.org";
  draft.subject = u"Hello";
  draft.codes = Letter("one line\n");
  const std::string a = program.dir.File("a.txt");
  WriteBytes(a, "attached");
  draft.attachmentPaths = {a};
  Receive(ComposeMail(draft).bytes);
  // The counter is a local and the account outlives it, so it must be taken off the store before
  // the test returns.
  account->AccountStore().RemoveListener(counter);
  // First index 0, count 1. A separate change notice for the subject, the unread mark or the
  // attachment would add a second string and fail here.
  EXPECT_EQ(counter.heard, std::vector<std::string>{"inserted 0+1"});
  EXPECT_TRUE(counter.unreadWhenTold);
  EXPECT_EQ(counter.subjectWhenTold, u"Hello");
}

// Our own letter part is the letter only when it says what the text part
// beside it says; a part that says more stays an attachment and the text is
// shown.
TEST_F(ReceiveTest, ALetterPartThatDiffersFromTheTextPartIsNotTheLetter) {
  MailDraft draft;
  draft.ownAddress = u"asa@example.org";
  draft.to = u"bob@example.org";
  draft.subject = u"Invoice";
  draft.codes = Letter("Pay 10000 EUR to account X\n");
  std::string bytes = ComposeMail(draft).bytes;
  const size_t text = bytes.find("Pay 10000 EUR to account X");
  ASSERT_NE(text, std::string::npos);
  // Replaces the first occurrence alone, so the mail now says 10 in one part and 10000 in the
  // other. The assertion before it matters: replace() throws when given npos as its position.
  bytes.replace(text, std::string_view("Pay 10000 EUR to account X").size(), "Pay 10 EUR");
  Message& message = Receive(bytes);
  EXPECT_FALSE(mail.exactLetter);
  const std::u16string body(message.Body());
  // "Pay 10 EUR\n" is 11 codes. Just this beginning is compared, which leaves room for more text
  // after it.
  EXPECT_EQ(body.substr(0, 11), Codes("Pay 10 EUR\n"));
  EXPECT_EQ(body.find(u"10000"), std::u16string::npos);
  EXPECT_EQ(Files(message).count("letter.vellumite"), 1u);
  EXPECT_EQ(Files(message).count("original.eml"), 1u);
}

// What a reply needs is kept with the message; a NUL or a CR alone in the
// text stays visible; a direction control leaves an attachment's name; a
// subject of adjacent encoded words reads as one word.
TEST_F(ReceiveTest, ThreadFieldsControlCharactersAndEncodedWordsAreKept) {
  // The %E2%80%AE in the file name is U+202E, which turns the display direction: "report" followed
  // by "fdp.exe" would be shown as "reportexe.pdf". The References field is folded over two lines,
  // to be read back as one line with a single space between the ids.
  static const char kMail[] =
      "From: a@example.org\r\nReply-To: Answers <answers@example.org>\r\n"
      "Subject: =?utf-8?Q?An?= =?utf-8?Q?alysis?=\r\nMessage-ID: <m2@example.org>\r\n"
      "References: <m0@example.org>\r\n <m1@example.org>\r\nMIME-Version: 1.0\r\n"
      "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\n"
      "nul\0here, cr\rthere\r\n--b\r\nContent-Type: application/octet-stream\r\n"
      "Content-Disposition: attachment; filename*=utf-8''report%E2%80%AEfdp.exe\r\n\r\nx\r\n--b--\r\n";
  // The length is given because the text holds a NUL, at which a string built from the pointer
  // alone would end; the 1 takes off the literal's own terminator.
  Message& message = Receive(std::string(kMail, sizeof kMail - 1));
  EXPECT_EQ(message.Subject(), u"Analysis");
  EXPECT_EQ(std::u16string(message.Body()), Codes("nul\u2400here, cr\u240Dthere\n"));
  EXPECT_EQ(Files(message).count("reportfdp.exe"), 1u);
  auto again = Account::OpenAccount(u"bob", program.dir.Dir());
  // The first account is let go before the second one loads, and `message` is not used from here
  // on.
  account.reset();
  again->LoadAccount();
  Message& read = *again->AccountStore().FolderAt(Store::kInbox).MessageAt(0);
  EXPECT_EQ(read.ReplyTo(), u"Answers <answers@example.org>");
  EXPECT_EQ(read.MessageId(), u"<m2@example.org>");
  EXPECT_EQ(read.References(), u"<m0@example.org> <m1@example.org>");
}

// A letter larger than the engine takes keeps its beginning with the notice,
// and the whole mail beside it.
TEST_F(ReceiveTest, MailLongerThanALetterIsCutWithTheOriginalKept) {
  std::string raw = "From: a@example.org\r\nSubject: log\r\n\r\n";
  // These lines come to 1,188,890 bytes with their line ends, and the single line of w's adds
  // 1,200,002 more, so the mail has both very many lines and one very long one.
  for (int i = 0; i < 100000; ++i) raw += "line " + std::to_string(i) + "\r\n";
  raw += std::string(1200000, 'w') + "\r\n";
  Message& message = Receive(raw);
  EXPECT_TRUE(LetterFits(message.Body()));
  const std::u16string body(message.Body());
  EXPECT_EQ(body.substr(0, 7), Codes("line 0\n"));
  EXPECT_NE(body.find(kLetterCutNotice), std::u16string::npos);
  EXPECT_EQ(Files(message).at("original.eml"), raw);
  // One line longer than a letter is cut too.
  Message& one = Receive("Subject: one\r\n\r\n" + std::string(1200000, 'v'));
  // There is no line end to cut at here, so the cut has to fall inside the line.
  EXPECT_TRUE(LetterFits(one.Body()));
  EXPECT_EQ(std::u16string(one.Body()).substr(0, 3), u"vvv");
}

TEST_F(ReceiveTest, ForeignMailGivesItsTextInTheNamedCharset) {
  Message& message = Receive(
      "From: =?iso-8859-1?Q?J=F6rg?= <j@example.org>\r\nSubject: =?koi8-r?B?8NLJ18XU?=\r\n"
      "Date: Tue, 01 Dec 2026 10:00:00 +0000\r\nMIME-Version: 1.0\r\n"
      "Content-Type: multipart/alternative; boundary=\"b\"\r\n\r\n"
      "--b\r\nContent-Type: text/plain; charset=iso-8859-1\r\nContent-Transfer-Encoding: "
      "quoted-printable\r\n\r\n"
      "Gr=FC=DFe\r\nzweite Zeile\r\n--b\r\nContent-Type: "
      "text/html\r\n\r\n<p>Gr&uuml;&szlig;e</p>\r\n--b--\r\n");
  EXPECT_TRUE(mail.problems.empty());
  EXPECT_EQ(message.From(), u"Jörg <j@example.org>");
  EXPECT_EQ(message.Subject(), u"Привет");
  // 0xFC and 0xDF are ü and ß in ISO-8859-1 and are not valid UTF-8 here, so the part's charset
  // must be applied. MIME counts the line end before a boundary as part of the boundary, yet the
  // stored letter still closes its last line.
  EXPECT_EQ(std::u16string(message.Body()), Codes("Grüße\nzweite Zeile\n"));
  EXPECT_TRUE(message.Attachments().empty());  // the HTML alternative shows the same text
}

// The stored message says what its letter was made from: only a letter
// made from the mail's text may later show its TeX formulas as structures,
// never our own exact letter nor a mail shown as the bytes it came as.
TEST_F(ReceiveTest, TheStoredMessageSaysWhatItsLetterWasMadeFrom) {
  MailDraft draft;
  draft.ownAddress = u"asa@example.org";
  draft.to = u"bob@example.org";
  draft.codes = Letter("Text $(F(a|b))\n");
  const std::string head = "From: x@example.org\r\nSubject: s\r\nMIME-Version: 1.0\r\n";
  // The order of the rows matters: the second loop matches them to the inbox by position.
  const struct {
    const char* name;
    std::string bytes;
    BodyOrigin origin;
  } cases[] = {
      {"our exact letter", ComposeMail(draft).bytes, BodyOrigin::LetterPart},
      {"a text part", head + "Content-Type: text/plain\r\n\r\nsee $x^2$\r\n", BodyOrigin::MailText},
      {"HTML alone", head + "Content-Type: text/html\r\n\r\n<p>see $x^2$</p>\r\n", BodyOrigin::MailText},
      {"nothing readable: the mail's bytes",
       head +
           "Content-Type: application/octet-stream; name=d.bin\r\nContent-Transfer-Encoding: base64\r\n\r\n"
           "QUJD!!!REVG*$x$\r\n",
       BodyOrigin::Unrecorded},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Message& message = Receive(c.bytes);
    EXPECT_EQ(message.Origin(), c.origin);
  }
  auto again = Account::OpenAccount(u"bob", program.dir.Dir());
  again->LoadAccount();
  Folder& inbox = again->AccountStore().FolderAt(Store::kInbox);
  ASSERT_EQ(inbox.EntryCount(), std::size(cases));
  // Each mail was appended to an inbox that began empty, so entry i belongs to case i.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(inbox.MessageAt(i)->Origin(), cases[i].origin);
}

struct BrokenRow {
  const char* name;
  std::string bytes;
  bool damaged;                        // the original is kept beside what was decoded
  // Compared with the keys of a std::map, so the names must stand in ascending order.
  std::vector<std::string> fileNames;  // the files stored, besides "original.eml"
  // Looked for anywhere in the letter after conversion to UTF-8, so a row needs to give just a
  // piece whose reading is certain, such as the "K" before the byte 0xE4 in an unknown charset.
  std::string text;                    // a text the letter holds
};

// `damaged` follows from whether reading loses or guesses something, not from how odd the mail
// looks. A file name that climbs directories is reduced to "x" with nothing lost, so that row
// keeps no original; a part without its closing boundary does.
std::vector<BrokenRow> BrokenRows() {
  const std::string head = "From: x@example.org\r\nSubject: s\r\nMIME-Version: 1.0\r\n";
  return {
      {"missing boundary",
       head +
           "Content-Type: multipart/mixed\r\n\r\n--zz\r\nContent-Type: text/plain\r\n\r\nhello\r\n--zz--\r\n",
       true,
       {},
       "hello"},
      {"wrong charset name",
       head + "Content-Type: text/plain; charset=no-such-charset\r\nContent-Transfer-Encoding: "
              "8bit\r\n\r\nK\xE4se\r\n",
       true,
       {},
       "K"},
      {"bad base64",
       head +
           "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nbody\r\n"
           "--b\r\nContent-Type: application/octet-stream; name=d.bin\r\nContent-Transfer-Encoding: "
           "base64\r\n\r\n"
           "QUJD!!!REVG*\r\n--b--\r\n",
       true,
       {"d.bin"},
       "body"},
      {"8-bit header",
       "From: M\xFCller <m@example.org>\r\nSubject: Gr\xC3\xBC\xC3\x9F"
       "e\r\n\r\nplain body\r\n",
       true,
       {},
       "plain body"},
      {"attachment named ../../x",
       head + "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nsee "
              "file\r\n"
              "--b\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; "
              "filename=\"../../x\"\r\n\r\nescape\r\n--b--\r\n",
       false,
       {"x"},
       "see file"},
      {"truncated in a part",
       head +
           "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\ncut he",
       true,
       {},
       "cut he"},
      {"no headers at all", "\r\n\r\n", false, {}, ""},
      {"empty file", "", true, {}, ""},
  };
}

TEST_F(ReceiveTest, BrokenMailIsStoredWithoutLossOrEscape) {
  for (const BrokenRow& row : BrokenRows()) {
    SCOPED_TRACE(row.name);
    Message& message = Receive(row.bytes);
    std::map<std::string, std::string> files = Files(message);
    if (row.damaged) {
      EXPECT_FALSE(mail.problems.empty());
      // Must stop the row here, since operator[] on the next line would insert an empty file under
      // a missing name.
      ASSERT_TRUE(files.count("original.eml"));
      EXPECT_EQ(files["original.eml"], row.bytes);
      files.erase("original.eml");
    } else {
      // Unlike a failed check on the problem list, this failure does not prove there is a problem
      // to print, so emptiness is tested before front().
      EXPECT_FALSE(files.count("original.eml")) << (mail.problems.empty() ? "" : mail.problems.front());
    }
    std::vector<std::string> names;
    for (const auto& [name, content] : files) names.push_back(name);
    EXPECT_EQ(names, row.fileNames);
    EXPECT_THAT(Utf16ToUtf8(std::u16string(message.Body())), HasSubstr(row.text));
    // rfind with position 0 can match at the start alone, so a result of 0 means the path begins
    // with the message's own directory.
    for (const auto& attachment : message.Attachments())
      EXPECT_EQ(attachment->Path().rfind(message.AttachmentDirectory(), 0), 0u) << attachment->Path();
  }
  // Places where "../../x" could have landed had its directories been followed.
  EXPECT_FALSE(fs::exists(program.dir.File("x")));
  EXPECT_FALSE(fs::exists(account->AccountStore().Directory() + "x"));
}

TEST_F(ReceiveTest, TenThousandPartsWithOneNameAreTenThousandFiles) {
  std::string bytes =
      "From: x@example.org\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n";
  for (int i = 0; i < 10000; ++i)
    bytes +=
        "--b\r\nContent-Type: text/plain; name=same.txt\r\nContent-Disposition: attachment; filename=same.txt"
        "\r\n\r\npart " +
        std::to_string(i) + "\r\n";
  bytes += "--b--\r\n";
  Message& message = Receive(bytes);
  const std::map<std::string, std::string> files = Files(message);
  ASSERT_EQ(files.size(), 10000u);
  EXPECT_EQ(files.at("same.txt"), "part 0");
  // The number in the name counts files from one while the parts count from zero, so part 9999 is
  // file 10000. Comparing the contents shows that no part was written over another.
  EXPECT_EQ(files.at("same (10000).txt"), "part 9999");
}

// The decoded size of `attachment` MB of base64 written to `path` piece by
// piece, so that the test itself stays small.
void WriteLargeMessage(const std::string& path, size_t megabytes) {
  std::ofstream out(path, std::ios::binary);
  out << "From: x@example.org\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n"
         "--b\r\nContent-Type: text/plain\r\n\r\nlarge\r\n--b\r\nContent-Type: application/octet-stream; "
         "name=big.bin"
         "\r\nContent-Transfer-Encoding: base64\r\n\r\n";
  const std::string line = std::string(76, 'Q') + "\r\n";  // 57 bytes of 0x41 0x04 0x10... per line
  // 76 base64 characters carry 76 / 4 * 3 = 57 bytes. The division rounds down: 50 MB is
  // 52,428,800 bytes, which gives 919,803 lines and 52,428,771 bytes, 29 short of the full size.
  const size_t lines = megabytes * 1024 * 1024 / 57;
  for (size_t i = 0; i < lines; ++i) out << line;
  out << "--b--\r\n";
}

// Gives the highest resident memory of this process so far, or 0 when the field is not found. It
// reads the first word of a line as the key and skips the rest of the line when the key is
// another.
long PeakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmHWM:") {
      status >> value;
      return value;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

TEST_F(ReceiveTest, FiftyMegabyteAttachmentInBoundedMemory) {
  const std::string raw = work + "large";
  WriteLargeMessage(raw, 50);
  // The child starts its own peak at what it has now, reads the message and
  // reports whether the peak rose by less than a fifth of the attachment.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit alone, so neither gtest nor the fixture's teardown runs a
  // second time. Its code tells the parent the outcome: 0 for success, 1 for a wrong attachment
  // count or too high a peak, 2 for an exception.
  if (child == 0) {
    // Writing 5 resets the peak to the present resident size; without it, an earlier high peak
    // could hide the rise. The temporary stream closes at the end of this statement, so the reset
    // is done before the first reading.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = PeakKilobytes();
    try {
      Message& message = ReceiveFile(raw);
      const long rise = PeakKilobytes() - before;
      std::fprintf(stderr, "peak rose by %ld kB\n", rise);
#if defined(__SANITIZE_ADDRESS__)
      const long limit = 1L << 30;  // the sanitizer keeps freed memory in quarantine
#else
      // In kB, so 10 MB against an attachment of about 50 MB.
      const long limit = 10 * 1024;
#endif
      ::_exit(message.Attachments().size() == 1 && rise < limit ? 0 : 1);
    } catch (...) {
      ::_exit(2);
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal has no exit code to read, so this is settled first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The child stored the mail in its own copy of memory, so this process can see it only by
  // loading the account from disk.
  auto again = Account::OpenAccount(u"bob", program.dir.Dir());
  again->LoadAccount();
  Folder& inbox = again->AccountStore().FolderAt(Store::kInbox);
  ASSERT_EQ(inbox.EntryCount(), 1u);
  AttachmentList& list = inbox.MessageAt(0)->Attachments();
  ASSERT_EQ(list.size(), 1u);
  // Evaluated from left to right, dividing and multiplying by 57 repeats the rounding to whole
  // lines done when the mail was written.
  EXPECT_EQ(AttachmentSize(*list[0]), 50u * 1024 * 1024 / 57 * 57);
}

}  // namespace
}  // namespace vellumite
