// Key scripts typed into a real letter window: the letter the keys make, the
// caret and the selection, and the message body on disk after each script.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <functional>

#include "document/model/code_string.h"
#include "editor/frame_layout.h"
#include "editor/letter_area.h"
#include "editor/panel_window.h"
#include "tests/document_edit/script.h"
#include "tests/support/key_scripts.h"
#include "tests/support/notation.h"
#include "tests/ui/editor/letter_fixture.h"
#include "tests/ui/editor/widget_keys.h"
#include "text/warnings.h"

namespace vellumite::test {
namespace {

using WidgetScript = KeyScript;

// Takes off one closing 0 if there is one, as BodyOnDisk does, so that codes made from a context
// and codes read from a file can be compared.
std::u16string WithoutEnd(std::u16string codes) {
  if (!codes.empty() && codes.back() == 0) codes.pop_back();
  return codes;
}

class LetterKeysTest : public LetterWindowTest {
 protected:
  // Opens a window on a message holding the start letter, the caret and the
  // selection where the marks say.
  LetterArea& OpenAt(const std::string& marked, Message*& message) {
    // The marked letter is first built in a context apart from any window. Only its codes go into
    // the message, since a body holds neither caret nor selection; those two are copied into the
    // window's own context after it has opened.
    const std::unique_ptr<EditContext> start = ContextOf(marked);
    message = &NewMessage();
    message->SetBody(WithoutEnd(CodeString(start->Doc())));
    message->SaveMessage();
    LetterWindow& window = Open(*message);
    // QApplication::focusWidget() answers only for the active window, and the Tab test below reads
    // it, so the frame is made active before the letter takes the focus.
    QApplication::setActiveWindow(window.Frame());
    LetterArea* area = Find<LetterArea>(window, "VellumiteMDIChild");
    area->setFocus();
    EditContext& ctx = area->Context();
    // The context is changed directly here and not by a key, so the highlights have to be brought
    // up to date by hand afterwards.
    ctx.SetCursor(start->cursorLine, start->cursorColumn);
    ctx.Doc().selection = start->Doc().selection;
    area->UpdateHighlights();
    return *area;
  }
};

class WidgetScriptTest : public LetterKeysTest, public ::testing::WithParamInterface<WidgetScript> {};

// Plays one row of a script table and checks the result twice: in the window's context, with caret
// and selection, and in the file, without them. Reading the file also runs the queued events,
// which is why the check for a pending repaint comes last.
TEST_P(WidgetScriptTest, KeysMakeTheLetterAndTheMessageFileHoldsIt) {
  const WidgetScript& script = GetParam();
  Message* message = nullptr;
  LetterArea& area = OpenAt(script.start, message);
  PlayKeysOnWidgets(&area, script.keys);
  EXPECT_EQ(MarkedNotation(area.Context()), Normalised(script.expected)) << script.keys;
  EXPECT_EQ(BrokenRule(area.Context()), "");
  const std::unique_ptr<EditContext> expected = ContextOf(script.expected);
  EXPECT_EQ(Notation(BodyOnDisk(*message)), Notation(WithoutEnd(CodeString(expected->Doc()))));
  // What the window shows is what a whole paint of the letter gives.
  EXPECT_FALSE(area.RepaintPending());
}

// Each row holds a test name, the start letter, the keys and the expected letter. ‸ marks the
// caret and « » the selection; quoted text is typed, +Key presses and holds, -Key releases, and a
// bare name is a single stroke. In BackspaceAndDelete, "ab‸cd" loses b to Bksp and c to Del, which
// leaves "a‸d".
const WidgetScript kWidgetScripts[] = {
    {"TypedSentence", "‸", "\"Let x be\"", "Let x be‸"},
    {"LetterKeysWithShift", "‸", "+Shift H -Shift I", "Hi‸"},
    {"DigitsAndPunctuationByTheirKeys", "‸", "1 +Shift 1 -Shift , .", "1!,.‸"},
    {"GlyphSubstitutions", "‸", "\"a<b>c*d~\"", "a{60123}b{60125}c{60142}d{60131}‸"},
    {"ShiftedCommaTypesTheLessThanGlyph", "‸", "+Shift , -Shift", "{60123}‸"},
    {"NumericPadMultiply", "‸", "Mul", "{60142}‸"},
    {"TypingInAFormula", "$(F(‸?|b))", "\"a2\"", "$(F(a2‸|b))"},
    {"GreekTextOfAnotherLayout", "‸", "\"αβ\"", "αβ‸"},
    {"BackspaceAndDelete", "ab‸cd", "Bksp Del", "a‸d"},
    {"BackspaceTakesAWholeFraction", "$(xF(1|2)‸)", "Bksp", "$(x‸)"},
    {"EnterBreaksTheLine", "ab‸cd", "Enter \"x\"", "ab\nx‸cd"},
    {"Movements", "ab\ncd‸", "Up Home \"x\" End Down \"y\"", "xab\ncdy‸"},
    {"ShiftRightSelectsAndDeleteTakesIt", "‸abc", "+Shift Right Right -Shift Del", "‸c"},
    {"ShiftEndSelectsToTheLineEnd", "a‸bc", "+Shift End -Shift", "a«bc»‸"},
    {"AMovementClearsTheSelection", "a«bc»‸d", "Right", "abcd‸"},
    {"ShiftEnterChangesNothing", "a‸b", "+Shift Enter -Shift", "a‸b"},
    {"EscThenTyping", "a‸", "Esc \"b\"", "ab‸"},
    {"CtrlZUndoesTheLastTyping", "a‸", "\"b\" +Ctrl Z -Ctrl", "a‸"},
    {"AutoRepeatLikeRunOfPresses", "‸", "+X +X +X -X", "xxx‸"},
};
// The row's name becomes part of the test's name, so within a table it must be unique and made of
// letters, digits or underscores. The prefixes keep the two tables apart.
INSTANTIATE_TEST_SUITE_P(Scripts, WidgetScriptTest, ::testing::ValuesIn(kWidgetScripts),
                         [](const auto& info) { return info.param.name; });
// The rows the keyboard's own tests play on the fake host.
INSTANTIATE_TEST_SUITE_P(PlainKeys, WidgetScriptTest, ::testing::ValuesIn(kPlainKeyScripts),
                         [](const auto& info) { return info.param.name; });

TEST_F(LetterKeysTest, TheFirstCharacterMakesTheEmptyMessageBodyTheLetter) {
  Message* message = nullptr;
  LetterArea& area = OpenAt("‸", message);
  // An empty letter is not an empty body: the file holds one unit, 62004, before anything is
  // typed.
  EXPECT_EQ(BodyOnDisk(*message), std::u16string(1, char16_t{62004}));
  const size_t changesBefore = host.changed.size();
  PlayKeysOnWidgets(&area, "\"q\"");
  // BodyOnDisk has already dropped a closing 0, so the expected codes are cut to their first two
  // units to match.
  EXPECT_EQ(BodyOnDisk(*message), Letter("q").substr(0, 2));
  EXPECT_GT(host.changed.size(), changesBefore);
}

// A hidden widget gets no paint events, so a save that depended on painting would never happen
// here. Both directions are tried: "ab" grows to "abc", then two Backspaces leave "a".
TEST_F(LetterKeysTest, AHiddenWindowThatPaintsNothingStillSavesEveryEdit) {
  Message* message = nullptr;
  LetterArea& area = OpenAt("ab‸", message);
  area.window()->hide();
  PlayKeysOnWidgets(&area, "\"c\"");
  EXPECT_EQ(Notation(BodyOnDisk(*message)), "abc\n");
  PlayKeysOnWidgets(&area, "Bksp Bksp");
  EXPECT_EQ(Notation(BodyOnDisk(*message)), "a\n");
}

// Key presses that wait in the queue together, as an auto-repeated burst
// does when the window is busy.
void QueueKeys(QWidget* target, const QString& characters) {
  // For these letters the Qt key code is the upper-case character, so 'b' is sent as Key_B while
  // the event's text stays "b". The final true marks the press as auto-repeated. postEvent takes
  // ownership of the event, so nothing is deleted here.
  for (const QChar c : characters) {
    const auto key = static_cast<Qt::Key>(c.toUpper().unicode());
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c), true));
  }
}

