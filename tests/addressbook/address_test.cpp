/*
 * Pins down how one address text is split into a name and a mailbox, put together again, reduced
 * to the key used for comparing, and judged valid. ParseAddress fills both parts from a whole
 * text, while SetNameText and SetAddressText each set one part by rules of their own. Rows of
 * examples cover the splitting, the key and the setters; the tests between them reuse one record
 * to show that no earlier result lingers.
 */
#include "addressbook/address.h"

#include <gtest/gtest.h>

#include "addressbook/address_list.h"
#include "text/utf.h"

namespace vellumite {
namespace {

struct ParseRow {
  const char* name;
  std::u16string text;
  std::u16string expectedName;
  std::u16string expectedAddress;
  std::u16string expectedKey;
  bool valid;
};

class ParseAddressTest : public ::testing::TestWithParam<ParseRow> {};

TEST_P(ParseAddressTest, SplitsNameAndAddress) {
  const ParseRow& row = GetParam();
  Address record;
  ParseAddress(record, row.text);
  // The marker tells an absent part from an empty one: a row that expects "" fails if the part was
  // never set.
  EXPECT_EQ(record.Name().value_or(u"<absent>"), row.expectedName);
  EXPECT_EQ(record.Mailbox().value_or(u"<absent>"), row.expectedAddress);
  EXPECT_EQ(AddressKey(record), row.expectedKey);
  EXPECT_EQ(IsValidAddress(record), row.valid);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ParseAddressTest,
    ::testing::Values(
        ParseRow{"QuotedNameAndAngleAddress", u"\"A B\" <a@b.c>", u"A B", u"a@b.c", u"a@b.c", true},
        ParseRow{"AddressWithComment", u"a@b.c (A)", u"", u"a@b.c (A)", u"a@b.c ", true},
        ParseRow{"TwoWordsNoAt", u"A B", u"A B", u"", u"", false},
        ParseRow{"NoDot", u"a@b", u"", u"a@b", u"a@b", false},
        ParseRow{"TwoAts", u"a@b@c.d", u"", u"a@b@c.d", u"a@b@c.d", false},
        ParseRow{"PlainNameBlankAddress", u"Ann ann@x.org", u"Ann", u"ann@x.org", u"ann@x.org", true},
        ParseRow{"UnquotedNameAngle", u"Ann Lee<ann@x.org>", u"Ann Lee", u"ann@x.org", u"ann@x.org", true},
        ParseRow{"QuoteDirectlyBeforeAddress", u"\"Ann\"ann@x.org", u"Ann", u"ann@x.org", u"ann@x.org", true},
        ParseRow{"CommentHoldingBlankBeforeAt", u"x(a b)y@z.org", u"", u"x(a b)y@z.org", u"xy@z.org", true},
        ParseRow{"AtInsideCommentIgnored", u"Bob (b@c.d) <q>", u"Bob (b@c.d)", u"q", u"q", false},
        ParseRow{"AngleWithoutAt", u"Bob <local>", u"Bob", u"local", u"local", false},
        ParseRow{"CloserOnlyIsAllAddress", u"x> y", u"", u"x", u"x", false},
        ParseRow{"UnclosedAngleRunsToEnd", u"Bob <b@c.d  ", u"Bob", u"b@c.d", u"b@c.d", true},
        ParseRow{"UnclosedCommentRunsToEnd", u"b@c.d (open", u"", u"b@c.d (open", u"b@c.d ", true},
        ParseRow{"NameRepeatingTheAddress", u"\"ann@x.org\" <ann@x.org>", u"ann@x.org", u"ann@x.org",
                 u"ann@x.org", true},
        ParseRow{"OnlyQuotedAtFallsBack", u"\"x y\"@b.c", u"x y", u"@b.c", u"@b.c", true},
        ParseRow{"QuoteBeforeAtEndsTheName", u"\"x\"@y.z", u"x", u"@y.z", u"@y.z", true},
        ParseRow{"DotOnlyFirstIsNotEnough", u".@bc", u"", u".@bc", u".@bc", false},
        ParseRow{"ControlCharacterNotValid", u"a\tb@c.d", u"", u"a\tb@c.d", u"a\tb@c.d", false},
        ParseRow{"DeleteCharacterNotValid", u"ab@c.d\x7f", u"", u"ab@c.d\x7f", u"ab@c.d\x7f", false},
        ParseRow{"NulDropped", std::u16string(u"ab@c\0.d", 7), u"", u"ab@c.d", u"ab@c.d", true},
        ParseRow{"Empty", u"", u"", u"", u"", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseAddress, AbsentTextLeavesAllAbsent) {
  Address record;
  ParseAddress(record, u"a@b.c");
  ParseAddress(record, std::nullopt);
  EXPECT_FALSE(record.Name().has_value());
  EXPECT_FALSE(record.Mailbox().has_value());
  EXPECT_EQ(FormatAddress(record), u"");
  EXPECT_FALSE(IsValidAddress(record));
}

TEST(FormatAddress, RoundTripsAQuotedName) {
  Address record;
  ParseAddress(record, u"\"A B\" <a@b.c>");
  EXPECT_EQ(FormatAddress(record), u"\"A B\" <a@b.c>");
  Address parsedAgain;
  ParseAddress(parsedAgain, FormatAddress(record));
  EXPECT_EQ(parsedAgain.Name(), record.Name());
  EXPECT_EQ(parsedAgain.Mailbox(), record.Mailbox());
}

TEST(FormatAddress, CachesAreClearedBySetters) {
  Address record;
  SetAddressText(record, u"a@b.c");
  // Reading the text and the key before each change matters: a result remembered from the earlier
  // address would show up in the checks that follow.
  EXPECT_EQ(FormatAddress(record), u"a@b.c");
  EXPECT_EQ(AddressKey(record), u"a@b.c");
  SetNameText(record, u"Ann");
  EXPECT_EQ(FormatAddress(record), u"\"Ann\" <a@b.c>");
  // Outer blanks and the angle brackets are not part of the address.
  SetAddressText(record, u"  <z@y.x> ");
  EXPECT_EQ(AddressKey(record), u"z@y.x");
  EXPECT_EQ(FormatAddress(record), u"\"Ann\" <z@y.x>");
  // With no address left, the name is written alone, without empty brackets.
  SetAddressText(record, u"");
  EXPECT_EQ(FormatAddress(record), u"\"Ann\"");
}

struct KeyRow {
  const char* name;
  std::u16string address;
  std::u16string key;
};

class AddressKeyTest : public ::testing::TestWithParam<KeyRow> {};

TEST_P(AddressKeyTest, SkipsCommentsAndQuotedParts) {
  Address record;
  // Set directly instead of parsed, since ParseAddress would turn a leading quoted part into the
  // name and the key would have nothing to skip.
  SetAddressText(record, GetParam().address);
  EXPECT_EQ(AddressKey(record), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Rows, AddressKeyTest,
                         ::testing::Values(KeyRow{"Comment", u"a(x)@b.c", u"a@b.c"},
                                           KeyRow{"QuotedPart", u"\"x y\"@b.c", u"@b.c"},
                                           KeyRow{"CommentThenQuote", u"(c)\"q\"a@b.c", u"a@b.c"},
                                           // A second comment right after a skipped one is read as text.
                                           KeyRow{"TouchingComments", u"(a)(b)c@d.e", u"(b)c@d.e"},
                                           KeyRow{"UnclosedQuote", u"a\"b@c.d", u"a"},
                                           KeyRow{"Plain", u"a@b.c", u"a@b.c"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PartRow {
  const char* name;
  std::optional<std::u16string> text;
  std::u16string expectedAddress;
  std::u16string expectedName;
};

class SetPartTest : public ::testing::TestWithParam<PartRow> {};

// Gives the same text to both setters to show where they differ. Absent text makes each part empty
// but present, unlike ParseAddress, which leaves it absent.
TEST_P(SetPartTest, CopiesOnePart) {
  Address record;
  SetAddressText(record, GetParam().text);
  SetNameText(record, GetParam().text);
  EXPECT_EQ(record.Mailbox(), GetParam().expectedAddress);
  EXPECT_EQ(record.Name(), GetParam().expectedName);
}

// The address loses a leading "<" and ends at ">", unless a comment hides the closer, as in `a
// (b>`. The name keeps angle brackets but, when quoted, ends at the closing quote: ` "Ann " x`
// gives "Ann " with its inner blank.
INSTANTIATE_TEST_SUITE_P(
    Rows, SetPartTest,
    ::testing::Values(PartRow{"Absent", std::nullopt, u"", u""},
                      PartRow{"LeadingBlanksAndOpener", u"  <a b>  c", u"a b", u"<a b>  c"},
                      PartRow{"TrailingBlanksTrimmedWithoutCloser", u"a b  ", u"a b", u"a b"},
                      PartRow{"BlanksKeptBeforeCloser", u"<a >", u"a ", u"<a >"},
                      PartRow{"CommentHoldsCloser", u"<a(>\")b>", u"a(>\")b", u"<a(>\")b>"},
                      PartRow{"QuotedName", u" \"Ann \" x", u"\"Ann \" x", u"Ann "},
                      PartRow{"OpenCommentRunsToEnd", u"a (b>", u"a (b>", u"a (b>"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellumite
