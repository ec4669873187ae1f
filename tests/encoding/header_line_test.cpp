/*
 * Checks how a raw mail header line becomes UTF-16 text, and which converter is consulted on the
 * way. Two tables of rows run through one parameterized test with the real iconv converter,
 * covering published examples, cut or malformed words and raw bytes. The single tests after them
 * mostly use FixedCodePages, which records the names and code page numbers it is asked for, so
 * they can check the order of lookup as well as the text. The last one calls DecodeCharsetText
 * directly, without a header line around it.
 */
#include "encoding/header_line.h"

#include <gtest/gtest.h>

#include <string>

#include "encoding/charset_text.h"
#include "platform/fake/fixed_code_pages.h"
#include "platform/posix/code_pages_iconv.h"

namespace vellumite {
namespace {

using namespace std::string_literals;

// The name becomes part of the test's name, so it must be unique within its table and hold only
// letters, digits and underscores. The line is a std::string because one row carries a zero byte.
struct Row {
  const char* name;
  std::string line;
  std::u16string expected;
};

class DecodeHeaderLineTable : public ::testing::TestWithParam<Row> {};

TEST_P(DecodeHeaderLineTable, Decodes) {
  IconvCodePages pages;
  EXPECT_EQ(DecodeHeaderLine(GetParam().line, pages), GetParam().expected);
}

// The examples of the encoded-word standard (RFC 2047, section 8) that do not
// rest on dropping the white space between adjacent words.
INSTANTIATE_TEST_SUITE_P(
    Published, DecodeHeaderLineTable,
    ::testing::Values(Row{"KeithMoore", "From: =?US-ASCII?Q?Keith_Moore?= <moore@cs.utk.edu>",
                          u"From: Keith Moore <moore@cs.utk.edu>"},
                      Row{"KeldJornSimonsen", "To: =?ISO-8859-1?Q?Keld_J=F8rn_Simonsen?= <keld@dkuug.dk>",
                          u"To: Keld J\u00F8rn Simonsen <keld@dkuug.dk>"},
                      Row{"AndrePirard", "CC: =?ISO-8859-1?Q?Andr=E9?= Pirard <PIRARD@vm1.ulg.ac.be>",
                          u"CC: Andr\u00E9 Pirard <PIRARD@vm1.ulg.ac.be>"},
                      Row{"SubjectBase64", "Subject: =?ISO-8859-1?B?SWYgeW91IGNhbiByZWFkIHRoaXMgeW8=?=",
                          u"Subject: If you can read this yo"},
                      Row{"Latin2Base64", "=?ISO-8859-2?B?dSB1bmRlcnN0YW5kIHRoZSBleGFtcGxlLg==?=",
                          u"u understand the example."},
                      Row{"OlleJarnefors", "From: =?ISO-8859-1?Q?Olle_J=E4rnefors?= <ojarnef@admin.kth.se>",
                          u"From: Olle J\u00E4rnefors <ojarnef@admin.kth.se>"},
                      Row{"PatrikFaltstrom", "From: =?ISO-8859-1?Q?Patrik_F=E4ltstr=F6m?= <paf@nada.kth.se>",
                          u"From: Patrik F\u00E4ltstr\u00F6m <paf@nada.kth.se>"},
                      Row{"OneWordInParentheses", "(=?ISO-8859-1?Q?a?=)", u"(a)"},
                      Row{"WordThenText", "(=?ISO-8859-1?Q?a?= b)", u"(a b)"},
                      Row{"UnderscoreSpace", "(=?ISO-8859-1?Q?a_b?=)", u"(a b)"},
                      Row{"EncodedUnderscoreSpace", "(=?ISO-8859-1?Q?a?= =?ISO-8859-2?Q?_b?=)", u"(a b)"},
                      // White space between adjacent encoded words is not shown (RFC 2047 6.2).
                      Row{"TwoWords", "(=?ISO-8859-1?Q?a?= =?ISO-8859-1?Q?b?=)", u"(ab)"},
                      Row{"TwoWordsFolded", "(=?ISO-8859-1?Q?a?=    \t =?ISO-8859-1?Q?b?=)", u"(ab)"},
                      Row{"WordsThenText", "=?utf-8?Q?An?= =?utf-8?Q?alysis?= of data", u"Analysis of data"},
                      Row{"CharacterSplitBetweenWords", "=?utf-8?Q?caf=C3?= =?utf-8?Q?=A9?=", u"caf\u00E9"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Rows, DecodeHeaderLineTable,
    ::testing::Values(Row{"PlainText", "Subject: hello", u"Subject: hello"},
                      Row{"StopsAtCr", "a b\r\nc", u"a b"}, Row{"StopsAtZero", "ab\0cd"s, u"ab"},
                      Row{"Utf8Word", "=?UTF-8?B?Y2Fmw6k=?=", u"caf\u00E9"},
                      Row{"Utf8QWord", "=?utf-8?q?=E2=82=AC_5?=", u"\u20AC 5"},
                      Row{"LowerCaseMethod", "=?iso-8859-1?b?6Q==?=", u"\u00E9"},
                      Row{"Koi8rWord", "=?koi8-r?B?8NLJ18XU?=", u"\u041F\u0440\u0438\u0432\u0435\u0442"},
                      Row{"EucJpByItsName", "=?EUC-JP?B?pKI=?=", u"\u3042"},
                      Row{"Windows1252OwnTable", "=?windows-1252?Q?=80=81?=", u"\u20AC\u0081"},
                      Row{"UnknownCharsetAsWindows1252", "=?x-unknown?Q?=80?=", u"\u20AC"},
                      Row{"MissingClose", "Subject: =?utf-8?q?caf=C3=A9", u"Subject: caf\u00E9"},
                      Row{"MissingCloseBase64Cut", "=?utf-8?b?Y2Fmw6", u"caf\uFFFD"},
                      Row{"CutInsideCharset", "a =?utf-8", u"a =?utf-8"},
                      Row{"CutAfterMethod", "a =?utf-8?q", u"a =?utf-8?q"},
                      Row{"UnknownMethod", "=?utf-8?x?abc?=", u"=?utf-8?x?abc?="},
                      Row{"EmptyCharset",
                          "=?"
                          "?q?a?=",
                          u"=?"
                          u"?q?a?="},
                      Row{"EqualsAtTheEnd", "a=", u"a="}, Row{"EqualsNotWord", "a=b", u"a=b"},
                      Row{"EmptyWord",
                          "x=?utf-8?q?"
                          "?=y",
                          u"xy"},
                      Row{"RawUtf8", "Subject: caf\xC3\xA9", u"Subject: caf\u00E9"},
                      Row{"RawWindows1252", "Subject: caf\xE9 \x80", u"Subject: caf\u00E9 \u20AC"},
                      Row{"UndecodableInWord", "=?utf-8?q?a=FFb?=", u"a\uFFFDb"}),
    [](const auto& info) { return std::string(info.param.name); });

// A charset name of 1000 letters must neither be cut nor break the parse. No converter knows it,
// so E9 is read as Windows-1252, and the text after the word survives.
TEST(DecodeHeaderLine, LongCharsetNameFallsBackToTheTable) {
  IconvCodePages pages;
  const std::string line = "=?" + std::string(1000, 'k') + "?Q?caf=E9?= x";
  EXPECT_EQ(DecodeHeaderLine(line, pages), u"caf\u00E9 x");
}

// The name is asked for first, and only after the refusal the table's number for it, 20866. The
// expected U+00C1 comes from the fake converter; real KOI8-R has a Cyrillic letter at C1. What
// counts here is the two recorded questions.
TEST(DecodeHeaderLine, UnknownNameUsesTheTablesCodePage) {
  FixedCodePages pages;  // knows no names at all
  EXPECT_EQ(DecodeHeaderLine("=?koi8-r?Q?=C1?=", pages), u"\u00C1");
  ASSERT_EQ(pages.NamesAsked().size(), 1u);
  EXPECT_EQ(pages.NamesAsked()[0], "koi8-r");
  ASSERT_EQ(pages.CodePagesAsked().size(), 1u);
  EXPECT_EQ(pages.CodePagesAsked()[0], 20866u);
}

// The decoded text is ignored on purpose: the empty list of code pages shows that an accepted name
// makes the numeric lookup needless.
TEST(DecodeHeaderLine, KnownNameIsUsedBeforeTheTable) {
  FixedCodePages pages({"EUC-JP"});
  DecodeHeaderLine("=?EUC-JP?Q?a?=", pages);
  EXPECT_TRUE(pages.CodePagesAsked().empty());
}

// Although the fake claims to know windows-1252, no code page may be requested from it. 9D has no
// character in that code page and must come out as the control U+009D rather than as a replacement
// mark. Latin1 reaches the same built-in table through its number, which is why 80 gives the euro
// sign and not U+0080.
TEST(DecodeCharsetText, Windows1252NeverAsksTheConverter) {
  FixedCodePages pages({"windows-1252"});
  EXPECT_EQ(DecodeCharsetText("windows-1252", "\x9D", pages), u"\u009D");
  EXPECT_EQ(DecodeCharsetText("Latin1", "\x80", pages), u"\u20AC");  // unknown name, table page 1252
  EXPECT_TRUE(pages.CodePagesAsked().empty());
}

}  // namespace
}  // namespace vellumite
