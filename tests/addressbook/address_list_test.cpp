/*
 * Checks how a text of several recipients becomes a list, and how that list is extended, filtered,
 * cleared of duplicates and joined again. The tests mostly compare the joined text, which shows
 * order, names and addresses at once.
 */
#include "addressbook/address_list.h"

#include <gtest/gtest.h>

namespace vellumite {
namespace {

struct ListRow {
  const char* name;
  std::u16string text;
  size_t count;
  std::u16string joined;
};

class ParseAddressListTest : public ::testing::TestWithParam<ListRow> {};

// Commas and semicolons both separate, and the joined text uses ", " for either. A separator
// inside a closed quote or a comment does not cut.
TEST_P(ParseAddressListTest, CutsAtSeparatorsOutsideCommentsAndQuotes) {
  AddressList list;
  ParseAddressList(list, GetParam().text);
  EXPECT_EQ(list.Size(), GetParam().count);
  EXPECT_EQ(AddressListText(list), GetParam().joined);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ParseAddressListTest,
    ::testing::Values(ListRow{"BlankPieceDropped", u"a@b.c, ,d@e.f;g@h.i", 3, u"a@b.c, d@e.f, g@h.i"},
                      ListRow{"CommaInCommentProtected", u"a@b.c (x, y), d@e.f", 2, u"a@b.c (x, y), d@e.f"},
                      ListRow{"CommaInQuotedNameProtected", u"\"Lee, Ann\" <a@b.c>, d@e.f", 2,
                              u"\"Lee, Ann\" <a@b.c>, d@e.f"},
                      ListRow{"UnclosedQuoteProtectsNothing", u"\"Lee, a@b.c", 2, u"\"Lee\", a@b.c"},
                      ListRow{"NamesKept", u"\"Ann\" <a@b.c>; Bob <b@c.d>", 2,
                              u"\"Ann\" <a@b.c>, \"Bob\" <b@c.d>"},
                      ListRow{"UnclosedCommentSwallowsRest", u"a@b.c (x, y; d@e.f", 1, u"a@b.c (x, y; d@e.f"},
                      ListRow{"Empty", u"", 0, u""}, ListRow{"OnlySeparators", u",;,", 0, u""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AddressList, EmptyListTextIsEmpty) {
  AddressList list;
  EXPECT_EQ(AddressListText(list), u"");
}

TEST(AddressList, ParseReplacesTheList) {
  AddressList list;
  ParseAddressList(list, u"a@b.c, d@e.f");
  ParseAddressList(list, u"g@h.i");
  EXPECT_EQ(AddressListText(list), u"g@h.i");
  ParseAddressList(list, std::nullopt);
  EXPECT_EQ(list.Size(), 0u);
  EXPECT_EQ(AddressListText(list), u"");
}

TEST(AddressList, AppendSkipsEmptyAddresses) {
  AddressList list;
  AppendNameAndAddress(list, u"Ann", u"a@b.c");
  AppendNameAndAddress(list, std::nullopt, std::nullopt);
  AppendParsed(list, u"   ");
  // A name alone is enough to be kept; an entry is dropped only when both parts are empty.
  AppendNameAndAddress(list, u"Bob", std::nullopt);
  EXPECT_EQ(AddressListText(list), u"\"Ann\" <a@b.c>, \"Bob\"");
}

// The reply-to-all order: To and Cc into one list, the account's own address
// removed, duplicates by key dropped.
TEST(AddressList, ReplyToAllRecipients) {
  AddressList list;
  AppendAddressList(list, u"Me <me@x.org>, Ann <ann@x.org>, ann@x.org (again)");
  AppendAddressList(list, u"\"Bob\" <bob@y.org>; <me@x.org>; Ann <ann@x.org>");
  // Both entries with the account's address go, whatever their name.
  RemoveByKey(list, u"me@x.org");
  DeduplicateByKey(list);
  EXPECT_EQ(AddressListText(list), u"\"Ann\" <ann@x.org>, ann@x.org (again), \"Bob\" <bob@y.org>");
}

TEST(AddressList, RemoveByKeyComparesExactly) {
  AddressList list;
  ParseAddressList(list, u"A@x.org, a@x.org, \"a\"a@x.org, a@x.org (c)");
  // The argument is reduced to a key too, so its brackets don't matter. The capital A differs, as
  // does the blank left before "(c)"; only the second and third entries go.
  RemoveByKey(list, u"<a@x.org>");
  EXPECT_EQ(AddressListText(list), u"A@x.org, a@x.org (c)");
}

TEST(AddressList, DeduplicateByKeyKeepsEmptyKeys) {
  AddressList list;
  ParseAddressList(list, u"Ann, Ann, b@c.d, (x)b@c.d");
  DeduplicateByKey(list);
  EXPECT_EQ(AddressListText(list), u"\"Ann\", \"Ann\", b@c.d");
}

TEST(AddressList, DeduplicateByNameAndAddress) {
  AddressList list;
  // Name and address must both match, comment included. Repeats needn't be neighbours: the last
  // entry is dropped for matching the first.
  ParseAddressList(list, u"Ann <a@b.c>, Ann <a@b.c>, Bob <a@b.c>, Ann <a@b.c (x)>, Ann <a@b.c>");
  DeduplicateByNameAndAddress(list);
  EXPECT_EQ(AddressListText(list), u"\"Ann\" <a@b.c>, \"Bob\" <a@b.c>, \"Ann\" <a@b.c (x)>");
}

}  // namespace
}  // namespace vellumite
