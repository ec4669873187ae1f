/*
 * Checks the conversion between UTF-16 and single-byte Windows-1252 text in both directions. A
 * table covers ToAnsi on whole strings, and single tests cover the pointer forms, which return an
 * optional that is empty for a null pointer. The last tests run FromAnsi over the byte values and
 * back, and check that it ends at a zero.
 */
#include "encoding/text_conversions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellumite {
namespace {

struct ToAnsiRow {
  const char* name;
  std::u16string text;
  std::string expected;
};

class ToAnsiTable : public ::testing::TestWithParam<ToAnsiRow> {};

TEST_P(ToAnsiTable, Converts) { EXPECT_EQ(ToAnsi(GetParam().text), GetParam().expected); }

// Five bytes, such as 81, have no character in Windows-1252 and pair with the control of the same
// value. U+0080 becomes "?" because byte 80 already belongs to the euro sign. A surrogate pair
// gives one "?", and so does a lone surrogate.
INSTANTIATE_TEST_SUITE_P(
    Rows, ToAnsiTable,
    ::testing::Values(ToAnsiRow{"Empty", u"", ""}, ToAnsiRow{"Ascii", u"x^2 + 1", "x^2 + 1"},
                      ToAnsiRow{"Latin1", u"caf\u00E9 \u00FF", "caf\xE9 \xFF"},
                      ToAnsiRow{"HighControls", u"\u20AC\u2026\u0178", "\x80\x85\x9F"},
                      ToAnsiRow{"UndefinedBytesKeepTheirControls", u"\u0081\u008D\u008F\u0090\u009D",
                                "\x81\x8D\x8F\x90\x9D"},
                      ToAnsiRow{"OtherControlsBecomeQuestionMarks", u"\u0080\u0085\u009F", "???"},
                      ToAnsiRow{"Greek", u"\u03B1\u03B2", "??"},
                      ToAnsiRow{"SurrogatePairIsOneCharacter", u"a\U0001D400b", "a?b"},
                      ToAnsiRow{"LoneSurrogates",
                                std::u16string{u'a', char16_t(0xD800), u'b', char16_t(0xDC00)}, "a?b?"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToAnsi, CountIncludingTheTerminatorKeepsIt) {
  const char16_t text[] = u"ab";
  const std::optional<std::string> with = ToAnsi(text, 3);
  ASSERT_TRUE(with);
  // The explicit length 3 keeps the zero in the expected string; a plain literal would end before
  // it.
  EXPECT_EQ(*with, std::string("ab\0", 3));
  const std::optional<std::string> without = ToAnsi(text, 2);
  ASSERT_TRUE(without);
  EXPECT_EQ(*without, "ab");
  EXPECT_EQ(without->c_str()[2], '\0');
}

TEST(ToAnsi, CountIsRespected) {
  const char16_t text[] = u"abcdef";
  EXPECT_EQ(ToAnsi(text, 3), std::optional<std::string>("abc"));
  EXPECT_EQ(ToAnsi(text, 0), std::optional<std::string>(""));
}

TEST(ToAnsi, NullGivesNothing) { EXPECT_FALSE(ToAnsi(nullptr, 5)); }

TEST(ToAnsi, ResultsStayValidOverManyCalls) {
  std::vector<std::string> results;
  // The results are kept while later calls run, so a conversion that reused shared storage would
  // show up as changed earlier entries.
  for (int i = 0; i < 40; ++i) results.push_back(ToAnsi(std::u16string(u"n") + char16_t(u'A' + i % 26)));
  for (int i = 0; i < 40; ++i) EXPECT_EQ(results[i], std::string("n") + char('A' + i % 26));
}

TEST(FromAnsi, EveryByteRoundTrips) {
  std::string all;
  // Starts at 1 because FromAnsi stops at a zero byte. Byte b therefore sits at index b - 1 in the
  // checks below.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::u16string wide = FromAnsi(all);
  ASSERT_EQ(wide.size(), 255u);
  EXPECT_EQ(wide[0x80 - 1], u'\u20AC');
  EXPECT_EQ(wide[0x81 - 1], u'\u0081');
  EXPECT_EQ(wide[0x9D - 1], u'\u009D');
  EXPECT_EQ(wide[0xE9 - 1], u'\u00E9');
  EXPECT_EQ(ToAnsi(wide), all);
}

TEST(FromAnsi, StopsAtTheZero) {
  // The explicit length of 5 carries the zero and "cd" into the call.
  EXPECT_EQ(FromAnsi(std::string_view("ab\0cd", 5)), u"ab");
  EXPECT_EQ(FromAnsi("caf\xE9"), std::optional<std::u16string>(u"caf\u00E9"));
  EXPECT_EQ(FromAnsi(""), std::optional<std::u16string>(u""));
}

// The cast picks the pointer overload, as a bare nullptr could also match others.
TEST(FromAnsi, NullGivesNothing) { EXPECT_FALSE(FromAnsi(static_cast<const char*>(nullptr))); }

}  // namespace
}  // namespace vellumite
