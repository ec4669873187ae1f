#include <gtest/gtest.h>

#include "document/model/primitives.h"
#include "tests/render_layout/layout_fixture.h"

namespace vellumite::testing {
namespace {

// An edit inserts fresh cells and relays out only what it touched; the result
// must be what a layout of the whole letter from its codes gives.
struct InsertRow {
  const char* name;
  Codes before;
  int32_t at;
  Codes inserted;
};

class RelayoutAfterInsertTable : public LayoutTest, public ::testing::WithParamInterface<InsertRow> {};

TEST_P(RelayoutAfterInsertTable, MatchesAFreshLayout) {
  const InsertRow& row = GetParam();
  Load(row.before);
  std::vector<Cell> fresh;
  for (const CellCode code : row.inserted) fresh.push_back(MakeCodeCell(code));
  InsertCells(Doc(), 0, row.at, fresh);
  RelayoutAfterInsert(Doc(), 0, row.at, static_cast<int32_t>(fresh.size()));
  const std::vector<Cell> edited = Doc().lines[0].cells;

  Codes after = row.before;
  after.insert(static_cast<size_t>(row.at), row.inserted);
  Load(after);
  const std::vector<Cell>& expected = Doc().lines[0].cells;
  ASSERT_EQ(edited.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ((Box{edited[i].x, edited[i].y, edited[i].width, edited[i].height}),
              (Box{expected[i].x, expected[i].y, expected[i].width, expected[i].height}))
        << "cell " << i << " code " << expected[i].code;
    EXPECT_EQ(edited[i].size, expected[i].size) << "cell " << i;
  }
}

const Codes kLetter = u"ab " + Zone(Fraction(u"x", u"y")) + u" cd";

INSTANTIATE_TEST_SUITE_P(
    Edits, RelayoutAfterInsertTable,
    ::testing::Values(InsertRow{"OneCharacterAtTheStart", kLetter, 0, u"q"},
                      InsertRow{"OneCharacterInText", kLetter, 1, u"M"},
                      InsertRow{"OneCharacterAfterTheZone", kLetter, 14, u"i"},
                      InsertRow{"SeveralCharacters", kLetter, 2, u"iMx"},
                      InsertRow{"IntoTheNumerator", kLetter, 6, u"MM"},
                      InsertRow{"BeforeTheZonesCloser", kLetter, 13, u"z"},
                      InsertRow{"AWholeZone", u"ab", 1, Zone(Root(Seq({Placeholder}), u"x"))},
                      InsertRow{"AZoneFollowedByText", u"ab", 1, Zone(u"x") + u"ii"},
                      InsertRow{"AfterATriangle", Codes{u'a', kTriangle, u'b'}, 2, u"c"},
                      InsertRow{"TriangleItself", u"ab", 1, Codes(1, kTriangle)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, RelayoutIgnoresPositionsOutsideTheLine) {
  Load(u"ab");
  RelayoutAfterInsert(Doc(), 0, 7, 1);
  RelayoutAfterInsert(Doc(), 3, 0, 1);
  RelayoutAfterInsert(Doc(), 0, 1, 100);
  EXPECT_EQ(At(1).x, 8);
}

TEST_F(LayoutTest, DerivedCellsAreRecordedOnlyInsideAnOpenAction) {
  Load(Zone(Root(Seq({Placeholder}), u"x")));
  LayoutLines(Doc());
  EXPECT_TRUE(Doc().undoList.empty());  // loading and its layout are not undoable

  BeginAction(ctx_);
  const int32_t signX = At(Find(RadicalSign)).x;
  InsertCell(Doc(), 0, Find(RootIndexOpen) + 1, MakeCodeCell(u'M'));
  const size_t afterInsert = Doc().undoList.size();
  RelayoutAfterInsert(Doc(), 0, Find(RootIndexOpen) + 1, 1);
  EXPECT_EQ(At(Find(RadicalSign)).x, signX + 9);  // the wider index moves the sign
  EXPECT_GT(Doc().undoList.size(), afterInsert);  // the new sign is part of the edit
  EndAction(Doc(), 0, 0);
}

}  // namespace
}  // namespace vellumite::testing
