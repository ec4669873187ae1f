/*
 * Checks the cached character widths and the box a cell gets from its code and size, against a
 * fake font with fixed widths. The fake counts its advance requests, so the tests can tell an
 * answer read from a table from one measured afresh. The width tests depend on call order: the
 * first request of a weight fills its tables, and later results and counts follow from that. The
 * count checks also need each test to start with no tables loaded. The box tests run MeasureCell
 * over tables of codes and sizes.
 */
#include "render/metrics.h"

#include <gtest/gtest.h>

#include "platform/fake/fixed_font_source.h"
#include "text/errors.h"

namespace vellumite {
namespace {

class MetricsTest : public ::testing::Test {
 protected:
  MetricsTest() : scoped_(font_) {}
  // Must stay declared before scoped_: members are built in declaration order and destroyed in
  // reverse, so the font exists when scoped_ receives it and outlives it.
  FixedFontSource font_;
  ScopedFontSource scoped_;
};

TEST_F(MetricsTest, SizeZeroTouchesNoFont) {
  EXPECT_EQ(NormalCharWidth(0, u'x'), 0);
  EXPECT_EQ(BoldCharWidth(0, u'x'), 0);
  EXPECT_EQ(font_.AdvanceCalls(), 0);
}

// Normal and bold load separately, 27001 requests each. The requests at 14 and 12 add none because
// the first one, at 16, already filled their tables. Bold 'x' is 9, one more than normal.
TEST_F(MetricsTest, FirstRequestFillsAllThreeTablesOfItsWeight) {
  EXPECT_EQ(NormalCharWidth(16, u'x'), 8);
  EXPECT_EQ(font_.AdvanceCalls(), 3 * 9000 + 1);  // the tables, then the direct answer
  EXPECT_EQ(NormalCharWidth(14, u'x'), 7);
  EXPECT_EQ(NormalCharWidth(12, u'M'), 9);
  EXPECT_EQ(font_.AdvanceCalls(), 3 * 9000 + 1);
  EXPECT_EQ(BoldCharWidth(16, u'x'), 9);
  EXPECT_EQ(font_.AdvanceCalls(), 2 * (3 * 9000 + 1));
}

// The tables hold codes 0 to 8999 at sizes 16, 14 and 12. U+3042 is 12354, past their end, and 20
// is not a table size, so three requests cost three measurements, the repeated one included.
TEST_F(MetricsTest, CharactersFrom9000AndOtherSizesAreMeasuredEachTime) {
  NormalCharWidth(16, u'x');
  const int64_t before = font_.AdvanceCalls();
  EXPECT_EQ(NormalCharWidth(16, u'\u3042'), 8);
  EXPECT_EQ(NormalCharWidth(16, u'\u3042'), 8);
  EXPECT_EQ(NormalCharWidth(20, u'x'), 10);
  EXPECT_EQ(font_.AdvanceCalls(), before + 3);
}

// The first bold request, at 16, accounts for the whole rise of 27001. The zero answers therefore
// come without asking the font.
TEST_F(MetricsTest, SpaceAtAnotherSizeIsZeroOnceTheSetIsLoaded) {
  EXPECT_EQ(NormalCharWidth(20, u' '), 5);  // the first request measures
  const int64_t before = font_.AdvanceCalls();
  EXPECT_EQ(NormalCharWidth(20, u' '), 0);
  EXPECT_EQ(BoldCharWidth(16, u' '), 5);
  EXPECT_EQ(BoldCharWidth(13, u' '), 0);
  EXPECT_EQ(NormalCharWidth(16, u' '), 4);  // the size classes keep the table's width
  EXPECT_EQ(font_.AdvanceCalls(), before + 3 * 9000 + 1);
}

TEST_F(MetricsTest, FailureWhileFillingLeavesTheSetUnloaded) {
  font_.FailWith(kErrorFontWidths);
  try {
    NormalCharWidth(16, u'x');
    FAIL() << "no error raised";
  } catch (const SException& e) {
    EXPECT_EQ(e.Code(), kErrorFontWidths);
  }
  font_.FailWith(std::nullopt);
  // Counted after the failed attempt, so the full 27001 that follow show that the retry fills the
  // tables from the beginning and keeps nothing from the partial fill.
  const int64_t before = font_.AdvanceCalls();
  EXPECT_EQ(NormalCharWidth(16, u'x'), 8);
  EXPECT_EQ(font_.AdvanceCalls(), before + 3 * 9000 + 1);
}

struct MeasureRow {
  const char* name;
  CellCode code;
  int32_t size;
  int32_t width;
  int32_t height;
  int32_t x = 0;
};

class MeasureCellTable : public MetricsTest, public ::testing::WithParamInterface<MeasureRow> {};

TEST_P(MeasureCellTable, GivesTheBox) {
  const MeasureRow& row = GetParam();
  Cell cell;
  MeasureCell(cell, row.code, row.size);
  EXPECT_EQ(cell.code, row.code);
  EXPECT_EQ(cell.width, row.width);
  EXPECT_EQ(cell.height, row.height);
  EXPECT_EQ(cell.x, row.x);
  EXPECT_EQ(cell.y, 0);
}

// Heights mostly equal the size, but LineEnd stays 16 high at size 12 and accents have heights of
// their own. The name function's results become test names, so each must be unique and use
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cells, MeasureCellTable,
    ::testing::Values(
        MeasureRow{"Letter16", u'x', 16, 8, 16}, MeasureRow{"Letter12", u'x', 12, 6, 12},
        MeasureRow{"PlaceholderIsTheWidthOfC", Placeholder, 14, 7, 14},
        MeasureRow{"TriangleStandsOnePixelRight", kTriangle, 16, 8, 16, 1},
        MeasureRow{"PartialAt12IsOneWider", kPartial, 12, 7, 12},
        MeasureRow{"NotEqualAt12IsOneWider", kNotEqual, 12, 7, 12},
        MeasureRow{"AngstromAt12IsOneWider", kAngstrom, 12, 7, 12},
        MeasureRow{"PartialAt14IsNot", kPartial, 14, 7, 14},
        MeasureRow{"NotEqualAt16IsNot", kNotEqual, 16, 8, 16},
        MeasureRow{"LineEndAtAnySize", LineEnd, 12, 1, 16}, MeasureRow{"RadicalSign", RadicalSign, 16, 10, 3},
        // The big operators and the designs that ink their first (last) column
        // are a column wider: a pixel of side bearing.
        MeasureRow{"SumAt16", 60177, 16, 13, 16}, MeasureRow{"SumAt14", 60177, 14, 12, 14},
        MeasureRow{"SumAt12", 60177, 12, 11, 12}, MeasureRow{"SumAtOddSize", 60177, 15, 13, 15},
        MeasureRow{"IntegralAnySize", 60173, 40, 7, 40}, MeasureRow{"ProductAt16", 60178, 16, 10, 16},
        MeasureRow{"TripleContourIntegral", 60176, 12, 8 + 5 + 2, 12},  // signs 4 apart, a column each side
        MeasureRow{"DoubleStruckIsBoldLetter", 60165, 16, 9, 16},
        MeasureRow{"SymbolTableAt16", 60145, 16, 8 + 1, 16},
        MeasureRow{"SymbolTableAt14", 60145, 14, 6 + 1, 14},
        MeasureRow{"SymbolTableAt12", 60199, 12, 9 + 1, 12},
        MeasureRow{"LessThanGetsBothBearings", 60123, 16, 5 + 2, 16},
        MeasureRow{"DesignClearOfItsEdgesKeepsItsWidth", 60185, 16, 8, 16},
        MeasureRow{"EqualsBasedSymbolIsEqualsPlus2", 60184, 16, 10 + 1, 16},
        MeasureRow{"EqualsBasedSymbol", 60186, 14, 7 + 1, 14},
        MeasureRow{"OverlineAccent", AccentLineOver, 16, 10, 1},
        MeasureRow{"UnderlineAccent", AccentLineUnder, 16, 10, 1},
        MeasureRow{"HatAccent", AccentWideHatOver, 12, 10, 5},
        MeasureRow{"BraceUnderAccent", AccentBraceUnder, 16, 10, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MetricsTest, CodesWithoutARuleKeepTheirBox) {
  struct Row {
    const char* name;
    CellCode code;
    int32_t size;
  };
  const Row rows[] = {
      {"SymbolAtAnotherSize", 60145, 13},
      {"SymbolWithoutEntry", 60200, 16},
      {"DecorationMarker", DecorOpen, 16},
      {"BaseMarker", BaseOpen, 16},
      {"StructureOpener", FractionOpen, 16},
      {"Closer", FractionClose, 16},
      {"RuleMarker", Rule, 16},
  };
  for (const Row& row : rows) {
    // Distinct nonzero values show whether a field was left alone: a width of 7 or a height of 8
    // afterwards means MeasureCell did not write it.
    Cell cell{0, 0, 0, 0, 5, 6, 7, 8};
    MeasureCell(cell, row.code, row.size);
    EXPECT_EQ(cell.width, 7) << row.name;
    // The two symbol codes still take the size as their height, although their width stays; the
    // markers keep both.
    EXPECT_EQ(cell.height, row.code == 60145 || row.code == 60200 ? row.size : 8) << row.name;
    EXPECT_EQ(cell.size, row.size) << row.name;
    // Integer division: size 13 gives axis 6.
    EXPECT_EQ(cell.axis, row.size / 2) << row.name;
  }
}

// Has no height column because a delimiter is expected to be exactly as high as its size.
struct DelimiterRow {
  const char* name;
  CellCode code;
  int32_t size;
  int32_t width;
};

class DelimiterWidthTable : public MetricsTest, public ::testing::WithParamInterface<DelimiterRow> {};

TEST_P(DelimiterWidthTable, FollowsTheDelimiterRule) {
  const DelimiterRow& row = GetParam();
  Cell cell;
  MeasureCell(cell, row.code, row.size);
  EXPECT_EQ(cell.width, row.width);
  EXPECT_EQ(cell.height, row.size);
}

// The parenthesis rows fit 2 plus the smallest n whose n * (n + 1) / 2 reaches half the height: 12
// needs 6, so n is 3 and the width 5; 40 needs 20, so n is 6 and the width 8. Braces step from 5
// to 7 between heights 17 and 18, while bars and square brackets stay narrow even at 50.
INSTANTIATE_TEST_SUITE_P(
    Delimiters, DelimiterWidthTable,
    ::testing::Values(
        DelimiterRow{"Paren16", DelimLeftParen, 16, 6}, DelimiterRow{"Paren14", DelimRightParen, 14, 6},
        DelimiterRow{"Paren12", DelimLeftParen, 12, 5}, DelimiterRow{"Paren40", DelimLeftParen, 40, 8},
        DelimiterRow{"Angle24", DelimLeftAngle, 24, 8}, DelimiterRow{"Angle30", DelimRightAngle, 30, 8},
        DelimiterRow{"Brace17", DelimLeftBrace, 17, 5}, DelimiterRow{"Brace18", DelimRightBrace, 18, 7},
        DelimiterRow{"Bar", DelimBar, 50, 3}, DelimiterRow{"Empty", DelimEmpty, 50, 3},
        DelimiterRow{"Square", DelimLeftSquare, 50, 5}, DelimiterRow{"DoubleBar", DelimDoubleBar, 16, 5},
        DelimiterRow{"DownArrow", DelimDoubleDownArrow, 16, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// The axis would be 100000, so it is clamped like the size. The width must come from the full
// height: worked out from the clamped 32767 it would be 183, not 449.
TEST_F(MetricsTest, StretchedDelimiterClampsItsSixteenBitFields) {
  Cell cell;
  MeasureCell(cell, DelimLeftParen, 200000);
  EXPECT_EQ(cell.height, 200000);
  EXPECT_EQ(cell.size, 32767);
  EXPECT_EQ(cell.axis, 32767);
  EXPECT_EQ(cell.width, 2 + 447);  // 447 * 448 / 2 >= 100000 > 446 * 447 / 2
}

}  // namespace
}  // namespace vellumite
