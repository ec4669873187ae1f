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
  EXPECT_EQ(BoxAt(Find(NumeratorOpen)), (Box{1, -8, 9, 14}));    // bottom at axis - 2
  EXPECT_EQ(BoxAt(Find(DenominatorOpen)), (Box{1, 10, 9, 14}));  // top at axis + 2
  EXPECT_EQ(BoxAt(Find(NumeratorClose)), (Box{1, -8, 9, 14}));
  EXPECT_EQ(BoxAt(open), (Box{1, -8, 9, 32}));
  EXPECT_EQ(BoxAt(Find(FractionClose)), (Box{1, -8, 9, 32}));
  EXPECT_EQ(BoxAt(Find(Rule)), (Box{1, 6, 9, 0}));
  EXPECT_EQ(BoxAt(open + 2), (Box{2, -8, 7, 14}));  // 'x' inside the numerator's margin
  EXPECT_EQ(BoxAt(0), (Box{0, -8, 11, 32}));        // the zone
}

TEST_F(StructureLayout, NarrowerNumeratorIsCentredWithTheOddPixelRight) {
  Load("$(F(i|xx))");
  // numerator 3 + 2 = 5 wide, denominator 16: (16 - 5) / 2 = 5.
  EXPECT_EQ(BoxAt(Find(NumeratorOpen)).x, 1 + 5);
  EXPECT_EQ(BoxAt(Find(DenominatorOpen)).x, 1);
  EXPECT_EQ(BoxAt(Find(FractionOpen)).width, 16);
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
        AccentRow{"HatMovesThreeDown", "$(D(:hat|xyz|))", AccentWideHatOver, {1, -2, 26, 5}, {1, -2, 26, 18}},
        AccentRow{"UnderlineOnePixelAboveTheBottom",
                  "$(D(|xyz|:ubar))",
                  AccentLineUnder,
                  {1, 15, 26, 1},
                  {1, 0, 26, 16}},
        AccentRow{"UnderArrowThreePixelsAbove",
                  "$(D(|xyz|:urarrow))",
                  AccentRightArrowUnder,
                  {1, 13, 26, 5},
                  {1, 0, 26, 18}}),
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
  // The element is the fraction (9 wide, 32 high) in a group: 11 wide.
  // A parenthesis 32 high is 2 + 6 wide.
  const int32_t open = Find(BracketOpen);
  EXPECT_EQ(BoxAt(open + 1), (Box{1, -8, 8, 32}));
  EXPECT_EQ(At(open + 1).size, 32);
  EXPECT_EQ(BoxAt(Find(ElementOpen)), (Box{9, -8, 11, 32}));
  EXPECT_EQ(BoxAt(Find(DelimRightParen)), (Box{20, -8, 8, 32}));
  EXPECT_EQ(BoxAt(open), (Box{1, -8, 27, 32}));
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
  // Column widths 18 and 10, gap 5, rows 16 high: H = 32, top = -8.
  EXPECT_EQ(BoxAt(Find(DelimEmpty)), (Box{1, -8, 3, 32}));
  EXPECT_EQ(BoxAt(Find(EntryOpen, 0)), (Box{4 + 8, -8, 10, 16}));
  EXPECT_EQ(BoxAt(Find(EntryOpen, 1)), (Box{4, 8, 18, 16}));
  EXPECT_EQ(BoxAt(Find(EntryOpen, 2)), (Box{27 + 4, -8, 6, 16}));
  EXPECT_EQ(BoxAt(Find(EntryOpen, 3)), (Box{27, 8, 10, 16}));
  EXPECT_EQ(BoxAt(Find(ColumnOpen, 0)), (Box{4, -8, 18, 32}));
  EXPECT_EQ(BoxAt(Find(ColumnOpen, 1)), (Box{27, -8, 10, 32}));
  EXPECT_EQ(BoxAt(Find(DelimRightSquare)), (Box{37, -8, 5, 32}));
  EXPECT_EQ(BoxAt(Find(MatrixOpen)), (Box{1, -8, 41, 32}));
}

TEST_F(StructureLayout, MatrixWithEmptyRightDelimiterLeftAligns) {
  Load("$(M[[.](x;xx))");
  EXPECT_EQ(BoxAt(Find(EntryOpen, 0)).x, 1 + 5);
  EXPECT_EQ(BoxAt(Find(EntryOpen, 1)).x, 1 + 5);
}

TEST_F(StructureLayout, MatrixRowsOfDifferentHeightsTouchAndCentreTheirEntries) {
  Load("$(M[()](F(x|y),x;x,x))");
  // Row 0 is 32 high (the fraction), row 1 16: H = 48, top = 8 - 24.
  EXPECT_EQ(BoxAt(Find(EntryOpen, 0)).y, -16);
  EXPECT_EQ(BoxAt(Find(EntryOpen, 1)).y, 16);
  EXPECT_EQ(BoxAt(Find(EntryOpen, 2)).y, -16 + 8);  // centred in the 32-pixel row
  EXPECT_EQ(BoxAt(Find(EntryOpen, 3)).y, 16);
  EXPECT_EQ(At(Find(DelimLeftParen)).height, 48);
  // Shown delimiters on both sides: centred, no gap.
  EXPECT_EQ(BoxAt(Find(ColumnOpen, 1)).x, BoxAt(Find(ColumnOpen, 0)).x + 11);
}

TEST_F(StructureLayout, EmptyGroupIsTwoPixelsWide) {
  // A slot the loader would fill; laid out as it stands.
  SetLineUnrepaired(Codes("$(^())"));
  EXPECT_EQ(BoxAt(1).width, 2);
  EXPECT_EQ(BoxAt(1).height, 0);
}

TEST_F(StructureLayout, TextAfterAZoneFollowsItsWidth) {
  Load("$(F(x|y))a");
  EXPECT_EQ(BoxAt(Find(u'a')), (Box{11, 0, 8, 16}));
}

}  // namespace
}  // namespace vellumite::test
