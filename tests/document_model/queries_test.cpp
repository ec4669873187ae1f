/*
 * Checks the questions asked of a letter: where a matching marker stands, whether a position is in
 * a formula zone or a frame, and which structure or slot encloses it. The tests build a letter
 * from notation with DocOf, mostly find cells with IndexOf, and compare columns, where -1 means
 * nothing found, or yes and no answers. Several queries depend on neighbours and nesting, since
 * the code of a cell does not always tell its role.
 */
#include "document/model/queries.h"

#include <gtest/gtest.h>

#include "tests/document_model/model_fixture.h"

namespace vellumite {
namespace {

TEST(FindMatch, SkipsANestedMatrixToTheOuterClose) {
  auto doc = DocOf("$(M[()](a,M[()](b;c)))");
  // From a at column 6, the inner MatrixOpen at 11 raises the depth and its close at 22 lowers it,
  // so the answer is the outer MatrixClose at 25.
  const int32_t from = IndexOf(*doc, 0, 'a');
  const int32_t outerClose = IndexOf(*doc, 0, MatrixClose, 1);
  EXPECT_EQ(FindMatch(*doc, 0, from, MatrixClose, MatrixOpen, MatrixClose, false), outerClose);
  // Backward from the inner entry "c" the nearest EntryOpen at depth 0 is its own.
  const int32_t c = IndexOf(*doc, 0, 'c');
  EXPECT_EQ(FindMatch(*doc, 0, c, EntryOpen, MatrixOpen, MatrixClose, true), c - 1);
}

TEST(FindMatch, StartingOnTheKeyAnswersTheStart) {
  auto doc = DocOf("$(F(a|b))");
  const int32_t open = IndexOf(*doc, 0, FractionOpen);
  // The open marker is both the key and the nesting opener, so the start cell has to be compared
  // before the depth is counted.
  EXPECT_EQ(FindMatch(*doc, 0, open, FractionOpen, FractionOpen, FractionClose, true), open);
  EXPECT_EQ(FindMatch(*doc, 0, open, FractionOpen, FractionOpen, FractionClose, false), open);
}

TEST(FindMatch, NotFoundAndOutOfRange) {
  auto doc = DocOf("ab");
  EXPECT_EQ(FindMatch(*doc, 0, 0, FractionClose, FractionOpen, FractionClose, false), -1);
  EXPECT_EQ(FindMatch(*doc, 0, 2, 'z', 0, 0, false), -1);  // from the LineEnd, the last cell
  EXPECT_EQ(FindMatch(*doc, 0, 0, 'z', 0, 0, true), -1);
  EXPECT_EQ(FindMatch(*doc, 0, 3, 'a', 0, 0, true), -1);
  EXPECT_EQ(FindMatch(*doc, 1, 0, 'a', 0, 0, false), -1);
  EXPECT_EQ(FindCode(*doc, 0, -1, 'a', false), -1);
  EXPECT_EQ(FindCode(*doc, 0, 1, 'a', true), 0);
}

// index counts cells, not notation characters: $( is one cell, so in $(x)y the x is column 1 and
// the y column 3.
struct PositionRow {
  const char* name;
  const char* letter;
  int32_t index;
  bool expected;
};

class IsInFormulaTable : public testing::TestWithParam<PositionRow> {};

TEST_P(IsInFormulaTable, Answers) {
  const PositionRow& row = GetParam();
  auto doc = DocOf(row.letter);
  EXPECT_EQ(IsInFormula(*doc, 0, row.index), row.expected) << Notation(CodeString(*doc));
}

// A position counts as the place just before its cell. Before FormulaOpen is still outside the
// zone, so OnTheOpen is false; before FormulaClose is still inside, so OnTheClose is true.
INSTANTIATE_TEST_SUITE_P(Positions, IsInFormulaTable,
                         testing::Values(PositionRow{"ColumnZeroOfAFormula", "$(x)y", 0, false},
                                         PositionRow{"InsideNearTheStart", "$(x)yyyyyy", 1, true},
                                         PositionRow{"OnTheClose", "$(x)y", 2, true},
                                         PositionRow{"OnTheOpen", "a$(x)", 1, false},
                                         PositionRow{"AfterTheZone", "$(x)yyyyyy", 4, false},
                                         PositionRow{"InsideNearTheEnd", "abcdefg$(xy)", 9, true},
                                         PositionRow{"PlainTextNearTheEnd", "abcdefg$(x)yz", 11, false},
                                         PositionRow{"BetweenTwoZones", "$(x)y$(z)", 4, false},
                                         PositionRow{"OnTheLineEnd", "ab", 2, false}),
                         [](const testing::TestParamInfo<PositionRow>& info) { return info.param.name; });

TEST(IsFrameDelimiter, FramesButNotContent) {
  auto doc = DocOf("$(B[(|)](a|{60212})M[⌊⌋](x))");
  // One code plays two roles: the DelimLeftParen at column 2 follows BracketOpen and is frame, the
  // one at column 8 stands between ElementOpen and ElementClose and is content. The bar at 6 is
  // frame because it lies between two elements.
  const int32_t bracketOpen = IndexOf(*doc, 0, BracketOpen);
  EXPECT_TRUE(IsFrameDelimiter(*doc, 0, bracketOpen + 1));                       // left delimiter
  EXPECT_TRUE(IsFrameDelimiter(*doc, 0, IndexOf(*doc, 0, DelimBar)));            // separator
  EXPECT_FALSE(IsFrameDelimiter(*doc, 0, IndexOf(*doc, 0, DelimLeftParen, 1)));  // typed in a slot
  EXPECT_TRUE(IsFrameDelimiter(*doc, 0, IndexOf(*doc, 0, DelimRightParen)));
  EXPECT_TRUE(IsFrameDelimiter(*doc, 0, IndexOf(*doc, 0, DelimLeftFloor)));
  EXPECT_TRUE(IsFrameDelimiter(*doc, 0, IndexOf(*doc, 0, DelimRightFloor)));
  EXPECT_FALSE(IsFrameDelimiter(*doc, 0, IndexOf(*doc, 0, 'x')));
}

TEST(IsFrameDelimiter, NeverAtTheEdgesOfTheLine) {
  auto doc = DocOf("{60212}");
  // Cell 0 has no left neighbour, column 1 is the LineEnd and 7 is past the line.
  EXPECT_FALSE(IsFrameDelimiter(*doc, 0, 0));
  EXPECT_FALSE(IsFrameDelimiter(*doc, 0, 1));
  EXPECT_FALSE(IsFrameDelimiter(*doc, 0, 7));
}

TEST(Enclosing, StructureAndSlotAroundAPosition) {
  auto doc = DocOf("$(F(a|S(b|c))R(?|d)F(e|f)g)");
  const Document& d = *doc;
  EXPECT_EQ(EnclosingStructure(d, 0, IndexOf(d, 0, 'a')), IndexOf(d, 0, FractionOpen));
  EXPECT_EQ(EnclosingSlot(d, 0, IndexOf(d, 0, 'a')), IndexOf(d, 0, NumeratorOpen));
  EXPECT_EQ(EnclosingStructure(d, 0, IndexOf(d, 0, 'c')), IndexOf(d, 0, IndicesOpen));
  EXPECT_EQ(EnclosingSlot(d, 0, IndexOf(d, 0, 'c')), IndexOf(d, 0, SubscriptOpen));
  // Roots are not structures of this query, but their slots are slots.
  EXPECT_EQ(EnclosingStructure(d, 0, IndexOf(d, 0, 'd')), -1);
  EXPECT_EQ(EnclosingSlot(d, 0, IndexOf(d, 0, 'd')), IndexOf(d, 0, RadicandOpen));
  // Closed structures before the position are passed over.
  EXPECT_EQ(EnclosingStructure(d, 0, IndexOf(d, 0, 'f')), IndexOf(d, 0, FractionOpen, 1));
  EXPECT_EQ(EnclosingStructure(d, 0, IndexOf(d, 0, 'g')), -1);
  EXPECT_EQ(EnclosingSlot(d, 0, IndexOf(d, 0, 'g')), -1);
  EXPECT_EQ(EnclosingStructure(d, 0, IndexOf(d, 0, FormulaClose)), -1);
  // Column 1 is the FractionOpen itself: a structure does not enclose its own opening marker.
  EXPECT_EQ(EnclosingStructure(d, 0, 1), -1);
}

TEST(Enclosing, DecorationsMatricesAndBracketElements) {
  auto doc = DocOf("$(D(o|B[()](x)|u)M[()](y,F(z|w)))");
  const Document& d = *doc;
  const int32_t decor = IndexOf(d, 0, DecorOpen);
  EXPECT_EQ(EnclosingStructure(d, 0, IndexOf(d, 0, 'o')), decor);
  EXPECT_EQ(EnclosingSlot(d, 0, IndexOf(d, 0, 'o')), IndexOf(d, 0, OverOpen));
  // A bracket structure is no structure of this query; its element is a slot.
  EXPECT_EQ(EnclosingStructure(d, 0, IndexOf(d, 0, 'x')), decor);
  EXPECT_EQ(EnclosingSlot(d, 0, IndexOf(d, 0, 'x')), IndexOf(d, 0, ElementOpen));
  EXPECT_EQ(EnclosingSlot(d, 0, IndexOf(d, 0, 'u')), IndexOf(d, 0, UnderOpen));
  EXPECT_EQ(EnclosingStructure(d, 0, IndexOf(d, 0, 'y')), IndexOf(d, 0, MatrixOpen));
  EXPECT_EQ(EnclosingSlot(d, 0, IndexOf(d, 0, 'y')), IndexOf(d, 0, EntryOpen));
  // In the second column: the first column's entries are closed and passed over.
  EXPECT_EQ(EnclosingSlot(d, 0, IndexOf(d, 0, FractionOpen)), IndexOf(d, 0, EntryOpen, 1));
  EXPECT_EQ(EnclosingStructure(d, 0, IndexOf(d, 0, FractionOpen)), IndexOf(d, 0, MatrixOpen));
  // w lies in the matrix too; the innermost structure wins.
  EXPECT_EQ(EnclosingStructure(d, 0, IndexOf(d, 0, 'w')), IndexOf(d, 0, FractionOpen));
}

TEST(IsCursorStop, ByCode) {
  // The code alone decides, and openers and closers are split: BracketOpen is a stop but DecorOpen
  // is not, EntryClose is but ColumnClose and MatrixClose are not.
  for (CellCode c : {LineEnd, Placeholder, CellCode{'a'}, CellCode{60000}, CellCode{60150}, DelimEmpty,
                     BracketOpen, FormulaOpen, ElementClose, EntryClose, FormulaClose})
    EXPECT_TRUE(IsCursorStop(c)) << c;
  for (CellCode c : {FractionClose, DecorOpen, NumeratorOpen, ColumnOpen, ColumnClose, BaseOpen, BaseClose,
                     RadicalSign, Rule, AccentWideHatOver, MatrixClose})
    EXPECT_FALSE(IsCursorStop(c)) << c;
}

TEST(HasStructureBefore, WithinTheZoneOnly) {
  auto doc = DocOf("F$(aF(b|c)d)e");
  const Document& d = *doc;
  // Only d, right after the fraction, answers true. The zone's close and e have the fraction to
  // their left as well and still answer false; the leading F is plain text, as no parenthesis
  // directly follows it.
  EXPECT_TRUE(HasStructureBefore(d, 0, IndexOf(d, 0, 'd')));
  EXPECT_FALSE(HasStructureBefore(d, 0, IndexOf(d, 0, 'a')));
  EXPECT_FALSE(HasStructureBefore(d, 0, IndexOf(d, 0, 'e')));
  EXPECT_FALSE(HasStructureBefore(d, 0, IndexOf(d, 0, FormulaClose)));
}

TEST(InnermostFrame, MatrixEntryOrBracketElement) {
  EditContext ctx;
  ctx.document = DocOf("$(M[()](B[()](x)))$(B[()](M[()](y)))");
  // Both kinds of frame enclose x and y, in opposite order: x is in a bracket inside a matrix, y
  // in a matrix inside a bracket. Only the inner frame may answer true.
  ctx.cursorColumn = IndexOf(ctx.Doc(), 0, 'x');
  EXPECT_TRUE(InBracketElement(ctx));
  EXPECT_FALSE(InMatrixEntry(ctx));
  ctx.cursorColumn = IndexOf(ctx.Doc(), 0, 'y');
  EXPECT_TRUE(InMatrixEntry(ctx));
  EXPECT_FALSE(InBracketElement(ctx));
  ctx.cursorColumn = 0;
  EXPECT_FALSE(InMatrixEntry(ctx));
  EXPECT_FALSE(InBracketElement(ctx));
}

}  // namespace
}  // namespace vellumite