TEST_F(LetterKeysTest, KeysHandledTogetherAreSavedOnceWhenTheLoopIsIdle) {
  Message* message = nullptr;
  LetterArea& area = OpenAt("a‸", message);
  const size_t changesBefore = host.changed.size();
  QueueKeys(&area, QStringLiteral("bcde"));
  // Nothing has been handled until this read runs the event loop; the four posted presses are
  // delivered there together.
  EXPECT_EQ(Notation(BodyOnDisk(*message)), "abcde\n");
  EXPECT_EQ(MarkedNotation(area.Context()), Normalised("abcde‸"));
  // One save for all four keys; a save for each key would add 4.
  EXPECT_EQ(host.changed.size(), changesBefore + 1);
}

TEST_F(LetterKeysTest, AKeysSaveWaitingIsWrittenBeforeOtherInputAndBeforeClosing) {
  struct Case {
    const char* name;
    std::function<void(LetterArea&, LetterWindow&)> then;
  };
  // Three ways to leave the letter while a save is still waiting. Each must write the file itself,
  // within the call, without help from the event loop.
  const Case cases[] = {
      {"click", [](LetterArea& area, LetterWindow&) { QTest::mouseClick(area.viewport(), Qt::LeftButton); }},
      {"focus to a field",
       [](LetterArea& area, LetterWindow&) {
         area.window()->findChild<QLineEdit*>("HeaderField104")->setFocus();
       }},
      {"window closed", [](LetterArea&, LetterWindow& window) { window.Frame()->close(); }},
  };
  for (const Case& c : cases) {
    Message* message = nullptr;
    LetterArea& area = OpenAt("a‸", message);
    // Every pass opens another window, and the newest is the last in the list.
    LetterWindow& window = *windows.back();
    // sendKeyEvent delivers the press at once, so the letter has changed when it returns and only
    // the save is left over.
    QTest::sendKeyEvent(QTest::Press, &area, Qt::Key_B, QStringLiteral("b"), Qt::NoModifier);
    // Not yet: the save waits for the event loop.
    EXPECT_EQ(Notation(BodyOnDiskNow(*message)), "a\n") << c.name;
    c.then(area, window);
    // BodyOnDisk would run the queued events and so write the waiting save itself, and the check
    // would pass whatever the action did; hence the reader that leaves the queue alone.
    EXPECT_EQ(Notation(BodyOnDiskNow(*message)), "ab\n") << c.name;
  }
}

