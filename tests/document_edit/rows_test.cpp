// Movement by display rows, pages and mouse points, with the fixed font:
// most characters are 8 pixels wide, a space 4, rows 16 high and 17 apart.

#include "document/edit/rows.h"

#include "document/edit/new_letter.h"
#include "document/edit/typing.h"
#include "document/model/code_string.h"
#include "tests/document_edit/script.h"

namespace vellumite::test {
namespace {

// "aaaa bbbb" in a view 40 wide wraps after the space: row 0 is "aaaa ",
// row 1 "bbbb" and the LineEnd.
constexpr int kNarrow = 40;

// Entries give name, start, steps, expected letter and, where the default 400 by 200 does not
// serve, the view's width and height. In the narrow view "aaaa " takes 4 * 8 + 4 = 36 pixels and
// another b would need 44, hence the wrap at 40. Rows start 17 apart, so a click at y 20 meets row
// 1, and paging down by 20 from row 0 also ends there. Paging up by 40 from row 4, at 68, gives
// 28, which lies in row 1.
const Script kRows[] = {
    {"RightAtTheEndOfAWrappedRowGoesToTheNextRow", "aaaa‸ bbbb", {Right}, "aaaa ‸bbbb", kNarrow},
    {"LeftAtTheStartOfARowGoesToTheRowAbovesEnd", "aaaa ‸bbbb", {Left}, "aaaa‸ bbbb", kNarrow},
    {"DownKeepsTheHorizontalPlace", "a‸aaa bbbb", {Down}, "aaaa b‸bbb", kNarrow},
    {"UpKeepsTheHorizontalPlace", "aaaa b‸bbb", {Up}, "a‸aaa bbbb", kNarrow},
    {"HomeGoesToTheRowStartNotTheLineStart", "aaaa bb‸bb", {Home}, "aaaa ‸bbbb", kNarrow},
    {"EndGoesToTheRowEnd", "a‸aaa bbbb", {End}, "aaaa‸ bbbb", kNarrow},
    {"ShiftEndStopsBeforeTheRowEnd", "a‸aaa bbbb", {ShiftEnd}, "a«aaa»‸ bbbb", kNarrow},
    {"PageUpWithinTheFirstViewGoesToTheFirstCell", "ab\ncd\ne‸f", {PgUp}, "‸ab\ncd\nef"},
    {"PageDownByTheViewHeight", "a‸b\ncd\nef", {PgDn}, "ab\nc‸d\nef", 400, 20},
    {"PageDownPastTheLastRowGoesToTheLastRow", "a‸b\ncd", {PgDn}, "ab\nc‸d"},
    {"PageUpByTheViewHeight", "ab\ncd\nef\ngh\ni‸j", {PgUp}, "ab\n‸cd\nef\ngh\nij", 400, 40},
    {"ShiftPageDownSelectsToThere", "a‸b\ncd", {ShiftPgDn}, "a«b\nc»‸d"},
    {"ClickOnACharacter", "‸ab\ncd", {Click(9, 5)}, "a‸b\ncd"},
    {"ClickRightOfARowGoesToItsLastCell", "‸ab\ncd", {Click(300, 5)}, "ab‸\ncd"},
    {"ClickBelowAllRowsGoesToTheLastCell", "‸ab\ncd", {Click(5, 500)}, "ab\ncd‸"},
    {"ClickOnTheSecondRow", "‸ab\ncd", {Click(1, 20)}, "ab\n‸cd"},
    // The thick space after x (x at 9, 8 wide, then 4) belongs to x's box.
    {"ClickInTheSpaceAfterAFormulaAtomLandsOnIt", "‸a$(x=y)", {Click(19, 5)}, "a$(‸x=y)"},
    {"ClickOnARelationAfterItsSpace", "‸a$(x=y)", {Click(22, 5)}, "a$(x‸=y)"},
};
// The entry's name becomes part of the test name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, ScriptTest, ::testing::ValuesIn(kRows), ScriptName);

// Columns count through the whole line, not the row: the a's are 0 to 3, the space 4, the b's 5 to
// 8 and the LineEnd 9. Row 1 therefore starts at column 5.
TEST(RowTerms, OfAWrappedLine) {
  auto ctx = ContextOf("‸aaaa bbbb\ncc", kNarrow);
  ASSERT_EQ(ctx->RowCount(), 3u);
  EXPECT_EQ(RowOf(*ctx, 0, 3), 0);
  EXPECT_EQ(RowOf(*ctx, 0, 5), 1);
  EXPECT_EQ(RowOf(*ctx, 1, 0), 2);
  EXPECT_EQ(RowLastCell(*ctx, 0), 4);  // the space ends the upper row
  EXPECT_EQ(RowLastCell(*ctx, 1), 9);  // the LineEnd
  // The x is measured from the start of the row: 10 falls on the second b, column 6. An x far to
  // the right gives the row's last cell.
  EXPECT_EQ(XHit(*ctx, 1, 10), 6);
  EXPECT_EQ(XHit(*ctx, 1, 1000), 9);
}

TEST(SetCursorAtRow, ClampsToTheLineAndTheLetter) {
  auto ctx = ContextOf("‸aaaa bbbb\ncc", kNarrow);
  // The first number is an offset in the row, the second the row: row 1 starts at column 5, so
  // offset 2 is column 7.
  SetCursorAtRow(*ctx, 2, 1);
  EXPECT_EQ(ctx->cursorLine, 0);
  EXPECT_EQ(ctx->cursorColumn, 7);
  SetCursorAtRow(*ctx, 50, 2);
  EXPECT_EQ(ctx->cursorLine, 1);
  EXPECT_EQ(ctx->cursorColumn, 2);
  // A row past the end leads to the letter's last cell even though offset 0 was asked for.
  SetCursorAtRow(*ctx, 0, 99);
  EXPECT_EQ(ctx->cursorLine, 1);
  EXPECT_EQ(ctx->cursorColumn, 2);
}

TEST(HitTest, FindsTheCellOfANumerator) {
  auto ctx = ContextOf("‸x$(F(a|b))");
  const auto& cells = ctx->Doc().lines[0].cells;
  const auto numerator =
      std::find_if(cells.begin(), cells.end(), [](const Cell& c) { return c.code == u'a'; });
  ASSERT_NE(numerator, cells.end());
  const VisualRow& row = ctx->rows[0];
  // Turns the cell's place in the layout into view coordinates by taking off the row's xStart and
  // adding its yOffset. Aiming at the middle of the cell keeps the point clear of neighbouring
  // boxes.
  HitTest(*ctx, numerator->x - row.xStart + numerator->width / 2,
          numerator->y + row.yOffset + numerator->height / 2);
  EXPECT_EQ(MarkedNotation(*ctx), "x$(F(‸a|b))");
}

// The caret on a matrix's right delimiter cannot be written in the
// notation: these walks check the column.
TEST(MatrixWalk, LastColumnGoesToTheRightDelimiterThenPastTheMatrix) {
  auto ctx = ContextOf("$(M[()](a,b‸;c,d))");
  MoveRight(*ctx);
  EXPECT_EQ(ctx->cursorColumn, 1 + 2);  // FormulaOpen, MatrixOpen, left, right
  EXPECT_EQ(ctx->Doc().lines[0].cells[ctx->cursorColumn].code, DelimRightParen);
  MoveRight(*ctx);
  EXPECT_EQ(MarkedNotation(*ctx), "$(M[()](a,b;c,d)‸)");
  // The way back makes the same stops: from behind the matrix to the delimiter, then to the end of
  // the first row's last column, not to d.
  MoveLeft(*ctx);
  EXPECT_EQ(ctx->cursorColumn, 3);
  MoveLeft(*ctx);
  EXPECT_EQ(MarkedNotation(*ctx), "$(M[()](a,b‸;c,d))");
}

TEST(FrameDelimiters, AreNeitherDeletedNorTypedInto) {
  auto ctx = ContextOf("$(B[()](‸a))");
  // Set by hand because the marked start puts the caret on the a. FormulaOpen and the bracket's
  // opening cell are columns 0 and 1.
  ctx->cursorColumn = 2;  // the left parenthesis
  const std::u16string before = CodeString(ctx->Doc());
  RunSteps(*ctx, {Del, Bksp, Type("x")}, "frame");
  EXPECT_EQ(CodeString(ctx->Doc()), before);
  // Exchanging it for another delimiter is allowed.
  RunSteps(*ctx, {ReplaceWith(DelimLeftSquare)}, "frame");
  EXPECT_EQ(ctx->Doc().lines[0].cells[2].code, DelimLeftSquare);
  // But only for another delimiter glyph.
  RunSteps(*ctx, {ReplaceWith(u'x')}, "frame");
  EXPECT_EQ(ctx->Doc().lines[0].cells[2].code, DelimLeftSquare);
}

TEST(NewLetter, IsOneLineEndWithNoHistory) {
  EditContext ctx;
  NewLetter(ctx, 300, 120);
  // The code string of an empty letter is the LineEnd followed by a zero. The braces build a
  // string of exactly these two units, where a literal would lose the zero in the conversion.
  EXPECT_EQ(CodeString(ctx.Doc()), (std::u16string{static_cast<char16_t>(LineEnd), u'\0'}));
  EXPECT_EQ(ctx.cursorLine, 0);
  EXPECT_EQ(ctx.cursorColumn, 0);
  EXPECT_TRUE(ctx.Doc().undoList.empty());
  EXPECT_EQ(ctx.viewWidth, 300);
  EXPECT_EQ(ctx.viewHeight, 120);
  EXPECT_EQ(ctx.RowCount(), 1u);
  EXPECT_EQ(BrokenRule(ctx), "");
}

TEST(DisplayRowBookkeeping, FollowsInsertedAndRemovedLines) {
  auto ctx = ContextOf("‸aaaa bbbb\ncc", kNarrow);
  AddLineRow(*ctx, 1);
  ASSERT_EQ(ctx->RowCount(), 4u);
  EXPECT_EQ(ctx->rows[2].line, 1u);
  EXPECT_EQ(ctx->rows[2].firstCell, 0u);
  EXPECT_EQ(ctx->rows[2].width, 1);
  EXPECT_EQ(ctx->rows[2].height, 17);
  EXPECT_EQ(ctx->rows[3].line, 2u);
  RemoveLineRows(*ctx, 0);
  ASSERT_EQ(ctx->RowCount(), 2u);
  EXPECT_EQ(ctx->rows[0].line, 0u);
  EXPECT_EQ(ctx->rows[1].line, 1u);
}

// Lines added or removed together keep the rows as one line at a time would.
TEST(DisplayRowBookkeeping, ABlockOfLinesIsOneLineAtATime) {
  auto one = ContextOf("‸aaaa bbbb\ncc\ndd", kNarrow);
  auto block = ContextOf("‸aaaa bbbb\ncc\ndd", kNarrow);
  for (int32_t line = 1; line <= 3; ++line) AddLineRow(*one, line);
  AddLineRows(*block, 1, 3);
  ASSERT_EQ(block->RowCount(), one->RowCount());
  for (size_t i = 0; i < one->rows.size(); ++i) {
    EXPECT_EQ(block->rows[i].line, one->rows[i].line) << "row " << i;
    EXPECT_EQ(block->rows[i].firstCell, one->rows[i].firstCell) << "row " << i;
    EXPECT_EQ(block->rows[i].yOffset, one->rows[i].yOffset) << "row " << i;
    EXPECT_EQ(block->rows[i].height, one->rows[i].height) << "row " << i;
  }
  RemoveLineRows(*one, 0);
  RemoveLineRows(*one, 0);
  RemoveLineRows(*block, 0, 2);
  ASSERT_EQ(block->RowCount(), one->RowCount());
  for (size_t i = 0; i < one->rows.size(); ++i)
    EXPECT_EQ(block->rows[i].line, one->rows[i].line) << "row " << i;
}

// The loop adds fifteen elements to the given first one. The bars in the delimiter list have to
// match, one for each gap between elements.
std::string SixteenElements(const std::string& caretFirst) {
  std::string text = "$(B[(|||||||||||||||)](" + caretFirst;
  for (int i = 1; i < 16; ++i) text += "|?";
  return text + "))";
}

TEST(BracketMenu, MakesNoSeventeenthElement) {
  const std::string full = SixteenElements("‸?");
  auto ctx = ContextOf(full);
  RunSteps(*ctx, {ElemRight, ElemLeft}, "full");
  // Neither command may change the letter or move the caret. The expected text is normalised so
  // that both sides come from the same writer.
  EXPECT_EQ(MarkedNotation(*ctx), Normalised(full));
}

}  // namespace
}  // namespace vellumite::test
