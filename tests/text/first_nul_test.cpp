// The first 0 of stored units, found a block at a time: every place before,
// inside and after a block of eight, and none at all.

#include "text/first_nul.h"

#include <gtest/gtest.h>

#include <string>

namespace vellumite {
namespace {

TEST(FirstNul, EveryPlaceAroundTheBlocksIsFound) {
  for (size_t length : {0, 1, 7, 8, 9, 15, 16, 17, 100}) {
    const std::u16string none(length, u'a');
    EXPECT_EQ(FindFirstNul(none), std::u16string_view::npos) << length;
    EXPECT_EQ(UpToFirstNul(none).size(), length);
    for (size_t at = 0; at < length; ++at) {
      std::u16string units = none;
      units[at] = u'\0';
      // A later 0 never wins over the first.
      if (at + 5 < length) units[at + 5] = u'\0';
      ASSERT_EQ(FindFirstNul(units), at) << length << " " << at;
      ASSERT_EQ(UpToFirstNul(units), none.substr(0, at));
    }
  }
}

TEST(FirstNul, OnlyTheZeroUnitCounts) {
  // Units whose low or high byte is 0 are no end.
  const std::u16string units = u"\u0100\u2200\u0001\uFF00x";
  EXPECT_EQ(FindFirstNul(units), std::u16string_view::npos);
}

}  // namespace
}  // namespace vellumite
