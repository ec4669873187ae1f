// Composition of sent mail: the headers, the parts and what another mail
// program reads of them (Python's email package).

#include "transport/mime_compose.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "attach/attachments.h"
#include "store/folder.h"
#include "store/message.h"
#include "store/store.h"
#include "tests/support/notation.h"
#include "tests/transport/test_servers.h"
#include "tests/transport/transport_fixture.h"
#include "tex/tex_export.h"
#include "text/utf.h"
#include "transport/formula_html.h"

namespace vellumite {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace test;

// A letter with the awkward cases in one place: a sender's name with quotes and a letter outside
// ASCII, a list of two recipients, a quoted name with a dot in it, a blind copy, and two formulas.
// The time is fixed so that the result does not depend on the clock.
MailDraft SampleDraft() {
  MailDraft draft;
  draft.fullName = u"Åsa \"Quote\" Berg";
  draft.ownAddress = u"asa@example.org";
  draft.to = u"Bob <bob@example.org>, carol@example.org";
  draft.cc = u"\"Dr. Dave\" <dave@example.org>";
  draft.bcc = u"eve@example.org";
  draft.subject = u"Ratios – and a matrix ∑";
  draft.codes = Letter("Dear Bob,\nthe ratio $(F(a+b|c)) and $(M[()](1,2;3,4)) as promised.\n");
  draft.when = 1800000000;
  return draft;
}

// Hands the mail to the Python script and returns its report, one finding to a line. The script is
// also told to write the plain text to the mail's path plus ".text", where the caller can read it
// afterwards. A failing script is reported but does not stop the test, so the report is returned
// in any case.
std::string Check(const std::string& eml, const std::string& extra = "") {
  const std::string out = eml + ".check";
  std::vector<std::string> argv = {"/usr/bin/python3", VELLUMITE_TRANSPORT_TESTS "/check_mail.py", eml,
                                   "--text", eml + ".text"};
  if (!extra.empty()) argv.insert(argv.end(), {"--html-dir", extra});
  EXPECT_EQ(RunCommand(argv, out), 0) << ReadText(out);
  return ReadText(out);
}

class ComposeTest : public TransportFixture {};

TEST_F(ComposeTest, AnotherMailProgramReadsTheTextThePicturesAndTheAttachments) {
  MailDraft draft = SampleDraft();
  const std::string a = program.dir.File("notes été.txt"), b = program.dir.File("data.bin");
  WriteBytes(a, "some notes\n");
  std::string binary;
  // As 7 and 256 have no common factor, the bytes run through all 256 values (0, 7, ... 252, 3,
  // ...) before they repeat. Zero bytes, lone CRs and lone LFs are therefore among them, which
  // only a proper transfer encoding carries unchanged.
  for (int i = 0; i < 5000; ++i) binary += static_cast<char>(i * 7 % 256);
  WriteBytes(b, binary);
  draft.attachmentPaths = {a, b};
  const OutgoingMail mail = ComposeMail(draft);
  EXPECT_EQ(mail.envelopeFrom, "asa@example.org");
  // Bare addresses without names, in the order To, Cc, Bcc. The blind copy belongs here, since the
  // server must deliver to it, although the mail itself may not mention it.
  EXPECT_THAT(mail.recipients, ::testing::ElementsAre("bob@example.org", "carol@example.org",
                                                      "dave@example.org", "eve@example.org"));
  const std::string eml = program.dir.File("sent.eml");
  WriteBytes(eml, mail.bytes);
  const std::string report = Check(eml);
  EXPECT_THAT(report, HasSubstr("defects: 0"));
  EXPECT_THAT(report, HasSubstr("subject: Ratios – and a matrix ∑"));
  EXPECT_THAT(report, HasSubstr("from: \"Åsa \\\"Quote\\\" Berg\" <asa@example.org>"));
  EXPECT_THAT(report, HasSubstr("bcc-header: no"));
  EXPECT_THAT(report, HasSubstr("date-ok: yes"));
  EXPECT_THAT(report, HasSubstr("plain-charset: utf-8"));
  EXPECT_THAT(report, HasSubstr("plain-cte: quoted-printable"));
  EXPECT_THAT(report, HasSubstr("pictures: 2"));
  EXPECT_THAT(report, HasSubstr("html-references: 2"));
  EXPECT_THAT(report, HasSubstr("attachment: application/x-vellumite letter.vellumite"));
  EXPECT_THAT(report, HasSubstr("attachment: application/octet-stream notes été.txt"));
  EXPECT_THAT(report, HasSubstr("attachment: application/octet-stream data.bin"));
  std::string tex = Utf16ToUtf8(ToTeX(draft.codes));
  // Takes the CR out of each CR LF, to match the LF ends of the text the script wrote. After the
  // erase, the position is that of the LF, so the search goes on from there and misses nothing.
  for (size_t at = tex.find("\r\n"); at != std::string::npos; at = tex.find("\r\n", at)) tex.erase(at, 1);
  EXPECT_EQ(ReadText(eml + ".text"), tex);
  EXPECT_THAT(mail.bytes, Not(HasSubstr("eve@")));
  // Every line within the limit of RFC 5322.
  size_t start = 0;
  while (start < mail.bytes.size()) {
    const size_t end = mail.bytes.find("\r\n", start);
    // Must stop the test: with no line end found, adding 2 would wrap round to 1 and the loop
    // would start over without end.
    ASSERT_NE(end, std::string::npos) << "a line without CR LF";
    // The length is without CR LF, and 78 is the length the standard recommends; the hard limit of
    // 998 is tested with the long subjects.
    EXPECT_LE(end - start, 78u) << mail.bytes.substr(start, end - start);
    start = end + 2;
  }
}

TEST_F(ComposeTest, HtmlGivesEachFormulaItsPictureAndTeX) {
  const HtmlLetter html = LetterAsHtml(Letter("x $(F(1|2)) <b> & $(R(|y))\n"), "u", "example.org");
  ASSERT_EQ(html.pictures.size(), 2u);
  EXPECT_THAT(html.html, HasSubstr("x <img src=\"cid:formula1.u@example.org\" alt=\"$\\frac{1}{2}$\""));
  EXPECT_THAT(html.html, HasSubstr("&lt;b&gt; &amp; "));
  for (const FormulaPicture& picture : html.pictures) {
    // A PNG begins with a byte outside ASCII, and the three letters follow it.
    EXPECT_EQ(picture.png.substr(1, 3), "PNG");
    EXPECT_GT(picture.width, 4);
    EXPECT_LT(picture.width, 200);  // cut to the formula's ink
  }
}

TEST(HeaderText, EncodesWhatIsNotPrintableAscii) {
  struct Row {
    const char* name;
    std::u16string text;
    std::string expected;
  };
  const Row rows[] = {
      {"plain", u"Hello there", "Hello there"},
      {"accent", u"Été", "=?utf-8?B?w4l0w6k=?="},
      {"control", u"a\tb", "=?utf-8?B?YQli?="},
  };
  // One unsuitable character puts the whole text into an encoded word, its plain letters too: "a",
  // tab, "b" are the bytes 61 09 62, in base64 "YQli".
  for (const Row& row : rows) EXPECT_EQ(EncodeHeaderText(row.text), row.expected) << row.name;
  // Long texts become several words, none splitting a character.
  const std::string long_ = EncodeHeaderText(std::u16string(40, u'é'));
  // The forty letters take 80 bytes. Sixty base64 digits have room for 45, but each letter is two
  // bytes, so the first word stops at 44, which is 22 letters, and the second holds the other 18.
  // The line break and space between the words are dropped by a reader, so the text joins up
  // again.
  EXPECT_EQ(long_,
            "=?utf-8?B?w6nDqcOpw6nDqcOpw6nDqcOpw6nDqcOpw6nDqcOpw6nDqcOpw6nDqcOpw6k=?=\r\n"
            " =?utf-8?B?w6nDqcOpw6nDqcOpw6nDqcOpw6nDqcOpw6nDqcOpw6nDqcOp?=");
}

// No line of the mail is longer than 998 octets (RFC 5322 2.1.1), whatever
// the subject; another mail program reads every subject back as it was.
TEST_F(ComposeTest, LongSubjectsAreFoldedUnderTheLineLimit) {
  const std::u16string kSubjects[] = {
      std::u16string(1200, u'x'),                                    // one long word
      std::u16string(990, u'y') + u" tail",                          // a word that just fits
      std::u16string(500, u'a') + u" " + std::u16string(700, u'b'),  // two long words
      u"short " + std::u16string(3000, u'z') + u" words",
      std::u16string(400, u'\u00e9'),  // not ASCII
  };
  int n = 0;
  for (const std::u16string& subject : kSubjects) {
    SCOPED_TRACE(n);
    MailDraft draft = SampleDraft();
    draft.subject = subject;
    const OutgoingMail mail = ComposeMail(draft);
    size_t start = 0, longest = 0;
    // Measures each line without its CR LF and keeps the greatest length. The search result is
    // assigned inside the condition, so the loop ends by itself once no further line end is found.
    for (size_t end; (end = mail.bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
      longest = std::max(longest, end - start);
    EXPECT_LE(longest, 998u);
    // The number is raised only here, after the trace above has noted it, and gives each subject
    // files of its own.
    const std::string eml = program.dir.File("long" + std::to_string(n++) + ".eml");
    WriteBytes(eml, mail.bytes);
    const std::string report = Check(eml);
    EXPECT_THAT(report, HasSubstr("defects: 0"));
    // The line end is part of what is searched for, so a subject with something added at its end
    // does not pass.
    EXPECT_THAT(report, HasSubstr("subject: " + Utf16ToUtf8(subject) + "\n"));
  }
}

TEST(FileNameParameter, PlainQuotedOtherwiseRfc2231InPieces) {
  // A space alone is no obstacle to the quoted form. A quote or a letter outside ASCII leads to
  // the extended form, where the UTF-8 bytes are written as %C3%A9 and %22.
  EXPECT_EQ(FileNameParameter("filename", u"a b.txt"), "filename=\"a b.txt\"");
  EXPECT_EQ(FileNameParameter("filename", u"é\".txt"), "filename*=utf-8''%C3%A9%22.txt");
  const std::string long_ = FileNameParameter("name", std::u16string(70, u'x'));
  // A name of 70 plain letters is still cut, into 60 and 10. The pieces are numbered from 0, and
  // the character set stands only in the first.
  EXPECT_EQ(long_, "name*0*=utf-8''" + std::string(60, 'x') + ";\r\n name*1*=" + std::string(10, 'x'));
}

// In each row just one side is wrong, so the kind of the error shows which address was turned
// down. The line after ComposeMail is reached only if nothing was thrown.
TEST(ComposeRefuses, UnusableAddresses) {
  struct Row {
    const char* name;
    std::u16string from, to;
    DraftError::Kind kind;
  };
  const Row rows[] = {
      {"no recipient", u"a@example.org", u"", DraftError::Kind::Recipient},
      {"two at signs", u"a@example.org", u"b@c@example.org", DraftError::Kind::Recipient},
      {"a bidirectional control", u"a@example.org", u"b\u202Egro.elpmaxe@example.org",
       DraftError::Kind::Recipient},
      {"a C1 control", u"a@example.org", u"b\u0085@example.org", DraftError::Kind::Recipient},
      {"a domain IDNA refuses", u"a@example.org", u"b@\u00e9\u202Ex.example", DraftError::Kind::Recipient},
      {"an international sender's bad domain", u"a@-\u00e9-.example", u"b@example.org",
       DraftError::Kind::Sender},
      {"no sender", u"", u"b@example.org", DraftError::Kind::Sender},
  };
  for (const Row& row : rows) {
    MailDraft draft;
    draft.ownAddress = row.from;
    draft.to = row.to;
    draft.codes = Letter("x\n");
    try {
      ComposeMail(draft);
      ADD_FAILURE() << row.name << ": composed";
    } catch (const DraftError& error) {
      EXPECT_EQ(error.GetKind(), row.kind) << row.name;
    }
  }
}

// Domains go by their A-labels; a local part outside ASCII stays UTF-8 and
// marks the letter as one for a server offering SMTPUTF8.
TEST(ComposeAddresses, InternationalDomainsAndMailboxes) {
  // The mailbox is looked for twice, as the envelope's recipient and within the mail's bytes,
  // because the server and the reader must be given the same form.
  struct Row {
    std::u16string to;
    const char* mailbox;
    bool international;
  };
  const Row rows[] = {
      {u"bob@example.org", "bob@example.org", false},
      {u"Bob <bob@b\u00fccher.example>", "bob@xn--bcher-kva.example", false},
      {u"j\u00f6rg@b\u00fccher.example", "j\xc3\xb6rg@xn--bcher-kva.example", true},
      {u"\u7528\u6237@\u4f8b\u3048.\u30c6\u30b9\u30c8", "\xe7\x94\xa8\xe6\x88\xb7@xn--r8jz45g.xn--zckzah",
       true},
  };
  for (const Row& row : rows) {
    MailDraft draft;
    draft.ownAddress = u"asa@example.org";
    draft.to = row.to;
    draft.codes = Letter("x\n");
    const OutgoingMail mail = ComposeMail(draft);
    EXPECT_EQ(mail.recipients, std::vector<std::string>{row.mailbox}) << row.mailbox;
    // An international domain alone leaves the mark unset, since its A-label is plain ASCII; only
    // the third and fourth rows, with such letters before the at sign, set it.
    EXPECT_EQ(mail.international, row.international) << row.mailbox;
    EXPECT_THAT(mail.bytes, HasSubstr(row.mailbox));
  }
}

TEST(MailDate, IsTheRfc5322Form) {
  // The date is written in local time with its offset, so the zone is fixed to UTC, replacing any
  // already set. tzset makes the C library take up the change.
  setenv("TZ", "UTC", 1);
  tzset();
  // 1800000000 seconds are 20833 days and 28800 seconds, which is eight hours into the day. 20833
  // days are 2976 weeks and one day, and the count began on a Thursday, hence Friday.
  EXPECT_EQ(MailDate(1800000000), "Fri, 15 Jan 2027 08:00:00 +0000");
}

}  // namespace
}  // namespace vellumite
