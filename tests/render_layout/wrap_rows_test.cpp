/*
 * Checks how a letter's lines are cut into visual rows at a given view width, and how those rows
 * are stacked. A test loads a letter or sets a line directly, calls Wrap, then reads the rows and
 * totals left in ctx_. A later Wrap on the same document replaces them, so one test can try
 * several widths. The closing tests change the document after wrapping and check that RewrapLines,
 * given a range of lines, still leaves correct rows for the whole letter.
 */
#include <gtest/gtest.h>

#include "document/model/primitives.h"
#include "tests/render_layout/layout_fixture.h"

namespace vellumite::test {
namespace {

// 'a' is 8 wide at the top level and a space 4.
struct RowExpect {
  uint32_t line;
  // Counts cells from the start of the line, not of the row. The space cut at stays with the
  // earlier row, so the second row of "aaa bbb ccc" starts at cell 4.
  uint32_t firstCell;
  // Also measured from the start of the line: 3 * 8 + 4 = 28 for the second word, and 0 again on
  // the next line.
  int32_t xStart;
  // Leaves out the space the row was cut at. The last row of a line includes one pixel for its
  // LineEnd, so "ccc" gives 24 + 1 = 25.
  int32_t width;
};

struct WrapRow {
  const char* name;
  const char* letter;
  int32_t viewWidth;
  std::vector<RowExpect> rows;
};

class WrapRowsTable : public LayoutTest, public ::testing::WithParamInterface<WrapRow> {};

TEST_P(WrapRowsTable, CutsAtSpaces) {
  const WrapRow& row = GetParam();
  Load(row.letter);
  Wrap(row.viewWidth);
  // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
  ASSERT_EQ(ctx_.rows.size(), row.rows.size());
  for (size_t i = 0; i < row.rows.size(); ++i) {
    EXPECT_EQ(ctx_.rows[i].line, row.rows[i].line) << "row " << i;
    EXPECT_EQ(ctx_.rows[i].firstCell, row.rows[i].firstCell) << "row " << i;
    EXPECT_EQ(ctx_.rows[i].xStart, row.rows[i].xStart) << "row " << i;
    EXPECT_EQ(ctx_.rows[i].width, row.rows[i].width) << "row " << i;
  }
}

constexpr const char* kThreeWords = "aaa bbb ccc";

// In the zone case the ten x and two more pixels make 82, and the zone fills cells 2 to 13. The b
// after the space in cell 14 is therefore cell 15, at 12 + 82 + 4 = 98.
INSTANTIATE_TEST_SUITE_P(
    Views, WrapRowsTable,
    ::testing::Values(
        WrapRow{"AllFits", kThreeWords, 100, {{0, 0, 0, 81}}},
        // "aaa " is 28; the next word would end at 28 + 24 + 3 > 50.
        WrapRow{"BreaksAtTheLastSpace", kThreeWords, 50, {{0, 0, 0, 24}, {0, 4, 28, 24}, {0, 8, 56, 25}}},
        // "aaa bbb" ends at 52; with 3 pixels of slack it needs 55.
        WrapRow{"WordFitsWithThreePixelsOfSlack", kThreeWords, 55, {{0, 0, 0, 52}, {0, 8, 56, 25}}},
        WrapRow{
            "OnePixelLessBreaksBeforeIt", kThreeWords, 54, {{0, 0, 0, 24}, {0, 4, 28, 24}, {0, 8, 56, 25}}},
        WrapRow{"LineWithoutSpacesIsNeverBroken", "aaaaaaaaaa", 20, {{0, 0, 0, 81}}},
        // The space after a word already wider than the view ends the row.
        WrapRow{"OverlongWordEndsAtItsSpace", "aaaaaaa b", 20, {{0, 0, 0, 56}, {0, 8, 60, 9}}},
        WrapRow{"ZoneWiderThanTheViewStaysWhole",
                "a $(xxxxxxxxxx) b",
                30,
                {{0, 0, 0, 8}, {0, 2, 12, 82}, {0, 15, 98, 9}}},
        WrapRow{"EachLineStartsItsOwnRows", "aa aa\naa", 20, {{0, 0, 0, 16}, {0, 3, 20, 17}, {1, 0, 0, 17}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, RowsOfPlainTextStackSeventeenApart) {
  Load(kThreeWords);
  Wrap(50);
  ASSERT_EQ(ctx_.rows.size(), 3u);
  EXPECT_EQ(ctx_.rows[0].yOffset, 0);
  EXPECT_EQ(ctx_.rows[1].yOffset, 17);
  EXPECT_EQ(ctx_.rows[2].yOffset, 34);
  EXPECT_EQ(ctx_.rows[0].height, 16);
  EXPECT_EQ(ctx_.totalHeight, 51);
  EXPECT_EQ(ctx_.widestRow, 25);
}

// A row's yOffset is the level its boxes' y counts from, not its top edge, so content reaching
// above 0 pushes it down. The next row follows at 32 + 1 = 33.
TEST_F(LayoutTest, RowWithAFormulaTakesItsHeight) {
  Load("a $(F(x|y)) b\nc");
  Wrap(1000);
  ASSERT_EQ(ctx_.rows.size(), 2u);
  EXPECT_EQ(ctx_.rows[0].height, 32);
  EXPECT_EQ(ctx_.rows[0].yOffset, 8);  // the fraction's top at -8 lands on 0
  EXPECT_EQ(ctx_.rows[1].yOffset, 33);
  EXPECT_EQ(ctx_.totalHeight, 33 + 17);
}

TEST_F(LayoutTest, UnterminatedZoneRunsToTheLineEndAndIsNotCut) {
  // a, space, FormulaOpen, x, space, y, LineEnd: the zone is 8 + 4 + 8 + 2.
  SetLineUnrepaired(Codes("a {60502}x y"));
  Wrap(1000);
  ASSERT_EQ(ctx_.rows.size(), 1u);
  EXPECT_EQ(ctx_.rows[0].width, 12 + 22 + 1);
  // The zone is wider than this view and has a space in cell 4, yet the one cut falls at the space
  // in cell 1, before the zone.
  Wrap(20);
  ASSERT_EQ(ctx_.rows.size(), 2u);
  EXPECT_EQ(ctx_.rows[1].firstCell, 2u);
  EXPECT_EQ(ctx_.rows[1].width, 22 + 1);
  EXPECT_EQ(BoxAt(6), (Box{34, 0, 1, 16}));  // the LineEnd stays outside the zone
}

// "a b" needs 20 pixels, so at 10 each of the 24000 words takes a row. The last space leaves the
// LineEnd alone in one more row, at cell 48000.
TEST_F(LayoutTest, RowsAreNotLimitedInNumber) {
  std::string letter;
  for (int i = 0; i < 12000; ++i) letter += "a b ";
  Load(letter);
  Wrap(10);
  EXPECT_EQ(ctx_.rows.size(), 24001u);
  EXPECT_EQ(ctx_.rows.back().firstCell, 48000u);
}

// Rewrapping the edited lines alone must give the rows a whole rewrap gives.
TEST_F(LayoutTest, RewrapOfEditedLinesMatchesAWholeRewrap) {
  std::string letter;
  for (int line = 0; line < 6; ++line) letter += "aaa bbb $(F(x|y)) ccc ddd\n";
  Load(letter);
  Wrap(60);
  struct Edit {
    const char* name;
    uint32_t line;
    const char* typed;  // inserted at column 1
    uint32_t rewrapCount;
  };
  const Edit edits[] = {
      {"FirstLineGrowsByARow", 0, "aaaa aaaa aaaa", 1},
      {"MiddleLine", 3, "b", 1},
      {"LastLine", 5, "cc cc cc", 1},
      {"TwoLines", 2, "d", 2},
      {"NothingToRewrap", 4, "", 0},
  };
  // The edits pile up in one document. The WrapRows call that ends a round also gives the next
  // round correct rows to start from.
  for (const Edit& edit : edits) {
    std::vector<Cell> cells;
    for (const CellCode code : Codes(edit.typed)) cells.push_back(MakeCodeCell(code));
    if (!cells.empty()) {
      InsertCells(Doc(), static_cast<int32_t>(edit.line), 1, cells);
      RelayoutAfterInsert(Doc(), static_cast<int32_t>(edit.line), 1, static_cast<int32_t>(cells.size()));
    }
    RewrapLines(ctx_, edit.line, edit.rewrapCount);
    // Copied because WrapRows below overwrites the rows and totals in ctx_.
    const std::vector<VisualRow> rewrapped = ctx_.rows;
    const int32_t total = ctx_.totalHeight;
    const int32_t widest = ctx_.widestRow;
    WrapRows(ctx_);
    ASSERT_EQ(rewrapped.size(), ctx_.rows.size()) << edit.name;
    for (size_t r = 0; r < rewrapped.size(); ++r) {
      EXPECT_EQ(rewrapped[r].line, ctx_.rows[r].line) << edit.name << " row " << r;
      EXPECT_EQ(rewrapped[r].firstCell, ctx_.rows[r].firstCell) << edit.name << " row " << r;
      EXPECT_EQ(rewrapped[r].xStart, ctx_.rows[r].xStart) << edit.name << " row " << r;
      EXPECT_EQ(rewrapped[r].yOffset, ctx_.rows[r].yOffset) << edit.name << " row " << r;
      EXPECT_EQ(rewrapped[r].width, ctx_.rows[r].width) << edit.name << " row " << r;
      EXPECT_EQ(rewrapped[r].height, ctx_.rows[r].height) << edit.name << " row " << r;
    }
    EXPECT_EQ(total, ctx_.totalHeight) << edit.name;
    EXPECT_EQ(widest, ctx_.widestRow) << edit.name;
  }
}

TEST_F(LayoutTest, RewrapAfterALineWasAddedRebuildsAllRows) {
  Load("aa aa\nbb");
  Wrap(20);
  Doc().lines.push_back(Line{});
  Doc().lines.back().cells.push_back(MakeLineEndCell());
  RewrapLines(ctx_, 0, 1);
  ASSERT_EQ(ctx_.rows.size(), 4u);
  EXPECT_EQ(ctx_.rows.back().line, 2u);
  EXPECT_EQ(ctx_.totalHeight, 4 * 17);
}

}  // namespace
}  // namespace vellumite::test
