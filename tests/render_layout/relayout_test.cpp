#include <gtest/gtest.h>

#include "document/model/primitives.h"
#include "tests/render_layout/layout_fixture.h"

namespace vellumite::test {
namespace {

// An edit inserts fresh cells and relays out only what it touched; the result
// must be what a layout of the whole letter from its codes gives.
struct InsertRow {
  const char* name;
  const char* before;
  int32_t at;
  const char* inserted;
};

class RelayoutAfterInsertTable : public LayoutTest, public ::testing::WithParamInterface<InsertRow> {};

TEST_P(RelayoutAfterInsertTable, MatchesAFreshLayout) {
  const InsertRow& row = GetParam();
  Load(row.before);
  std::vector<Cell> fresh;
  for (const CellCode code : Codes(row.inserted)) fresh.push_back(MakeCodeCell(code));
  InsertCells(Doc(), 0, row.at, fresh);
  RelayoutAfterInsert(Doc(), 0, row.at, static_cast<int32_t>(fresh.size()));
  const std::vector<Cell> edited = Doc().lines[0].cells;

  std::u16string after = Codes(row.before);
  after.insert(static_cast<size_t>(row.at), Codes(row.inserted));
  LoadCodes(after);
  const std::vector<Cell>& expected = Doc().lines[0].cells;
  ASSERT_EQ(edited.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ((Box{edited[i].x, edited[i].y, edited[i].width, edited[i].height}),
              (Box{expected[i].x, expected[i].y, expected[i].width, expected[i].height}))
        << "cell " << i << " code " << expected[i].code;
    EXPECT_EQ(edited[i].size, expected[i].size) << "cell " << i;
  }
}

// Cells: a b space $( F( ( x ) ( y ) Rule ) ) space c d LineEnd.
constexpr const char* kLetter = "ab $(F(x|y)) cd";

INSTANTIATE_TEST_SUITE_P(Edits, RelayoutAfterInsertTable,
                         ::testing::Values(InsertRow{"OneCharacterAtTheStart", kLetter, 0, "q"},
                                           InsertRow{"OneCharacterInText", kLetter, 1, "M"},
                                           InsertRow{"OneCharacterAfterTheZone", kLetter, 14, "i"},
                                           InsertRow{"SeveralCharacters", kLetter, 2, "iMx"},
                                           InsertRow{"IntoTheNumerator", kLetter, 6, "MM"},
                                           InsertRow{"BeforeTheZonesCloser", kLetter, 13, "z"},
                                           InsertRow{"AWholeZone", "ab", 1, "$(R(?|x))"},
                                           InsertRow{"AZoneFollowedByText", "ab", 1, "$(x)ii"},
                                           InsertRow{"AfterATriangle", "a{8710}b", 2, "c"},
                                           InsertRow{"TriangleItself", "ab", 1, "{8710}"}),
                         [](const auto& info) { return std::string(info.param.name); });

// After cells were removed, a relayout of no cells at the removal point lays
// out again what the removal changed: the zone around it, or (outside a zone)
// the rest of the line closed up to the pen.
struct RemoveRow {
  const char* name;
  const char* before;
  int32_t at;
  int32_t removed;
};

class RelayoutAfterRemoveTable : public LayoutTest, public ::testing::WithParamInterface<RemoveRow> {};

TEST_P(RelayoutAfterRemoveTable, MatchesAFreshLayout) {
  const RemoveRow& row = GetParam();
  Load(row.before);
  RemoveCells(Doc(), 0, row.at, row.removed);
  RelayoutAfterInsert(Doc(), 0, row.at, 0);
  const std::vector<Cell> edited = Doc().lines[0].cells;

  std::u16string after = Codes(row.before);
  after.erase(static_cast<size_t>(row.at), static_cast<size_t>(row.removed));
  LoadCodes(after);
  const std::vector<Cell>& expected = Doc().lines[0].cells;
  ASSERT_EQ(edited.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ((Box{edited[i].x, edited[i].y, edited[i].width, edited[i].height}),
              (Box{expected[i].x, expected[i].y, expected[i].width, expected[i].height}))
        << "cell " << i << " code " << expected[i].code;
  }
}

// Cells: a b space $( F( ( x M ) ( y ) Rule ) ) space c d LineEnd.
constexpr const char* kWideLetter = "ab $(F(xM|y)) cd";

INSTANTIATE_TEST_SUITE_P(Removals, RelayoutAfterRemoveTable,
                         ::testing::Values(RemoveRow{"FromTheNumerator", kWideLetter, 7, 1},
                                           RemoveRow{"TheWholeFractionInsideTheZone", "ab $(xF(xM|y)y) cd", 5,
                                                     10},
                                           RemoveRow{"BeforeTheZonesCloser", "ab $(xMy) cd", 6, 1},
                                           RemoveRow{"TextBeforeTheZone", kWideLetter, 1, 1},
                                           RemoveRow{"TextRightBeforeAZone", "ab$(xM)cd", 1, 1},
                                           RemoveRow{"AWholeZone", "a$(x)bc", 1, 3},
                                           RemoveRow{"TextAfterATriangle", "a{8710}bMc", 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, RelayoutIgnoresPositionsOutsideTheLine) {
  Load("ab");
  RelayoutAfterInsert(Doc(), 0, 7, 1);
  RelayoutAfterInsert(Doc(), 3, 0, 1);
  RelayoutAfterInsert(Doc(), 0, 1, 100);
  EXPECT_EQ(At(1).x, 8);
}

TEST_F(LayoutTest, DerivedCellsAreRecordedOnlyInsideAnOpenAction) {
  Load("$(R(?|x))");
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
}  // namespace vellumite::test
