// The letter area: a keystroke repaints only the rows it changed and leaves
// exactly the pixels a whole paint gives; the scroll bars and their
// requests; keeping the caret in view; the click and the hover.

#include "editor/letter_area.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <algorithm>

#include "document/edit/movement.h"
#include "document/model/code_string.h"
#include "document/model/queries.h"
#include "editor/click.h"
#include "render/paint/paint.h"
#include "render/paint/rows.h"
#include "tests/document_edit/script.h"
#include "tests/support/notation.h"
#include "tests/ui/editor/letter_fixture.h"
#include "tests/ui/editor/widget_keys.h"

namespace vellumite::test {
namespace {

class LetterAreaTest : public LetterWindowTest {
 protected:
  LetterArea& OpenLetter(std::string_view notation, int width = 400, int height = 300) {
    LetterWindow& window = Open(NewMessage(notation), width, height);
    QApplication::setActiveWindow(window.Frame());
    LetterArea* area = Find<LetterArea>(window, "VellumiteMDIChild");
    area->setFocus();
    QApplication::processEvents();
    return *area;
  }
  static void PlaceCaret(LetterArea& area, int32_t line, int32_t column) {
    area.Context().SetCursor(line, column);
    area.UpdateHighlights();
    QApplication::processEvents();
  }
};

std::string TenLines() {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "line " + std::to_string(i) + " with $(F(a|b)) in it\n";
  return text;
}

struct RepaintCase {
  const char* name;
  std::string keys;
  bool toTheBottom;             // the rows below the caret's line move
  bool rows = true;             // false: only the highlights change
  bool pointerResting = false;  // the pointer rests over the caret's line
};

class RepaintTest : public LetterAreaTest, public ::testing::WithParamInterface<RepaintCase> {};

TEST_P(RepaintTest, AKeystrokePaintsOnlyItsRowsAndLeavesTheWholePaintsPixels) {
  const RepaintCase& c = GetParam();
  LetterArea& area = OpenLetter(TenLines(), 500, 400);
  PlaceCaret(area, 4, 3);
  const int32_t rowTop = StackedRowTop(area.Context(), static_cast<uint32_t>(RowOf(area.Context(), 4, 0)));
  if (c.pointerResting) QTest::mouseMove(area.viewport(), QPoint(61, rowTop + 6));
  area.ResetCounts();
  PlayKeysOnWidgets(&area, c.keys);
  // The hover stays where the pointer rests, whatever the keys did.
  EXPECT_EQ(area.View().highlights.hoverDrawn, c.pointerResting);
  const LetterArea::PaintCounts after = area.Counts();
  EXPECT_EQ(after.whole, 0) << "a keystroke never paints the whole area";
  EXPECT_EQ(after.bands > 0, c.rows);
  if (c.rows) {
    EXPECT_LE(after.shown.top(), rowTop + 1);
  }
  if (c.toTheBottom)
    EXPECT_EQ(after.shown.bottom(), area.viewport()->height() - 1);
  else
    EXPECT_LT(after.shown.height(), 3 * area.Context().rows[4].height);

  // The pixels are those of a whole paint of the new letter.
  const PixelBuffer partial = area.Canvas().Window();
  const QImage shown = area.ScreenImage().copy();
  area.LetterReplaced();
  EXPECT_TRUE(partial == area.Canvas().Window());
  EXPECT_TRUE(shown == area.ScreenImage());
  // The pointer rests where it hovers nothing for the windows after this one.
  QTest::mouseMove(area.viewport(), QPoint(0, 30));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RepaintTest,
    ::testing::Values(RepaintCase{"TypedCharacter", "\"x\"", false}, RepaintCase{"Backspace", "Bksp", false},
                      RepaintCase{"EnterMovesTheRowsBelow", "Enter", true},
                      RepaintCase{"MovementOnlyMovesTheHighlights", "Right Right", false, false},
                      RepaintCase{"TypedCharacterUnderThePointer", "\"x\"", false, true, true},
                      RepaintCase{"BackspaceUnderThePointer", "Bksp", false, true, true},
                      RepaintCase{"MovementUnderThePointer", "Right Right", false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LetterAreaTest, JoiningTwoLinesPaintsFromTheJoinedLineDown) {
  LetterArea& area = OpenLetter(TenLines(), 500, 400);
  PlaceCaret(area, 5, 0);
  area.ResetCounts();
  PlayKeysOnWidgets(&area, "Bksp");
  EXPECT_EQ(area.Counts().whole, 0);
  EXPECT_EQ(area.Counts().shown.bottom(), area.viewport()->height() - 1);
  const PixelBuffer partial = area.Canvas().Window();
  area.LetterReplaced();
  EXPECT_TRUE(partial == area.Canvas().Window());
}

TEST_F(LetterAreaTest, ScrollBarRangesFollowTheLetter) {
  // One row far wider than the view.
  LetterArea& area = OpenLetter(std::string(200, 'w') + "\n" + TenLines(), 400, 200);
  const EditContext& ctx = area.Context();
  const int w = area.viewport()->width(), h = area.viewport()->height();
  ASSERT_GT(ctx.widestRow, w);
  // Narrower than the widest row: the range is that width plus a seventh of the view.
  EXPECT_EQ(area.horizontalScrollBar()->maximum(), ctx.widestRow + w / 7 - w + 1);
  EXPECT_EQ(area.horizontalScrollBar()->pageStep(), w);
  EXPECT_EQ(area.verticalScrollBar()->maximum(), ctx.totalHeight - h + 1);
  EXPECT_EQ(area.verticalScrollBar()->singleStep(), 16);
}

TEST_F(LetterAreaTest, ScrollRequestsMoveTheViewAndPaintItWhole) {
  LetterArea& area = OpenLetter(std::string(200, 'w') + "\n" + TenLines() + TenLines(), 400, 200);
  QScrollBar* v = area.verticalScrollBar();
  QScrollBar* hbar = area.horizontalScrollBar();
  const int whole = area.Counts().whole;
  v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(area.View().vScroll, 16);
  EXPECT_GT(area.Counts().whole, whole);
  v->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(area.View().vScroll, v->maximum());
  v->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(area.View().vScroll, v->maximum() - v->pageStep());
  // The horizontal bar has no right-most request.
  hbar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(area.View().hScroll, 16);
  hbar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(area.View().hScroll, 16);
  // What is shown is the letter at the new place.
  const PixelBuffer scrolled = area.Canvas().Window();
  area.LetterReplaced();
  EXPECT_TRUE(scrolled == area.Canvas().Window());
}

TEST_F(LetterAreaTest, CaretNearTheLeftEdgeScrollsToASeventhOfTheView) {
  LetterArea& area = OpenLetter(std::string(200, 'w') + "\n", 400, 200);
  const int w = area.viewport()->width();
  // 'w' is 8 pixels wide in the fixed font: find the caret place at 400 and
  // scroll so that it stands 4 pixels from the left edge.
  int32_t column = 0;
  while (ComputeInsertionBoxes(area.Context(), {0, column}).caret.x < 400) ++column;
  const int32_t x = ComputeInsertionBoxes(area.Context(), {0, column}).caret.x;
  area.horizontalScrollBar()->setValue(x - 4);
  ASSERT_EQ(area.View().hScroll, x - 4);
  PlaceCaret(area, 0, column);
  area.KeepCaretVisible(true);
  EXPECT_EQ(area.View().hScroll, x - w / 7);
}

TEST_F(LetterAreaTest, CaretBelowTheViewScrollsItToFourFifthsDown) {
  LetterArea& area = OpenLetter(TenLines() + TenLines() + TenLines(), 400, 200);
  const int h = area.viewport()->height();
  PlaceCaret(area, 25, 0);
  area.KeepCaretVisible(true);
  const int32_t y = area.CaretY();
  EXPECT_EQ(area.View().vScroll, y - h * 4 / 5);
  EXPECT_EQ(area.verticalScrollBar()->value(), area.View().vScroll);
}

TEST_F(LetterAreaTest, AClickPlacesTheCaretAndClearsTheSelection) {
  LetterArea& area = OpenLetter("abc\ndef\n", 400, 200);
  area.Context().Doc().selection = {0, 0, 0, 1, 2};
  const InsertionBoxes target = ComputeInsertionBoxes(area.Context(), {1, 2});
  QTest::mouseClick(area.viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(target.caret.x + 1, target.caret.y + target.caret.height / 2));
  EXPECT_TRUE(area.Context().Doc().selection.Empty());
  EXPECT_EQ(area.Context().cursorLine, 1);
  EXPECT_EQ(area.Context().cursorColumn, 2);
  // Typing goes where the click put the caret; the letter is not painted whole.
  const int whole = area.Counts().whole;
  PlayKeysOnWidgets(&area, "\"X\"");
  EXPECT_EQ(MarkedNotation(area.Context()), Normalised("abc\ndeX‸f"));
  EXPECT_EQ(area.Counts().whole, whole);
}

// A press, moves with the left button held, a release: as a drag reaches the
// viewport.
void Drag(LetterArea& area, QPoint from, std::initializer_list<QPoint> through) {
  QTest::mousePress(area.viewport(), Qt::LeftButton, Qt::NoModifier, from);
  for (const QPoint& at : through) {
    QMouseEvent move(QEvent::MouseMove, at, area.viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(area.viewport(), &move);
  }
  QTest::mouseRelease(area.viewport(), Qt::LeftButton, Qt::NoModifier, *std::prev(through.end()));
}

// The middle of the caret box at an insertion point, in viewport pixels.
QPoint CaretPoint(LetterArea& area, Position at, int32_t dx = 1) {
  const InsertionBoxes boxes = ComputeInsertionBoxes(area.Context(), at);
  return QPoint(boxes.caret.x + dx - area.View().hScroll,
                boxes.caret.y + boxes.caret.height / 2 - area.View().vScroll);
}

struct DragCase {
  const char* name;
  std::string letter;
  Position from, to;
  std::string expected;
  int32_t toDx = 1;  // where in the caret box the drag ends: -1 on the glyph before it
};

class DragTest : public LetterAreaTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTest, ALeftButtonDragSelectsInWholeStructures) {
  const DragCase& c = GetParam();
  LetterArea& area = OpenLetter(c.letter, 400, 200);
  Drag(area, CaretPoint(area, c.from), {CaretPoint(area, c.from, 3), CaretPoint(area, c.to, c.toDx)});
  EXPECT_EQ(MarkedNotation(area.Context()), Normalised(c.expected));
  EXPECT_EQ(area.View().highlights.selectionCount > 0, c.expected.find("«") != std::string::npos);
  // Typing replaces what the drag selected.
  PlayKeysOnWidgets(&area, "\"Z\"");
  std::string typed = Normalised(c.expected);
  const size_t open = typed.find("«"), close = typed.find("»");
  if (open != std::string::npos) typed.replace(open, close + std::string("»").size() - open, "");
  const size_t caret = typed.find("‸");
  typed.replace(caret, std::string("‸").size(), "Z‸");
  EXPECT_EQ(MarkedNotation(area.Context()), Normalised(typed));
  QTest::mouseMove(area.viewport(), QPoint(0, 30));
}

INSTANTIATE_TEST_SUITE_P(
    Mouse, DragTest,
    ::testing::Values(
        DragCase{"Forward", "abc def\n", {0, 1}, {0, 5}, "a«bc d»‸ef"},
        DragCase{"Backward", "abc def\n", {0, 5}, {0, 1}, "a‸«bc d»ef"},
        DragCase{"OverLines", "abc\ndef\n", {0, 2}, {1, 1}, "ab«c\nd»‸ef"},
        DragCase{"BackToThePressSelectsNothing", "abc\n", {0, 1}, {0, 1}, "a‸bc"},
        // Into a fraction's numerator from the text before it: the
        // whole zone is taken, as Shift takes it.
        DragCase{"IntoAFractionTakesItWhole", "ab $(F(xy|z)) c\n", {0, 1}, {0, 6}, "a«b $(F(xy|z))»‸ c"},
        // Within one slot the selection stays inside it.
        DragCase{"WithinASlot", "$(F(xyz|w))\n", {0, 4}, {0, 6}, "$(F(x«yz»‸|w))", -1}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// The pixels the caret changes on the widget: where the viewport's paint
// differs from the letter's own pixels.
QRect CaretInk(LetterArea& area) {
  QApplication::processEvents();
  const QImage shown = area.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage letter = area.ScreenImage().convertToFormat(QImage::Format_RGB32);
  QRect ink;
  for (int y = 0; y < std::min(shown.height(), letter.height()); ++y) {
    for (int x = 0; x < std::min(shown.width(), letter.width()); ++x) {
      if (shown.pixel(x, y) != letter.pixel(x, y)) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

TEST_F(LetterAreaTest, TheCaretInAFormulaZoneHasCrossbarsAndInTextIsABar) {
  // a, space, the zone's opener, x, its closer, space, b.
  LetterArea& area = OpenLetter("a $(x) b\n", 400, 200);
  if (area.Scale() != 1) GTEST_SKIP() << "the pixels are compared one for one";
  ASSERT_EQ(area.Context().Doc().lines[0].cells[4].code, FormulaClose);
  struct Step {
    const char* keys;
    int32_t column;
    bool inZone;
  };
  PlaceCaret(area, 0, 1);
  for (const Step& step : {Step{"", 1, false}, Step{"Right", 2, false}, Step{"Right", 3, true},
                           Step{"Right", 4, true}, Step{"Right", 5, false}}) {
    if (*step.keys) PlayKeysOnWidgets(&area, step.keys);
    ASSERT_EQ(area.Context().cursorColumn, step.column);
    ASSERT_TRUE(area.Canvas().Caret().has_value());
    const Box bar = *area.Canvas().Caret();
    const QRect ink = CaretInk(area);
    SCOPED_TRACE(step.column);
    EXPECT_EQ(ink, step.inZone ? QRect(bar.x - 2, bar.y, bar.width + 4, bar.height)
                               : QRect(bar.x, bar.y, bar.width, bar.height));
    if (step.inZone) {
      // Crossbars at the ends, the bar alone between them.
      const QImage shown = area.viewport()->grab().toImage();
      const QImage letter = area.ScreenImage();
      EXPECT_NE(shown.pixel(bar.x - 2, bar.y), letter.pixel(bar.x - 2, bar.y));
      EXPECT_NE(shown.pixel(bar.x - 2, bar.y + bar.height - 1),
                letter.pixel(bar.x - 2, bar.y + bar.height - 1));
      EXPECT_EQ(shown.pixel(bar.x - 2, bar.y + bar.height / 2),
                letter.pixel(bar.x - 2, bar.y + bar.height / 2));
    }
  }
}

TEST(ClickTest, AClickTakesTheNearerSideOfAGlyph) {
  for (const char* letter : {"abcW‸", "$(xyW)‸", "$(F(aW|b))‸"}) {
    const std::unique_ptr<EditContext> ctx = ContextOf(letter);
    const VisualRow& row = ctx->rows[0];
    const auto& cells = ctx->Doc().lines[0].cells;
    for (int32_t k = 0; k < static_cast<int32_t>(cells.size()); ++k) {
      const Cell& cell = cells[static_cast<size_t>(k)];
      if (!IsAtom(cell.code) || cell.code == LineEnd || cell.width < 4) continue;
      const int32_t left = cell.x - row.xStart, y = cell.y + row.yOffset + cell.height / 2;
      ClickToCursorStop(*ctx, left + 1, y);
      EXPECT_EQ(ctx->cursorColumn, k) << letter << " left half of cell " << k;
      ClickToCursorStop(*ctx, left + cell.width - 1, y);
      EXPECT_EQ(ctx->cursorColumn, k + 1) << letter << " right half of cell " << k;
    }
  }
}

TEST_F(LetterAreaTest, AMoveToTheEdgeChangesNoHover) {
  LetterArea& area = OpenLetter("abc\n", 400, 200);
  QTest::mouseMove(area.viewport(), QPoint(10, 8));
  const Highlights first = area.View().highlights;
  ASSERT_TRUE(first.hoverDrawn);
  QTest::mouseMove(area.viewport(), QPoint(0, 30));
  EXPECT_EQ(area.View().highlights.hoverPoint, first.hoverPoint);
}

TEST_F(LetterAreaTest, TheHoverGoesWhenThePointerLeavesTheLetter) {
  LetterArea& area = OpenLetter("abc\ndef\n", 400, 200);
  const QImage plain = area.ScreenImage().copy();
  QTest::mouseMove(area.viewport(), QPoint(12, 24));
  ASSERT_TRUE(area.View().highlights.hoverDrawn);
  ASSERT_FALSE(area.ScreenImage() == plain);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(area.viewport(), &leave);
  EXPECT_FALSE(area.View().highlights.hoverDrawn);
  // The pixels are the letter's without the hover, on the widget too.
  EXPECT_TRUE(area.ScreenImage() == plain);
  // Back over the letter, it is drawn again.
  QTest::mouseMove(area.viewport(), QPoint(13, 24));
  EXPECT_TRUE(area.View().highlights.hoverDrawn);
  // The pointer rests where it hovers nothing for the windows after this one.
  QTest::mouseMove(area.viewport(), QPoint(0, 30));
}

TEST_F(LetterAreaTest, AfterAKeystrokeTheHoverIsWhereThePointerRests) {
  LetterArea& area = OpenLetter("abc def\n", 400, 200);
  PlaceCaret(area, 0, 0);
  const QPoint resting(30, 10);
  QTest::mouseMove(area.viewport(), resting);
  const Highlights before = area.View().highlights;
  ASSERT_TRUE(before.hoverDrawn);
  // The letter moves under the pointer, which stays where it was.
  PlayKeysOnWidgets(&area, "\"www\"");
  const Highlights after = area.View().highlights;
  ASSERT_TRUE(after.hoverDrawn);
  EXPECT_FALSE(after.hoverPoint == before.hoverPoint) << "the hover moved with the letter";
  const QImage shown = area.ScreenImage().copy();
  area.UpdateHover(resting.x(), resting.y());
  EXPECT_EQ(area.View().highlights.hoverPoint, after.hoverPoint);
  EXPECT_TRUE(area.ScreenImage() == shown);
  // Once the pointer has left, a keystroke draws no hover.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(area.viewport(), &leave);
  PlayKeysOnWidgets(&area, "\"w\"");
  EXPECT_FALSE(area.View().highlights.hoverDrawn);
  QTest::mouseMove(area.viewport(), QPoint(0, 30));
}

// Wherever the pointer rests, the caret and its tinted neighbours show as
// they do without a pointer: the hover at the caret's own place is not drawn
// (it would take the caret's marks off), and elsewhere it is a grey bar that
// leaves the caret's pixels alone.
TEST_F(LetterAreaTest, TheHoverNeverHidesTheCaret) {
  LetterArea& area = OpenLetter("abc def\n", 400, 200);
  const int32_t caretColumn = 3;
  PlaceCaret(area, 0, caretColumn);
  ASSERT_FALSE(area.View().highlights.hoverDrawn);
  const QImage plain = area.ScreenImage().copy();
  const Highlights& h = area.View().highlights;
  // Highlight boxes are in window coordinates, the client one pixel inside.
  const auto interior = [](const Box& box) {
    return box.Empty() ? QRect() : QRect(box.x, box.y, box.width - 2, box.height - 2);
  };
  const QRegion caretMarks = area.CaretShape() | interior(h.before) | interior(h.after);
  ASSERT_FALSE(area.CaretShape().isEmpty());
  for (int32_t column = 0; column <= 7; ++column) {
    const Box at = ComputeInsertionBoxes(area.Context(), {0, column}).caret;
    QTest::mouseMove(area.viewport(), QPoint(at.x + 1, at.y + at.height / 2));
    EXPECT_EQ(h.hoverDrawn, column != caretColumn) << column;
    const QRegion hover = h.hoverDrawn ? QRegion(interior(h.hoverPoint)) : QRegion();
    int changed = 0;
    for (const QRect& part : caretMarks - hover)
      for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
          if (area.ScreenImage().pixel(x, y) != plain.pixel(x, y)) ++changed;
    EXPECT_EQ(changed, 0) << "pointer at column " << column;
    // The hover shows, and is no second caret: on the white ground it is
    // grey where the caret would be black.
    if (h.hoverDrawn) {
      const QPoint p = interior(h.hoverPoint).topLeft() + QPoint(0, 1);
      EXPECT_NE(area.ScreenImage().pixel(p), plain.pixel(p)) << column;
      if (QColor(plain.pixel(p)) == Qt::white) {
        EXPECT_EQ(QColor(area.ScreenImage().pixel(p)), QColor(208, 208, 208)) << column;
      }
    }
  }
  QTest::mouseMove(area.viewport(), QPoint(0, 30));
}

TEST(ClickTest, AClickAboveAShortFractionLandsOnACursorStopNotOnItsRule) {
  // A short fraction beside a tall one: the row is as high as the tall one.
  const std::unique_ptr<EditContext> ctx = ContextOf("$(F(a|b)F(F(F(1|2)|3)|F(4|F(5|6))))‸");
  const VisualRow& row = ctx->rows[0];
  const auto& cells = ctx->Doc().lines[0].cells;
  const auto rule = std::find_if(cells.begin(), cells.end(), [](const Cell& c) { return c.code == Rule; });
  ASSERT_NE(rule, cells.end());
  const auto numerator =
      std::find_if(cells.begin(), cells.end(), [](const Cell& c) { return c.code == u'a'; });
  // Clicks across the short fraction, in the empty band above it.
  const int32_t y = numerator->y + row.yOffset - 3;
  ASSERT_GE(y, 0);
  int onRule = 0;
  for (int32_t x = rule->x - row.xStart; x <= rule->x - row.xStart + rule->width; ++x) {
    HitTest(*ctx, x, y);
    if (cells[static_cast<size_t>(ctx->cursorColumn)].code == Rule) ++onRule;
    ClickToCursorStop(*ctx, x, y);
    EXPECT_TRUE(IsCursorStop(cells[static_cast<size_t>(ctx->cursorColumn)].code)) << "x " << x;
  }
  // The letter shows the fault the click mends.
  EXPECT_GT(onRule, 0);
}

}  // namespace
}  // namespace vellumite::test
