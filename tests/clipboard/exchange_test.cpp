// Copy, cut and paste between letters, through the in-memory clipboard and
// through the Qt clipboard of the offscreen platform.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <memory>

#include "document/edit/clipboard_exchange.h"
#include "document/edit/new_letter.h"
#include "document/edit/selection.h"
#include "document/model/code_string.h"
#include "document/model/letter_limits.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/qt/qt_clipboard.h"
#include "tests/support/notation.h"

namespace vellumite {
namespace {

// Letter closes the notation with a line end and a 0, so "pq" reads back through TextOf as "pq\n".
std::unique_ptr<EditContext> LetterOf(std::string_view notation) {
  auto ctx = std::make_unique<EditContext>();
  ShowCodeString(*ctx, Letter(notation), 600, 400);
  return ctx;
}

std::string TextOf(const EditContext& ctx) {
  std::u16string codes = CodeString(ctx.Doc());
  codes.pop_back();  // the terminating 0
  return Notation(codes);
}

// Both clipboards the letters travel through.
class Exchange : public testing::TestWithParam<bool> {
 protected:
  // The parameter picks the clipboard: false for the in-memory one, true for Qt. The Qt one is
  // built on first use and then kept, so repeated calls within a test reach the same object.
  Clipboard& Board() {
    if (!GetParam()) return fake_;
    if (!qt_) qt_ = std::make_unique<QtClipboard>();
    return *qt_;
  }

