// The listings and replies of the servers, and the dialogue kept of them,
// read from tables of good and broken forms.

#include "transport/server_replies.h"

#include <gtest/gtest.h>

#include "transport/curl_transfer.h"

namespace vellumite {
namespace {

using Ids = std::vector<std::pair<uint32_t, std::string>>;
using Sizes = std::vector<std::pair<uint32_t, uint64_t>>;

// A row pairs a whole listing with the entries expected back, so a bad line has to fall alone
// while its neighbours survive. In the row with repeats, "1 b" falls for its number and "2 a" for
// its id, yet "3 c" still comes through.
TEST(UidlListing, KeepsWellFormedLinesAndLeavesOutBrokenOnes) {
  const std::pair<const char*, Ids> kCases[] = {
      {"1 a\r\n2 b\r\n", {{1, "a"}, {2, "b"}}},
      {"1 a\n2 b", {{1, "a"}, {2, "b"}}},  // LF alone, and no end at the last line
      {"", {}},
      {"\r\n\r\n", {}},
      {".\r\n", {}},
      {"+OK 2 messages\r\n1 a\r\n", {{1, "a"}}},
      {"0 zero\r\n", {}},
      {"-1 minus\r\n", {}},
      {"1000000000 big\r\n1000000001 past\r\n", {{1000000000, "big"}}},
      {"99999999999999999999999 huge\r\n", {}},
      {"x1 a\r\n1x a\r\n", {}},
      {" 1 a\r\n", {}},
      {"1\r\n1 \r\n", {}},                                     // no id
      {"1 a b\r\n", {}},                                       // a space in the id
      {"1 a\tb\r\n2 \x7f\r\n3 \xc3\xa9\r\n", {}},              // outside 0x21..0x7E
      {"1 a\r\n1 b\r\n2 a\r\n3 c\r\n", {{1, "a"}, {3, "c"}}},  // a number or id again
      {"1 a\rb\r\n", {}},                                      // a bare CR inside
  };
  for (const auto& [listing, expected] : kCases) EXPECT_EQ(ParseUidlListing(listing), expected) << listing;
  // The id's length is bounded at 70 characters: the first line has exactly 70 and is kept, the
  // second has 71 and is dropped without harm to the first.
  const std::string longest(70, 'x');
  EXPECT_EQ(ParseUidlListing("1 " + longest + "\r\n2 " + longest + "y\r\n"), (Ids{{1, longest}}));
}

// Sizes stop at the largest signed 64-bit value although the result type is unsigned:
// 9223372036854775807 is kept and one more is dropped. Words after the size are ignored here,
// whereas in a UIDL line a further word drops the line. Of two sizes for one number the first
// stands.
TEST(ListListing, KeepsSizesAndLeavesOutBrokenLines) {
  const std::pair<const char*, Sizes> kCases[] = {
      {"1 120\r\n2 0\r\n", {{1, 120}, {2, 0}}},
      {"1 120 extra words\r\n", {{1, 120}}},
      {"1\r\n1 \r\n1 -5\r\n1 12a\r\n", {}},
      {"1 9223372036854775807\r\n2 9223372036854775808\r\n", {{1, 9223372036854775807u}}},
      {"1 99999999999999999999\r\n", {}},
      {"0 5\r\n1 5\r\n1 6\r\n", {{1, 5}}},
      {"+OK\r\n1 5\r\n.\r\n", {{1, 5}}},
  };
  for (const auto& [listing, expected] : kCases) EXPECT_EQ(ParseListListing(listing), expected) << listing;
}

// A hyphen after the code means that more lines follow, so `last` is false for it; a space or the
// end of the line makes it true. 199 and 600 sit just outside the accepted codes.
TEST(SmtpReply, ReadsCodeContinuationAndText) {
  struct Case {
    const char* line;
    bool valid;
    int code;
    bool last;
    const char* text;
  };
  const Case kCases[] = {
      {"250 OK", true, 250, true, "OK"}, {"250-SIZE 1000", true, 250, false, "SIZE 1000"},
      {"354", true, 354, true, ""},      {"552 5.3.4 too big", true, 552, true, "5.3.4 too big"},
      {"25", false, 0, false, ""},       {"", false, 0, false, ""},
      {"199 low", false, 0, false, ""},  {"600 high", false, 0, false, ""},
      {"2x0 x", false, 0, false, ""},    {"250OK", false, 0, false, ""},
      {"-50 x", false, 0, false, ""},
  };
  for (const Case& row : kCases) {
    const auto reply = ParseSmtpReplyLine(row.line);
    ASSERT_EQ(reply.has_value(), row.valid) << row.line;
    // A rejected line has no value to read, so the code, last and text of a row marked invalid are
    // not compared.
    if (!reply) continue;
    EXPECT_EQ(reply->code, row.code) << row.line;
    EXPECT_EQ(reply->last, row.last) << row.line;
    EXPECT_EQ(reply->text, row.text) << row.line;
  }
}

TEST(EhloReply, FindsTheExtensionsTheClientUses) {
  // The keyword smtputf8 in small letters must be found as well, so the match cannot depend on
  // case.
  const SmtpExtensions full = ParseEhloReply(
      {"250-mail.example.org Hello", "250-SIZE 35882577", "250-8BITMIME", "250-smtputf8", "250 STARTTLS"});
  EXPECT_TRUE(full.startTls);
  EXPECT_TRUE(full.smtpUtf8);
  EXPECT_TRUE(full.eightBitMime);
  EXPECT_EQ(full.sizeLimit, 35882577u);

  struct Case {
    std::vector<std::string> lines;
    std::optional<uint64_t> size;
    bool utf8;
  };
  // An unusable SIZE gives no limit at all instead of 0, which would make every letter too large.
  // The row whose first line has a space after its code still expects 10 from the second line, so
  // reading does not stop at the line marked last.
  const Case kCases[] = {
      {{}, std::nullopt, false},
      {{"250 mail.example.org"}, std::nullopt, false},
      {{"250-x", "250 SIZE"}, std::nullopt, false},    // no number: no fixed limit
      {{"250-x", "250 SIZE 0"}, std::nullopt, false},  // 0: no fixed limit
      {{"250-x", "250 SIZE -4"}, std::nullopt, false},
      {{"250-x", "250 SIZE 12k"}, std::nullopt, false},
      {{"250-x", "250 SIZE 99999999999999999999"}, std::nullopt, false},
      {{"250-x", "250-SIZE 10", "250 SMTPUTF8"}, 10u, true},
      {{"250 SMTPUTF8", "250 SIZE 10"}, 10u, false},  // the first line is the greeting
      {{"250-x", "550 SMTPUTF8", "25 SIZE 10"}, std::nullopt, false},
      {{"250-x", "250-SMTPUTF8X", "250 XSIZE 5"}, std::nullopt, false},
  };
  for (const Case& row : kCases) {
    const SmtpExtensions extensions = ParseEhloReply(row.lines);
    EXPECT_EQ(extensions.sizeLimit, row.size) << ::testing::PrintToString(row.lines);
    EXPECT_EQ(extensions.smtpUtf8, row.utf8) << ::testing::PrintToString(row.lines);
  }
}

// The dialogue of a failed run is shown to the user: it never holds the
// password, in the clear or encoded.
TEST(DialogueLine, BlotsOutThePassword) {
  const std::string password = "s3cret";
  struct Case {
    const char* line;
    bool afterChallenge;
    const char* kept;
  };
  // A line that answers a challenge has no command word to go by, so it is blotted whole. Command
  // words match in any case and come back in capitals, and PASSWORD must not be taken for PASS.
  // The password is blotted inside an address too.
  const Case kCases[] = {
      {"PASS s3cret", false, "PASS ***"},
      {"pass s3cret", false, "PASS ***"},
      {"AUTH PLAIN AGJvYgBzM2NyZXQ=", false, "AUTH PLAIN ***"},
      {"AUTH LOGIN", false, "AUTH LOGIN"},
      {"czNjcmV0", true, "***"},
      {"APOP bob 0123456789abcdef", false, "APOP bob ***"},
      {"USER bob", false, "USER bob"},
      {"MAIL FROM:<s3cret@example.org>", false, "MAIL FROM:<***@example.org>"},
      {"RCPT TO:<bob@example.org>", false, "RCPT TO:<bob@example.org>"},
      {"PASSWORD x", false, "PASSWORD x"},
      {"AGJvYgBzM2NyZXQ=", false, "***"},       // base64 of the login, even unasked
      {"AGJvYgB4eXo=", false, "AGJvYgB4eXo="},  // base64 of another
  };
  for (const Case& row : kCases)
    EXPECT_EQ(BlottedCommand(row.line, row.afterChallenge, password), row.kept) << row.line;
}

}  // namespace
}  // namespace vellumite