TEST_F(LetterKeysTest, MovementsAloneLeaveTheFileAlone) {
  Message* message = nullptr;
  LetterArea& area = OpenAt("ab‸c", message);
  const size_t changesBefore = host.changed.size();
  // From column 2 the caret goes to 1 and 0, selects up to 1 with Shift held, returns to 0 with
  // Home and ends at 3. The selection made on the way must be gone at the end, and the host must
  // have heard of no change.
  PlayKeysOnWidgets(&area, "Left Left +Shift Right -Shift Home End");
  EXPECT_EQ(host.changed.size(), changesBefore);
  EXPECT_EQ(MarkedNotation(area.Context()), Normalised("abc‸"));
}

TEST_F(LetterKeysTest, TabReleasedCyclesThroughTheFieldsBackToTheLetter) {
  Message* message = nullptr;
  LetterArea& area = OpenAt("‸", message);
  QWidget* frame = area.window();
  // The focus starts in the letter, so the first Tab leads to field 101 and the fifth back to the
  // letter.
  const char* order[] = {"HeaderField101", "HeaderField102", "HeaderField103", "HeaderField104",
                         "VellumiteMDIChild"};
  for (const char* name : order) {
    // The widget is remembered before the press because both halves of the stroke go to it, and
    // the focus is compared with it in between.
    QWidget* before = QApplication::focusWidget();
    QTest::sendKeyEvent(QTest::Press, before, Qt::Key_Tab, QStringLiteral("\t"), Qt::NoModifier);
    // The focus moves on the release, not on the press.
    EXPECT_EQ(QApplication::focusWidget(), before) << name;
    QTest::sendKeyEvent(QTest::Release, before, Qt::Key_Tab, QStringLiteral("\t"), Qt::NoModifier);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), name);
  }
  // Typing in a field goes into the field, not into the letter.
  PlayKeysOnWidgets(frame, "Tab \"ann@x.org\"");
  // The single Tab leads from the letter to the first field, as in the first round above, and the
  // typed text lands there.
  EXPECT_EQ(frame->findChild<QLineEdit*>("HeaderField101")->text(), QStringLiteral("ann@x.org"));
  EXPECT_EQ(FieldOnDisk(*message, u"To:"), u"ann@x.org");
  EXPECT_EQ(MarkedNotation(area.Context()), Normalised("‸"));
}

TEST_F(LetterKeysTest, CtrlQClosesTheWindowAfterSavingTheLetter) {
  Message* message = nullptr;
  LetterArea& area = OpenAt("‸", message);
  PlayKeysOnWidgets(&area, "\"z\" +Ctrl Q -Ctrl");
  // After the close only the message, the host and the file are asked, not the area, which belongs
  // to the closed window.
  QApplication::processEvents();
  EXPECT_EQ(LetterWindow::ShowingMessage(*message), nullptr);
  EXPECT_EQ(host.closed.size(), 1u);
  EXPECT_EQ(BodyOnDisk(*message), Letter("z").substr(0, 2));
}

}  // namespace
}  // namespace vellumite::test

