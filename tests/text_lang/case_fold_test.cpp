/*
 * Checks the caseless comparison of UTF-16 texts, for whole strings through a table of pairs and
 * for prefixes in a test of its own.
 */
#include "text/case_fold.h"

#include <gtest/gtest.h>

namespace vellumite {
namespace {

struct FoldRow {
  const char* name;
  std::u16string a;
  std::u16string b;
  bool equal;
};

class CaseFoldTest : public ::testing::TestWithParam<FoldRow> {};

TEST_P(CaseFoldTest, ComparesWithoutCase) {
  EXPECT_EQ(EqualIgnoringCase(GetParam().a, GetParam().b), GetParam().equal);
}

// The letter pairs are not all the same distance apart: U+0416 and U+0436 differ by 0x20, U+0401
// and U+0451 by 0x50. The sign pairs U+00D7 and U+00F7, and [ (0x5B) and { (0x7B), also differ by
// 0x20, so a fold that adds 0x20 without checking for a letter fails here.
INSTANTIATE_TEST_SUITE_P(Rows, CaseFoldTest,
                         ::testing::Values(FoldRow{"Ascii", u"Ann@X.org", u"ann@x.ORG", true},
                                           FoldRow{"LatinOne", u"\u00C9MILE", u"\u00E9mile", true},
                                           FoldRow{"MultiplySignIsNoLetter", u"\u00D7", u"\u00F7", false},
                                           FoldRow{"Greek", u"\u03A3\u03A9", u"\u03C3\u03C9", true},
                                           FoldRow{"Cyrillic", u"\u0416\u0401", u"\u0436\u0451", true},
                                           FoldRow{"DifferentLength", u"ab", u"abc", false},
                                           FoldRow{"Punctuation", u"[", u"{", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CaseFold, Prefix) {
  EXPECT_TRUE(StartsWithIgnoringCase(u"Annette", u"ANN"));
  EXPECT_TRUE(StartsWithIgnoringCase(u"", u""));
  // A prefix longer than the text is a mismatch, not a read past its end.
  EXPECT_FALSE(StartsWithIgnoringCase(u"An", u"Ann"));
}

}  // namespace
}  // namespace vellumite
