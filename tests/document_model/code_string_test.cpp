/*
 * Checks the conversion between a Document and its flat code string, where LineEnd closes each
 * line and one 0 closes the letter. LoadCodeString takes a string apart into lines of cells and
 * CodeString puts them together again, so several checks load, write and compare with Letter. The
 * rest pin what a load resets and what CheckInvariants refuses.
 */
#include "document/model/code_string.h"

#include <gtest/gtest.h>

#include "document/model/primitives.h"
#include "tests/document_model/model_fixture.h"

namespace vellumite {
namespace {

TEST(CodeString, OfAnEmptyLetterIsLineEndAndZero) {
  Document doc;
  EmptyLetter(doc);
  EXPECT_EQ(CodeString(doc), (std::u16string{static_cast<char16_t>(LineEnd), u'\0'}));
  ASSERT_EQ(doc.LineCount(), 1u);
  const Cell& end = doc.lines[0].cells[0];
  EXPECT_EQ(end.code, LineEnd);
  EXPECT_EQ(end.size, 16);
  EXPECT_EQ(end.axis, 8);
  EXPECT_EQ(end.width, 1);
  EXPECT_EQ(end.height, 16);
  EXPECT_TRUE(doc.undoList.empty());
}

TEST(CodeString, FractionWithEmptySlotsIsNineCodes) {
  // Each closer is its opener plus 1000: 60402 and 61402 hold the numerator's 1, the Placeholder.
  // 60415 is the Rule, and it comes after both slots, just before the closing 61401.
  const std::u16string nine = {60401, 60402, 1, 61402, 60403, 1, 61403, 60415, 61401};
  EXPECT_EQ(Codes("F(?|?)"), nine);
  auto doc = DocOf("$(F(?|?))");
  EXPECT_EQ(CodeString(*doc), Letter("$(F(?|?))"));
}

TEST(LoadCodeString, OneCharacterAndLineEndIsOneLineOfTwoCells) {
  Document doc;
  LoadCodeString(doc, Codes("x\n"));
  ASSERT_EQ(doc.LineCount(), 1u);
  EXPECT_EQ(doc.lines[0].Count(), 2u);
  EXPECT_EQ(doc.lines[0].cells[0].code, 'x');
  EXPECT_EQ(doc.lines[0].cells[0].size, 0);  // layout measures it
}

TEST(LoadCodeString, EmptyInputIsOneLineEnd) {
  Document doc;
  // Null is accepted with length 0, and the lone LineEnd has its height at once, without a layout
  // pass.
  LoadCodeString(doc, nullptr, 0);
  ASSERT_EQ(doc.LineCount(), 1u);
  ASSERT_EQ(doc.lines[0].Count(), 1u);
  EXPECT_EQ(doc.lines[0].cells[0].code, LineEnd);
  EXPECT_EQ(doc.lines[0].cells[0].height, 16);
}

TEST(LoadCodeString, LinesAndTheirEnds) {
  Document doc;
  LoadCodeString(doc, Codes("ab\n\ncd"));  // the last line has no LineEnd: it gets one
  ASSERT_EQ(doc.LineCount(), 3u);
  EXPECT_EQ(doc.lines[1].Count(), 1u);
  EXPECT_EQ(CodeString(doc), Letter("ab\n\ncd"));
}

TEST(LoadCodeString, LengthAndTheFirstZeroEndTheString) {
  const std::u16string codes = Codes("ab\ncd");
  Document doc;
  // Length 3 takes a, b and the LineEnd, so cd is never read.
  LoadCodeString(doc, codes.data(), 3);
  EXPECT_EQ(CodeString(doc), Letter("ab"));
  std::u16string withZero = Codes("ab");
  withZero.push_back(0);
  withZero += Codes("\ncd\n");
  LoadCodeString(doc, withZero);
  EXPECT_EQ(CodeString(doc), Letter("ab"));
}

TEST(LoadCodeString, ResetsHistorySelectionAndLayout) {
  auto doc = DocOf("abc");
  EditContext ctx;
  ctx.document = std::move(doc);
  // One finished action gives the lists something to lose; the later open one does the same for
  // ActionOpen().
  BeginAction(ctx);
  InsertCell(ctx.Doc(), 0, 0, MakeCodeCell('x'));
  EndAction(ctx.Doc(), 0, 1);
  ctx.Doc().selection = Selection{0, 1, 0, 2, 2};
  ctx.Doc().layout.penX = 40;
  BeginAction(ctx);  // left open
  LoadCodeString(ctx.Doc(), Letter("new"));
  const Document& d = ctx.Doc();
  EXPECT_TRUE(d.undoList.empty());
  EXPECT_TRUE(d.redoList.empty());
  EXPECT_EQ(d.actionNumber, 0u);
  EXPECT_FALSE(d.ActionOpen());
  EXPECT_TRUE(d.selection.Empty());
  EXPECT_EQ(d.selection.endColumn, 0u);
  EXPECT_EQ(d.layout.penX, 0);
  EXPECT_FALSE(UndoOne(ctx.Doc()));
}

TEST(CheckInvariants, NamesTheFault) {
  Document doc;
  std::string why;
  EXPECT_FALSE(CheckInvariants(doc, &why));
  EXPECT_EQ(why, "no line");
  // The a alone fails for want of a LineEnd; adding it passes, and a FractionClose without an
  // opener in front fails again, this time with the line number in the message.
  doc.lines.emplace_back().cells = {MakeCodeCell('a')};
  EXPECT_FALSE(CheckInvariants(doc, &why));
  doc.lines[0].cells.push_back(MakeCodeCell(LineEnd));
  EXPECT_TRUE(CheckInvariants(doc, &why)) << why;
  doc.lines[0].cells.insert(doc.lines[0].cells.begin(), MakeCodeCell(FractionClose));
  EXPECT_FALSE(CheckInvariants(doc, &why));
  EXPECT_NE(why.find("line 0"), std::string::npos);
}

}  // namespace
}  // namespace vellumite
