#include <gtest/gtest.h>

#include "tests/render_layout/layout_fixture.h"

namespace vellumite::test {
namespace {

// Widths at size 16 / 14 / 12: 'x' 8 / 7 / 6, 'i' 4 / 3 / 3, 'M' 12 / 10 / 9;
// a group adds 2 (one pixel each side). The zone is the first cell, at x 0,
// so structures start at pen x 1 (inside its margin).

using StructureLayout = LayoutTest;

TEST_F(StructureLayout, PlainTextAtTheTopLevel) {
  Load("ab");
  EXPECT_EQ(BoxAt(0), (Box{0, 0, 8, 16}));
  EXPECT_EQ(BoxAt(1), (Box{8, 0, 8, 16}));
  EXPECT_EQ(BoxAt(2), (Box{16, 0, 1, 16}));  // LineEnd
  EXPECT_EQ(At(1).axis, 8);
}

TEST_F(StructureLayout, TriangleStandsOnePixelRightOnlyAtTheTopLevel) {
  Load("{8710}b$(a{8710})");
  EXPECT_EQ(At(0).x, 1);
  EXPECT_EQ(At(1).x, 8);  // the pen does not move by the offset
  EXPECT_EQ(At(3).x, 16 + 1);
  EXPECT_EQ(At(4).x, 16 + 1 + 8);  // the same place an 'a' would have
}

TEST_F(StructureLayout, FractionOfTwoCharacters) {
  Load("$(F(x|y))");
  const int32_t open = Find(FractionOpen);
  EXPECT_EQ(At(open + 2).size, 14);
  // The parts and the rule stand a column in from the fraction's sides.
  EXPECT_EQ(BoxAt(Find(NumeratorOpen)), (Box{2, -8, 9, 14}));    // bottom at axis - 2
  EXPECT_EQ(BoxAt(Find(DenominatorOpen)), (Box{2, 10, 9, 14}));  // top at axis + 2
  EXPECT_EQ(BoxAt(Find(NumeratorClose)), (Box{2, -8, 9, 14}));
  EXPECT_EQ(BoxAt(open), (Box{1, -8, 11, 32}));
  EXPECT_EQ(BoxAt(Find(FractionClose)), (Box{1, -8, 11, 32}));
  EXPECT_EQ(BoxAt(Find(Rule)), (Box{2, 6, 9, 0}));
  EXPECT_EQ(BoxAt(open + 2), (Box{3, -8, 7, 14}));  // 'x' inside the numerator's margin
  EXPECT_EQ(BoxAt(0), (Box{0, -8, 13, 32}));        // the zone
}

TEST_F(StructureLayout, NarrowerNumeratorIsCentredWithTheOddPixelRight) {
  Load("$(F(i|xx))");
  // numerator 3 + 2 = 5 wide, denominator 16: (16 - 5) / 2 = 5.
  EXPECT_EQ(BoxAt(Find(NumeratorOpen)).x, 2 + 5);
  EXPECT_EQ(BoxAt(Find(DenominatorOpen)).x, 2);
  EXPECT_EQ(BoxAt(Find(FractionOpen)).width, 16 + 2);
}

TEST_F(StructureLayout, SquareRootWithPlaceholderIndex) {
  Load("$(R(?|x))");
  const int32_t index = Find(RootIndexOpen);
  EXPECT_EQ(At(index + 1).size, 12);
  EXPECT_EQ(BoxAt(index), (Box{1, -4, 8, 12}));  // bottom on the axis
  // rx = pen + 10 + index width - 5 = 1 + 13 = 14.
  EXPECT_EQ(BoxAt(Find(RadicandOpen)), (Box{14, 0, 10, 16}));
  const Cell& sign = At(Find(RadicalSign));
  EXPECT_EQ((Box{sign.x, sign.y, sign.width, sign.height}), (Box{4, -2, 10, 19}));
  EXPECT_EQ(sign.axis, 8);
  EXPECT_EQ(sign.size, 0);
  EXPECT_EQ(BoxAt(Find(Rule)), (Box{14, -3, 10, 0}));
  EXPECT_EQ(BoxAt(Find(RootOpen)), (Box{1, -4, 23, 21}));
}

TEST_F(StructureLayout, IndicesHangOnePixelBelowTheAxis) {
  Load("$(S(x|y))");
  EXPECT_EQ(BoxAt(Find(SuperscriptOpen)), (Box{1, -3, 8, 12}));
  EXPECT_EQ(BoxAt(Find(SubscriptOpen)), (Box{1, 9, 8, 12}));
  EXPECT_EQ(BoxAt(Find(IndicesOpen)), (Box{1, -3, 8, 24}));
}

TEST_F(StructureLayout, IndicesInsideASuperscriptStayAtTwelve) {
  Load("$(^(aS(x|y)))");
  EXPECT_EQ(At(Find(u'a')).size, 12);
  EXPECT_EQ(At(Find(u'x')).size, 12);
  EXPECT_EQ(At(Find(u'y')).size, 12);
}

TEST_F(StructureLayout, LoneScripts) {
  Load("$(^(x)_(y))");
  EXPECT_EQ(BoxAt(Find(UpperIndexOpen)), (Box{1, -3, 8, 12}));
  EXPECT_EQ(BoxAt(Find(UpperIndexClose)), (Box{1, -3, 8, 12}));
  EXPECT_EQ(BoxAt(Find(LowerIndexOpen)), (Box{9, 9, 8, 12}));
}

struct AccentRow {
  const char* name;
  const char* letter;
  CellCode accent;
  Box accentBox;
  Box structure;
};

class DecorationAccent : public LayoutTest, public ::testing::WithParamInterface<AccentRow> {};

TEST_P(DecorationAccent, SpansTheBase) {
  const AccentRow& row = GetParam();
  Load(row.letter);
  EXPECT_EQ(BoxAt(Find(BaseOpen)), (Box{1, 0, 26, 16}));
  EXPECT_EQ(BoxAt(Find(row.accent)), row.accentBox);
  EXPECT_EQ(BoxAt(Find(DecorOpen)), row.structure);
  EXPECT_EQ(BoxAt(Find(DecorClose)), row.structure);
}

INSTANTIATE_TEST_SUITE_P(
    Accents, DecorationAccent,
    ::testing::Values(
        AccentRow{"Overline", "$(D(:bar|xyz|))", AccentLineOver, {1, -1, 26, 1}, {1, -1, 26, 17}},
        // The fixed font inks text from row 2: the hat ends on row 0.
        AccentRow{
            "HatEndsARowAboveTheInk", "$(D(:hat|xyz|))", AccentWideHatOver, {1, -4, 26, 5}, {1, -4, 26, 20}},
        AccentRow{
            "UnderlineBelowTheBase", "$(D(|xyz|:ubar))", AccentLineUnder, {1, 17, 26, 1}, {1, 0, 26, 18}},
        AccentRow{"UnderArrowBelowTheBase",
                  "$(D(|xyz|:urarrow))",
                  AccentRightArrowUnder,
                  {1, 17, 26, 5},
                  {1, 0, 26, 22}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StructureLayout, DecorationWithOverAndUnderParts) {
  Load("$(D(i|xx|M))");
  // over 3 + 2 = 5, base 18, under 9 + 2 = 11 wide; W = 18.
  EXPECT_EQ(BoxAt(Find(BaseOpen)), (Box{1, 0, 18, 16}));
  EXPECT_EQ(BoxAt(Find(OverOpen)), (Box{1 + 6, -12, 5, 12}));
  EXPECT_EQ(BoxAt(Find(UnderOpen)), (Box{1 + 3, 16, 11, 12}));
  EXPECT_EQ(BoxAt(Find(DecorOpen)), (Box{1, -12, 18, 40}));
}

TEST_F(StructureLayout, DecorationUnderPartWiderThanBase) {
  Load("$(D(|i|MM))");
  // base 4 + 2 = 6, under 18 + 2 = 20: the base is centred.
  EXPECT_EQ(BoxAt(Find(BaseOpen)), (Box{1 + 7, 0, 6, 16}));
  EXPECT_EQ(BoxAt(Find(UnderOpen)), (Box{1, 16, 20, 12}));
  EXPECT_EQ(BoxAt(Find(DecorOpen)), (Box{1, 0, 20, 28}));
}

TEST_F(StructureLayout, AccentOverWithAnUnderPartLaysOutBoth) {
  Load("$(D(:bar|x|y))");
  EXPECT_EQ(BoxAt(Find(AccentLineOver)), (Box{1, -1, 10, 1}));
  EXPECT_EQ(BoxAt(Find(UnderOpen)), (Box{2, 16, 8, 12}));
  EXPECT_EQ(BoxAt(Find(DecorOpen)), (Box{1, -1, 10, 29}));
}

TEST_F(StructureLayout, BracketAroundAFractionStretchesBothDelimiters) {
  Load("$(B[()](F(x|y)))");
  // The element is the fraction (11 wide, 32 high) in a group: 13 wide.
  // A parenthesis 32 high is 2 + 6 wide.
  const int32_t open = Find(BracketOpen);
  EXPECT_EQ(BoxAt(open + 1), (Box{1, -8, 8, 32}));
  EXPECT_EQ(At(open + 1).size, 32);
  EXPECT_EQ(BoxAt(Find(ElementOpen)), (Box{9, -8, 13, 32}));
  EXPECT_EQ(BoxAt(Find(DelimRightParen)), (Box{22, -8, 8, 32}));
  EXPECT_EQ(BoxAt(open), (Box{1, -8, 29, 32}));
}

TEST_F(StructureLayout, NestedBracketsLayOutIndependently) {
  Load("$(B[(|)](B[[\\]](x)|F(x|y)))");
  EXPECT_EQ(At(Find(DelimLeftSquare)).height, 16);
  EXPECT_EQ(At(Find(DelimRightSquare)).height, 16);
  EXPECT_EQ(At(Find(DelimLeftParen)).height, 32);
  EXPECT_EQ(At(Find(DelimBar)).height, 32);
  EXPECT_EQ(At(Find(DelimRightParen)).height, 32);
  // The inner element keeps its own box, centred on the axis.
  EXPECT_EQ(BoxAt(Find(ElementOpen, 1)).height, 16);
  EXPECT_EQ(BoxAt(Find(ElementOpen, 0)).height, 32);
}

TEST_F(StructureLayout, BracketWithManyElementsGrowsItsTable) {
  // 20 elements a..t between ( and ), separated by bars.
  std::string delimiters = "(";
  std::string elements;
  for (char c = 'a'; c <= 't'; ++c) {
    elements += std::string(c == 'a' ? "" : "|") + c;
    if (c != 'a') delimiters += "|";
  }
  Load("$(B[" + delimiters + ")](" + elements + "))");
  const Box last = BoxAt(Find(ElementOpen, 19));
  const Cell& right = At(Find(DelimRightParen));
  EXPECT_EQ(right.x, last.x + last.width);
  EXPECT_EQ(BoxAt(Find(BracketOpen)).width, right.x + right.width - 1);
}

TEST_F(StructureLayout, MatrixWithEmptyLeftDelimiterRightAlignsWithGaps) {
  Load("$(M[.\\]](x,i;xx,x))");
  // Column widths 18 and 10, gap 5, rows 16 high and 2 apart: H = 34, top = -9.
  EXPECT_EQ(BoxAt(Find(DelimEmpty)), (Box{1, -9, 3, 34}));
  EXPECT_EQ(BoxAt(Find(EntryOpen, 0)), (Box{4 + 8, -9, 10, 16}));
  EXPECT_EQ(BoxAt(Find(EntryOpen, 1)), (Box{4, 9, 18, 16}));
  EXPECT_EQ(BoxAt(Find(EntryOpen, 2)), (Box{27 + 4, -9, 6, 16}));
  EXPECT_EQ(BoxAt(Find(EntryOpen, 3)), (Box{27, 9, 10, 16}));
  EXPECT_EQ(BoxAt(Find(ColumnOpen, 0)), (Box{4, -9, 18, 34}));
  EXPECT_EQ(BoxAt(Find(ColumnOpen, 1)), (Box{27, -9, 10, 34}));
  EXPECT_EQ(BoxAt(Find(DelimRightSquare)), (Box{37, -9, 5, 34}));
  EXPECT_EQ(BoxAt(Find(MatrixOpen)), (Box{1, -9, 41, 34}));
}

TEST_F(StructureLayout, MatrixWithEmptyRightDelimiterLeftAligns) {
  Load("$(M[[.](x;xx))");
  EXPECT_EQ(BoxAt(Find(EntryOpen, 0)).x, 1 + 5);
  EXPECT_EQ(BoxAt(Find(EntryOpen, 1)).x, 1 + 5);
}

TEST_F(StructureLayout, MatrixColumnsBetweenShownDelimitersStandASpaceApart) {
  Load("$(M[[]](x,x;x,x))");
  // Each column 10 wide; a space at 16 is 4; rows 2 apart (half a space).
  EXPECT_EQ(BoxAt(Find(ColumnOpen, 1)).x, BoxAt(Find(ColumnOpen, 0)).x + 10 + 4);
  EXPECT_EQ(BoxAt(Find(EntryOpen, 1)).y, BoxAt(Find(EntryOpen, 0)).y + 16 + 2);
  EXPECT_EQ(At(Find(DelimLeftSquare)).height, 34);
  // No gap after the last column: the right delimiter follows it.
  EXPECT_EQ(At(Find(DelimRightSquare)).x, BoxAt(Find(ColumnOpen, 1)).x + 10);
}

TEST_F(StructureLayout, MatrixColumnGapFollowsTheEntrySize) {
  Load("$(F(M[()](x,x)|y))");  // the matrix in a numerator, at size 14
  EXPECT_EQ(BoxAt(Find(ColumnOpen, 1)).x, BoxAt(Find(ColumnOpen, 0)).x + 9 + 3);
}

TEST_F(StructureLayout, MatrixRowEntriesShareTheRowAxis) {
  Load("$(M[()](F(x|y),x;x,x))");
  // Row 0 is 32 high (the fraction), row 1 16, 2 apart: H = 50, top = 8 - 25.
  EXPECT_EQ(BoxAt(Find(EntryOpen, 0)).y, -17);
  EXPECT_EQ(BoxAt(Find(EntryOpen, 1)).y, -17 + 32 + 2);
  // The x beside the fraction is centred on the fraction's bar, not on the row.
  const int32_t bar = At(Find(Rule)).y + 2;
  EXPECT_EQ(BoxAt(Find(EntryOpen, 2)).y + 8, bar);
  EXPECT_EQ(BoxAt(Find(EntryOpen, 3)).y, 17);
  EXPECT_EQ(At(Find(DelimLeftParen)).height, 50);
  // Shown delimiters on both sides: centred, a space between the columns.
  EXPECT_EQ(BoxAt(Find(ColumnOpen, 1)).x, BoxAt(Find(ColumnOpen, 0)).x + 13 + 4);
}

TEST_F(StructureLayout, MatrixEntryBesideAFractionWithATallNumeratorStandsOnItsBar) {
  Load("$(M[()](F(F(a|b)|c),x))");
  // The outer fraction's numerator is 32 + 2 high, its denominator 14: the bar
  // is far below the middle of the row.
  const int32_t bar = At(Find(Rule, 1)).y + 2;
  const Box x = BoxAt(Find(EntryOpen, 1));
  EXPECT_EQ(x.y + x.height / 2, bar);
  const Box row = BoxAt(Find(EntryOpen, 0));
  EXPECT_NE(row.y + row.height / 2, bar);
}

// Scripts after a base: 1 pixel below the axis after text; after a base
// taller than the text by more than a quarter of the size, at its top or
// bottom, overlapping it by that quarter (4 at size 16). The scripts are
// single characters at size 12 (12 high, a group 2 wider).
struct ScriptCase {
  const char* name;
  const char* letter;
  CellCode script;  // the script group's opener
  int32_t top;      // its box's top
};

class ScriptLayout : public LayoutTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptLayout, StandsBesideItsBase) {
  Load(GetParam().letter);
  EXPECT_EQ(BoxAt(Find(GetParam().script)).y, GetParam().top);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptLayout,
    ::testing::Values(
        // A fraction of x over y at 16 spans -8..24.
        ScriptCase{"UpperAfterALetter", "$(x^(2))", UpperIndexOpen, 9 - 12},
        ScriptCase{"LowerAfterALetter", "$(y_(0))", LowerIndexOpen, 9},
        ScriptCase{"UpperAfterAFractionAtItsTop", "$(F(x|y)^(2))", UpperIndexOpen, -8 + 4 - 12},
        ScriptCase{"LowerAfterAFractionAtItsBottom", "$(F(x|y)_(0))", LowerIndexOpen, 24 - 4},
        ScriptCase{"UpperAfterABracketAroundAFraction", "$(B[()](F(a|b))^(2))", UpperIndexOpen, -8 + 4 - 12},
        // Two rows of 16, 2 apart: -9..25.
        ScriptCase{"UpperAfterAMatrix", "$(M[()](a;b)^(2))", UpperIndexOpen, -9 + 4 - 12},
        ScriptCase{"LowerAfterAMatrix", "$(M[()](a;b)_(2))", LowerIndexOpen, 25 - 4},
        ScriptCase{"PairAfterAFractionSuperscript", "$(F(x|y)S(2|i))", SuperscriptOpen, -8 + 4 - 12},
        ScriptCase{"PairAfterAFractionSubscript", "$(F(x|y)S(2|i))", SubscriptOpen, 24 - 4},
        ScriptCase{"PairAfterALetterSubscript", "$(xS(2|i))", SubscriptOpen, 9},
        ScriptCase{"LowerAfterAnUpperBelongsToTheSameBase", "$(F(x|y)^(2)_(0))", LowerIndexOpen, 24 - 4},
        // A one-row bracket is as tall as the text, and an accent over a
        // letter passes it by less than the quarter: both keep the text rule.
        ScriptCase{"UpperAfterAOneRowBracket", "$(B[()](a)^(2))", UpperIndexOpen, 9 - 12},
        ScriptCase{"UpperAfterAnAccentedLetter", "$(D(:hat|x|)^(2))", UpperIndexOpen, 9 - 12}),
    [](const auto& info) { return std::string(info.param.name); });

// Accents keep a white row between them and the base's ink: over text into
// its leading only (the fixed font inks from row 2 of a cell), over a drawn
// cell a row above it, under the base's descenders (its cells' last rows) a
// row below them.
struct AccentCase {
  const char* name;
  const char* letter;
  CellCode accent;
  int32_t nth;  // which accent of that code
  int32_t top;
};

class AccentLayout : public LayoutTest, public ::testing::WithParamInterface<AccentCase> {};

TEST_P(AccentLayout, StaysClearOfTheBase) {
  Load(GetParam().letter);
  EXPECT_EQ(BoxAt(Find(GetParam().accent, GetParam().nth)).y, GetParam().top);
}

INSTANTIATE_TEST_SUITE_P(
    Accents, AccentLayout,
    ::testing::Values(
        // Text at 16 from 0: ink from row 2, so a 5-row hat ends on row 0.
        AccentCase{"HatOverALetter", "$(D(:hat|x|))", AccentWideHatOver, 0, 2 - 1 - 5},
        AccentCase{"BarOverALetterStaysOnTheTop", "$(D(:bar|x|))", AccentLineOver, 0, -1},
        // The numerator (size 14) starts at -8 and inks from -6.
        AccentCase{"HatOverAFractionClearsTheNumerator", "$(D(:hat|F(x|y)|))", AccentWideHatOver, 0,
                   -6 - 1 - 5},
        // The inner hat spans -4..0; the bar, which inks the row under its
        // box, inks row -6 and leaves row -5 white.
        AccentCase{"BarOverAHatStandsAboveIt", "$(D(:bar|D(:hat|x|)|))", AccentLineOver, 0, -4 - 1 - 2},
        AccentCase{"HatOverAHat", "$(D(:hat|D(:hat|x|)|))", AccentWideHatOver, 0, -4 - 1 - 5},
        // Text may ink its cell's last row, 15: row 16 stays white.
        AccentCase{"UnderlineBelowTheDescenders", "$(D(|g|:ubar))", AccentLineUnder, 0, 17},
        AccentCase{"UnderArrowBelowTheDescenders", "$(D(|y|:urarrow))", AccentRightArrowUnder, 0, 17},
        // The inner underline inks row 17; the outer leaves row 18 white.
        AccentCase{"UnderlineUnderAnUnderline", "$(D(|D(|p|:ubar)|:ubar))", AccentLineUnder, 1, 19}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StructureLayout, EmptyGroupIsTwoPixelsWide) {
  // A slot the loader would fill; laid out as it stands.
  SetLineUnrepaired(Codes("$(^())"));
  EXPECT_EQ(BoxAt(1).width, 2);
  EXPECT_EQ(BoxAt(1).height, 0);
}

// (a/b)/(c/d): each inner rule stops two columns short of the outer one on
// both sides (the inner fraction's clear column and the part's margin).
TEST_F(StructureLayout, NestedFractionRulesAreShorterThanTheRuleHoldingThem) {
  Load("$(F(F(a|b)|F(c|d)))");
  const Box outer = BoxAt(Find(Rule, 2));
  for (const int32_t nth : {0, 1}) {
    const Box inner = BoxAt(Find(Rule, nth));
    EXPECT_EQ(inner.x, outer.x + 2) << nth;
    EXPECT_EQ(inner.x + inner.width, outer.x + outer.width - 2) << nth;
  }
}

TEST_F(StructureLayout, TextAfterAZoneFollowsItsWidth) {
  Load("$(F(x|y))a");
  EXPECT_EQ(BoxAt(Find(u'a')), (Box{13, 0, 8, 16}));
}

}  // namespace
}  // namespace vellumite::test