namespace vellumite::test {
namespace {

// A paste beyond the letter's largest size is refused with its message; the
// letter, its file and the window go on as they were, and the next key types.
TEST_F(LetterKeysTest, AnOverLimitPasteIsRefusedAndTheWindowGoesOn) {
  std::vector<std::u16string> shown;
  // The presenter writes into a local vector, so the previous one is put back before the first
  // check that can end the test early; otherwise a later warning could reach a vector that is
  // gone.
  const WarningPresenter previous = SetWarningPresenter(
      [&](const std::u16string& title, const std::u16string& text) { shown.push_back(title + u"|" + text); });
  QApplication::clipboard()->setText(QString(1'200'000, QLatin1Char('a')));
  Message* message = nullptr;
  LetterArea& area = OpenAt("ab‸", message);
  PlayKeysOnWidgets(&area, "+Ctrl V -Ctrl \"c\"");
  SetWarningPresenter(previous);
  QApplication::clipboard()->clear();
  EXPECT_EQ(MarkedNotation(area.Context()), Normalised("abc‸"));
  EXPECT_EQ(Notation(BodyOnDisk(*message)), "abc\n");
  ASSERT_EQ(shown.size(), 1u);
  // The presenter joins title and text with a bar: "Edit Letter" is 11 characters, and the bar
  // makes 12.
  EXPECT_EQ(shown[0].substr(0, 12), u"Edit Letter|");
  EXPECT_NE(shown[0].find(u"larger than the program takes"), std::u16string::npos);
  EXPECT_NE(shown[0].find(u"stays as it was"), std::u16string::npos);
  EXPECT_TRUE(area.window()->isVisible());
  EXPECT_FALSE(area.RepaintPending());
}

}  // namespace
}  // namespace vellumite::test

namespace vellumite::test {
namespace {

// A row of the command panel clicked while Ctrl holds it open runs the row's
// command as its key does: Paste reads TeX as structures, with Shift held it
// pastes the text as it stands (as Ctrl+Shift+V); a separator does nothing.
TEST_F(LetterKeysTest, ClickingTheCommandPanelRunsItsRowAndShiftPastesPlainText) {
  // Each y is a height in the panel's picture, and the click adds 1 for the frame: Paste at 196 +
  // 4 is clicked at 201, the separator at 160. The expected strings are C++ literals of notation,
  // so the backslashes of the plain paste are doubled once by the notation and once more by C++.
  const struct {
    const char* name;
    int32_t y;  // in the panel's picture
    Qt::KeyboardModifiers modifiers;
    const char* expected;
  } cases[] = {
      {"Paste", 196 + 4, Qt::NoModifier, "ab$(F(x|y))‸"},
      {"Paste with Shift", 196 + 4, Qt::ShiftModifier, "ab$\\\\frac\\{x}\\{y}$‸"},
      {"the separator above Paste's group", 159, Qt::ShiftModifier, "ab‸"},
      {"Select All", 228 + 4, Qt::NoModifier, "«ab»‸"},
  };
  QApplication::clipboard()->setText(QStringLiteral("$\\frac{x}{y}$"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Message* message = nullptr;
    LetterArea& area = OpenAt("ab‸", message);
    // Ctrl is pressed without a release, because the panel is open only while it is held; the
    // release comes after the click.
    PlayKeysOnWidgets(&area, "+Ctrl");
    PanelWindow* panel = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* shown = dynamic_cast<PanelWindow*>(widget); shown != nullptr && shown->isVisible())
        panel = shown;
    // The panel is used right below, so the test must stop here if none is visible.
    ASSERT_NE(panel, nullptr) << "no command panel";
    const QPointF at(20, c.y + 1);  // inside the panel's one-pixel frame
    // Shift is given only in the event's modifiers; no Shift key is played. The press alone runs
    // the row, and no mouse release follows.
    QMouseEvent press(QEvent::MouseButtonPress, at, panel->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      c.modifiers);
    QApplication::sendEvent(panel, &press);
    PlayKeysOnWidgets(&area, "-Ctrl");
    EXPECT_EQ(MarkedNotation(area.Context()), Normalised(c.expected));
    EXPECT_FALSE(area.RepaintPending());
    // Each case closes its window, so the next one starts with a fresh letter and its search for a
    // visible panel cannot find this window's.
    EXPECT_TRUE(LetterWindow::ShowingMessage(*message)->Close());
  }
  QApplication::clipboard()->clear();
}

}  // namespace
}  // namespace vellumite::test
