/*
 * Checks which names IsPlainName accepts, in its UTF-8 and UTF-16 forms. Each table row runs as a
 * test of its own that puts the same text through both forms; names beyond ASCII are tested
 * separately.
 */
#include "text/plain_name.h"

#include <gtest/gtest.h>

#include <string>

namespace vellumite {
namespace {

struct NameRow {
  // Also used as the suffix of the test name, so it must be unique and contain only letters and
  // digits.
  const char* name;
  std::string text;
  bool plain;
};

class PlainNameTest : public ::testing::TestWithParam<NameRow> {};

// The same rule for the UTF-16 names of the store and the UTF-8 names of the
// address book.
TEST_P(PlainNameTest, BothFormsAgree) {
  const NameRow& row = GetParam();
  // Copies byte by byte, which gives the same text only for ASCII, so rows must stay within it.
  const std::u16string wide(row.text.begin(), row.text.end());
  EXPECT_EQ(IsPlainName(std::string_view(row.text)), row.plain);
  EXPECT_EQ(IsPlainName(std::u16string_view(wide)), row.plain);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PlainNameTest,
    ::testing::Values(NameRow{"Simple", "main", true}, NameRow{"Digits", "00012", true},
                      NameRow{"OneDotInside", "my.book", true}, NameRow{"SpaceInside", "my book", true},
                      NameRow{"Empty", "", false}, NameRow{"Dot", ".", false}, NameRow{"DotDot", "..", false},
                      NameRow{"DotDotInside", "a..b", false}, NameRow{"UpAndIn", "../main", false},
                      NameRow{"Slash", "a/b", false}, NameRow{"Backslash", "a\\b", false},
                      NameRow{"Tab", "tab\tname", false}, NameRow{"Nul", std::string("a\0b", 3), false},
                      NameRow{"Delete", "a\x7f", false}),
    [](const ::testing::TestParamInfo<NameRow>& info) { return info.param.name; });

TEST(PlainName, CharactersBeyondAsciiArePlain) {
  EXPECT_TRUE(IsPlainName(std::u16string_view(u"Пётр")));
  // Where char is signed, these bytes are negative, and a bare comparison with the control range
  // would refuse them.
  EXPECT_TRUE(IsPlainName(std::string_view("P\xc3\xa9ter")));
}

}  // namespace
}  // namespace vellumite