 private:
  FakeClipboard fake_;
  std::unique_ptr<QtClipboard> qt_;
};

TEST_P(Exchange, FractionWithTextComesBackIdenticalInAnotherLetter) {
  // The zone holds x and a fraction; the selection is both (columns 4..15).
  auto source = LetterOf("ab $(xF(1|y+2)) cd");
  // Columns count marker cells as well as characters, and both ends are included. Column 3 is the
  // zone's opening marker, so the selection leaves it out; copying puts zone markers around the
  // fraction again.
  SetSelection(source->Doc(), 0, 4, 0, 15);
  CopySelection(*source, Board());
  const std::u16string copied = ReadClipboardCodes(Board());
  EXPECT_EQ(Notation(copied), "$(xF(1|y+2))");

  auto target = LetterOf("pq");
  target->cursorColumn = 1;
  PasteClipboard(*target, Board());
  EXPECT_EQ(TextOf(*target), "p$(xF(1|y+2))q\n");
}

TEST_P(Exchange, OneCellOfAZoneCarriesNoZoneMarkers) {
  auto source = LetterOf("a $(xyz) b");
  // a is column 0, the space 1, the zone's opening marker 2, x 3 and y 4; equal start and end
  // columns select one cell.
  SetSelection(source->Doc(), 0, 4, 0, 4);  // the y
  CopySelection(*source, Board());
  EXPECT_EQ(Notation(ReadClipboardCodes(Board())), "y");
}

TEST_P(Exchange, CopyWithNothingSelectedLeavesEmptyFormats) {
  auto source = LetterOf("abc");
  // Old content goes on first, so the empty formats below prove that an empty copy overwrites the
  // clipboard instead of leaving it alone.
  PutCodesOnClipboard(Board(), u"old");
  CopySelection(*source, Board());
  EXPECT_EQ(Board().PrivateCodes(), u"");
  EXPECT_EQ(Board().UnicodeText(), u"");
  EXPECT_EQ(Board().NarrowText(), "");
}

TEST_P(Exchange, CutRemovesTheSelectionAsOneAction) {
  auto source = LetterOf("ab $(F(1|2)) cd");
  SetSelection(source->Doc(), 0, 3, 0, 13);  // the whole zone
  CutSelection(*source, Board());
  EXPECT_EQ(Notation(ReadClipboardCodes(Board())), "$(F(1|2))");
  // The spaces on either side of the zone lie outside columns 3 to 13, so both remain.
  EXPECT_EQ(TextOf(*source), "ab  cd\n");
  EXPECT_TRUE(source->Doc().selection.Empty());
}

TEST_P(Exchange, PastedTextWithCarriageReturnAndLineFeedSplitsTheLine) {
  PutCodesOnClipboard(Board(), u"");  // replaced below by plain text only
  if (GetParam()) {
    auto data = new QMimeData;
    data->setText("a\r\nb");
    // The clipboard takes ownership of the QMimeData, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
  } else {
    // Clearing first matters: the empty private block put above would win over the text, and
    // nothing would be pasted.
    static_cast<FakeClipboard&>(Board()).Clear();
    static_cast<FakeClipboard&>(Board()).text = u"a\r\nb";
  }
  auto target = LetterOf("xy");
  target->cursorColumn = 1;
  PasteClipboard(*target, Board());
  EXPECT_EQ(TextOf(*target), "xa\nby\n");
  // The caret ends behind the pasted b, on the line that the line feed opened.
  EXPECT_EQ(target->cursorLine, 1);
  EXPECT_EQ(target->cursorColumn, 1);
}

TEST_P(Exchange, PasteWithASelectionKeepsTheSelectedCells) {
  PutCodesOnClipboard(Board(), u"Z");
  auto target = LetterOf("abcd");
  SetSelection(target->Doc(), 0, 1, 0, 2);
  target->cursorColumn = 3;
  PasteClipboard(*target, Board());
  // Columns 1 and 2, b and c, are selected but not replaced: Z goes in at caret column 3 and the
  // selection is dropped.
  EXPECT_EQ(TextOf(*target), "abcZd\n");
  EXPECT_TRUE(target->Doc().selection.Empty());
}

// A paste that would make the letter larger than the engine takes is refused
// whole: the letter, its caret and its undo list stay as they were.
TEST_P(Exchange, PasteBeyondTheLargestLetterIsRefused) {
  // Under the limit alone, but "ab" and its line end add three codes: kMaxLetterCodes - 2 + 3 is
  // one too many.
  const std::u16string tooManyCodes(kMaxLetterCodes - 2, u'x');
  // The letter already has one line end, so these bring it to kMaxLetterLines + 1.
  const std::u16string tooManyLines(kMaxLetterLines, static_cast<char16_t>(LineEnd));
  for (const std::u16string* codes : {&tooManyCodes, &tooManyLines}) {
    PutCodesOnClipboard(Board(), *codes);
    auto target = LetterOf("ab");
    target->cursorColumn = 1;
    EXPECT_THROW(PasteClipboard(*target, Board()), SExceptionLetterTooLarge);
    EXPECT_EQ(TextOf(*target), "ab\n");
    EXPECT_EQ(target->cursorColumn, 1);
    EXPECT_TRUE(target->Doc().undoList.empty());
  }
}

TEST(ReadClipboardCodes, MoreThanALetterIsRefusedBeforeItIsConverted) {
  FakeClipboard board;
  // Dropping carriage returns can halve a text, so up to twice the limit could still fit; this is
  // one unit beyond that.
  board.text = std::u16string(2 * kMaxLetterCodes + 1, u'x');
  EXPECT_THROW(ReadClipboardCodes(board), SExceptionLetterTooLarge);
  // Unicode text is read before narrow text, so it must be unset for the narrow text to be
  // reached.
  board.text.reset();
  board.narrowText = std::string(2 * kMaxLetterCodes + 1, 'x');
  EXPECT_THROW(ReadClipboardCodes(board), SExceptionLetterTooLarge);
  // Private codes get a tighter bound than text: a full letter with its 0 is kMaxLetterCodes + 1
  // units, and this is one more.
  board.codes = std::u16string(kMaxLetterCodes + 2, u'x');
  EXPECT_THROW(ReadClipboardCodes(board), SExceptionLetterTooLarge);
}

TEST_P(Exchange, MarkersInPlainTextNeverBecomeStructure) {
  // LineEnd is dropped like the other markers: in plain text only a line feed splits a line, so a,
  // 1 and b stay together.
  const std::u16string markers{u'a', FormulaOpen, FractionOpen, NumeratorOpen, u'1', LineEnd, u'b', 0xFFFF};
  if (GetParam()) {
    auto data = new QMimeData;
    data->setText(QString::fromStdU16String(markers));
    QGuiApplication::clipboard()->setMimeData(data);
  } else {
    static_cast<FakeClipboard&>(Board()).Clear();
    static_cast<FakeClipboard&>(Board()).text = markers;
  }
  auto target = LetterOf("");
  PasteClipboard(*target, Board());
  EXPECT_EQ(TextOf(*target), "a1b\n");
}

TEST_P(Exchange, BrokenPrivateBlockPastesRepaired) {
  // A fraction cut after its numerator, and a stray closer.
  ClipboardContent content;
  // Put takes the codes as they are, without the TeX texts that PutCodesOnClipboard would add.
  content.codes =
      std::u16string{u'k', FormulaOpen, FractionOpen, NumeratorOpen, u'1', NumeratorClose, MatrixClose};
  Board().Put(content);
  auto target = LetterOf("");
  PasteClipboard(*target, Board());
  std::string why;
  EXPECT_TRUE(CheckInvariants(target->Doc(), &why)) << why << ": " << TextOf(*target);
  // Repair drops the stray MatrixClose, adds the missing denominator, shown as ?, and closes the
  // fraction and the zone.
  EXPECT_EQ(TextOf(*target), "k$(F(1|?))\n");
}

TEST_P(Exchange, EmptyClipboardPastesNothing) {
  if (GetParam()) {
    QGuiApplication::clipboard()->clear();
  } else {
    static_cast<FakeClipboard&>(Board()).Clear();
  }
  auto target = LetterOf("ab");
  PasteClipboard(*target, Board());
  EXPECT_EQ(TextOf(*target), "ab\n");
}

INSTANTIATE_TEST_SUITE_P(Clipboards, Exchange, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, hence InMemory without a hyphen.
                           return info.param ? "Qt" : "InMemory";
                         });

}  // namespace
}  // namespace vellumite
