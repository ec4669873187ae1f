// The keyboard's layers in a real letter window: key scripts played as Qt key
// events on the widgets, the panels they show, the window commands and the
// header fields' Ctrl keys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "document/model/code_string.h"
#include "editor/keyboard/keyboard.h"
#include "editor/letter_area.h"
#include "editor/panel_window.h"
#include "store/folder.h"
#include "store/store.h"
#include "tests/document_edit/script.h"
#include "tests/support/key_scripts.h"
#include "tests/support/notation.h"
#include "tests/ui/editor/letter_fixture.h"
#include "tests/ui/editor/widget_keys.h"
#include "text/warnings.h"

namespace vellumite::test {
namespace {

// Drops one closing zero from a code string and leaves every other input as it is: {97, 0} becomes
// {97}, while {97} and an empty string come back unchanged. Both a body to be stored and the
// expected text it is later compared with go through here, so the two sides end alike.
std::u16string WithoutEnd(std::u16string codes) {
  if (!codes.empty() && codes.back() == 0) codes.pop_back();
  return codes;
}

// The panel window on screen, or nullptr.
QWidget* ShownPanel() {
  // A panel is a window of its own, so it is looked for among the top-level widgets and not among
  // the letter window's children. One that exists but is hidden does not count.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == "VellumiteMenu" && top->isVisible()) return top;
  }
  return nullptr;
}

class KeyboardLayersTest : public LetterWindowTest {
 protected:
  // Opens a letter made from marked notation, with the cursor and selection where the marks put
  // them. The text travels through the saved message; the marks are not part of the body and are
  // copied over once the window is open. `message` is set for the caller, who needs it to read the
  // body back or to see its folder.
  LetterArea& OpenAt(const std::string& marked, Message*& message, std::u16string to = u"") {
    const std::unique_ptr<EditContext> start = ContextOf(marked);
    message = &NewMessage();
    message->SetBody(WithoutEnd(CodeString(start->Doc())));
    if (!to.empty()) message->SetTo(to);
    message->SaveMessage();
    LetterWindow& window = Open(*message);
    // Qt gives the keyboard focus only within the active window, so this comes before setFocus.
    QApplication::setActiveWindow(window.Frame());
    LetterArea* area = Find<LetterArea>(window, "VellumiteMDIChild");
    area->setFocus();
    EditContext& ctx = area->Context();
    ctx.SetCursor(start->cursorLine, start->cursorColumn);
    // The selection is written straight into the document, so the highlights have to be updated
    // afterwards.
    ctx.Doc().selection = start->Doc().selection;
    area->UpdateHighlights();
    return *area;
  }
};

using LayerScript = KeyScript;

// The window fixture is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class LayerScriptTest : public KeyboardLayersTest, public ::testing::WithParamInterface<LayerScript> {};

TEST_P(LayerScriptTest, KeysMakeTheLetterAndTheFileHoldsIt) {
  const LayerScript& script = GetParam();
  Message* message = nullptr;
  LetterArea& area = OpenAt(script.start, message);
  PlayKeysOnWidgets(&area, script.keys);
  // The notation in the window includes the cursor and selection; the comparison with the file
  // below covers the codes alone.
  EXPECT_EQ(MarkedNotation(area.Context()), Normalised(script.expected)) << script.keys;
  const std::unique_ptr<EditContext> expected = ContextOf(script.expected);
  EXPECT_EQ(Notation(BodyOnDisk(*message)), Notation(WithoutEnd(CodeString(expected->Doc()))));
  EXPECT_EQ(ShownPanel(), nullptr) << "a panel left open";
}

// Each row is a name, the start, the keys and the expected letter. In the keys, + holds a key down
// and - lets it go. Presses under one hold replace each other's result: Mul gives 60142, a second
// Mul 60144, a third 60143, always as a single sign. In the undo row, "ab" takes two Ctrl Z to
// empty and one Ctrl Y brings back only the a, so each typed letter is its own step.
const LayerScript kScripts[] = {
    {"AltGThenAGivesAlpha", "‸", "+Alt G A -Alt", "Α‸"},
    {"AltGAloneGivesNothing", "a‸", "+Alt G -Alt", "a‸"},
    {"CtrlAltOIIGivesTheContourDoubleIntegral", "$(‸)", "+Ctrl +Alt O I I -Ctrl -Alt", "$({60175}‸)"},
    {"MultiplyOnce", "$(‸)", "+Ctrl +Alt Mul -Ctrl -Alt", "$({60142}‸)"},
    {"MultiplyTwice", "$(‸)", "+Ctrl +Alt Mul Mul -Ctrl -Alt", "$({60144}‸)"},
    {"MultiplyThreeTimes", "$(‸)", "+Ctrl +Alt Mul Mul Mul -Ctrl -Alt", "$({60143}‸)"},
    {"EightOnce", "$(‸)", "+Ctrl +Alt 8 -Alt -Ctrl", "$({60142}‸)"},
    {"EightTwice", "$(‸)", "+Ctrl +Alt 8 8 -Alt -Ctrl", "$({60144}‸)"},
    {"EightThreeTimes", "$(‸)", "+Ctrl +Alt 8 8 8 -Alt -Ctrl", "$({60143}‸)"},
    {"CommaThenMinusGivesLessOrEqual", "$(‸)", "+Ctrl +Alt , - -Ctrl -Alt", "$({60113}‸)"},
    {"AFractionByItsMnemonic", "‸", "+Ctrl +Alt F -Ctrl -Alt \"1\" Down \"2\"", "$(F(1|2‸))"},
    {"CapsLockRInAMatrixAddsAColumn", "$(M[()](‸a;b))", "+Caps R -Caps", "$(M[()](a,‸?;b,?))"},
    {"CapsLockInABracketElement", "$(B[()](‸a))", "+Caps R -Caps", "$(B[(|)](a|‸?))"},
    {"CtrlZAndCtrlY", "‸", "\"ab\" +Ctrl Z -Ctrl +Ctrl Z -Ctrl +Ctrl Y -Ctrl", "a‸"},
    {"EscRestsEveryLayer", "a‸", "+Ctrl +Alt O Esc -Ctrl -Alt \"b\"", "ab‸"},
    {"ShiftEnterAndShiftDeleteChangeNothing", "a«b»‸c", "+Shift Enter Del -Shift", "a«b»‸c"},
    {"LessThanTypesItsGlyph", "‸", "\"<\"", "{60123}‸"},
};
INSTANTIATE_TEST_SUITE_P(Layers, LayerScriptTest, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return info.param.name; });
// The rows the keyboard's own tests play on the fake host.
const auto kScriptName = [](const auto& info) { return info.param.name; };
// The prefix becomes part of the test's name, so a row's name has to be unique only within its own
// table.
INSTANTIATE_TEST_SUITE_P(Greek, LayerScriptTest, ::testing::ValuesIn(kGreekScripts), kScriptName);
INSTANTIATE_TEST_SUITE_P(Symbols, LayerScriptTest, ::testing::ValuesIn(kSymbolScripts), kScriptName);
INSTANTIATE_TEST_SUITE_P(CapsLock, LayerScriptTest, ::testing::ValuesIn(kCapsLockScripts), kScriptName);
INSTANTIATE_TEST_SUITE_P(Commands, LayerScriptTest, ::testing::ValuesIn(kCommandScripts), kScriptName);

TEST_F(KeyboardLayersTest, CtrlAloneShowsAndHidesTheCommandPanel) {
  Message* message = nullptr;
  LetterArea& area = OpenAt("a‸", message);
  PlayKeysOnWidgets(&area, "+Ctrl");
  QWidget* panel = ShownPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(QApplication::focusWidget(), &area) << "the panel takes no focus";
  // Adding Alt must not leave the screen without a panel; which one is shown is not checked here.
  PlayKeysOnWidgets(&area, "+Alt");
  EXPECT_NE(ShownPanel(), nullptr);
  PlayKeysOnWidgets(&area, "-Alt -Ctrl");
  QApplication::processEvents();
  EXPECT_EQ(ShownPanel(), nullptr);
  EXPECT_EQ(MarkedNotation(area.Context()), Normalised("a‸"));
}

TEST_F(KeyboardLayersTest, CapsLockLThenBOnARoundBracketGivesASquareOne) {
  Message* message = nullptr;
  LetterArea& area = OpenAt("$(B[()](a))‸", message);
  EditContext& ctx = area.Context();
  const Line& line = ctx.Doc().lines[0];
  int32_t at = -1;
  // Stops at the first left parenthesis; `at` stays -1 if there is none, which the assertion below
  // catches before it is used as a column.
  for (uint32_t i = 0; i < line.Count() && at < 0; ++i)
    if (line.cells[i].code == DelimLeftParen) at = static_cast<int32_t>(i);
  ASSERT_GE(at, 0);
  ctx.SetCursor(0, at);
  PlayKeysOnWidgets(&area, "+Caps");
  EXPECT_NE(ShownPanel(), nullptr) << "the delimiter chart";
  PlayKeysOnWidgets(&area, "L B -Caps");
  // The cell's index also serves for the code string and the stored body, because the bracket is
  // in the first line and nothing comes before that line.
  EXPECT_EQ(CodeString(ctx.Doc())[at], DelimLeftSquare);
  EXPECT_EQ(BodyOnDisk(*message)[at], DelimLeftSquare);
}

TEST_F(KeyboardLayersTest, CtrlEnterWithoutARecipientWarnsAndTheWindowStays) {
  std::vector<std::u16string> warnings;
  // The presenter holds a reference to the local `warnings`, so the previous one must be put back
  // before this test returns. An ASSERT between the two calls could return early and leave it
  // dangling.
  const WarningPresenter previous = SetWarningPresenter(
      [&](const std::u16string&, const std::u16string& text) { warnings.push_back(text); });
  Message* message = nullptr;
  LetterArea& area = OpenAt("a‸", message);
  PlayKeysOnWidgets(&area, "+Ctrl Enter -Ctrl");
  SetWarningPresenter(previous);
  EXPECT_EQ(warnings, std::vector<std::u16string>{WarningText(kWarningNoRecipient)});
  EXPECT_TRUE(host.closed.empty());
  EXPECT_EQ(message->GetFolder(), &account->AccountStore().Drafts());
}

TEST_F(KeyboardLayersTest, CtrlEnterWithAValidRecipientMovesTheLetterToTheOutboxAndCloses) {
  Message* message = nullptr;
  LetterArea& area = OpenAt("Hello‸", message, u"ann@example.org");
  // Ctrl is left held, as Enter already closes the window; from here on only the message and the
  // host are looked at, not `area`.
  PlayKeysOnWidgets(&area, "+Ctrl Enter");
  QApplication::processEvents();
  EXPECT_EQ(host.closed.size(), 1u);
  EXPECT_EQ(message->GetFolder(), &account->AccountStore().Outbox());
  EXPECT_EQ(Notation(BodyOnDisk(*message)), "Hello\n");
}

TEST_F(KeyboardLayersTest, CtrlCInAHeaderFieldCopiesItsTextAndCtrlQClosesTheWindow) {
  Message* message = nullptr;
  LetterArea& area = OpenAt("a‸", message, u"ann@example.org");
  auto* to = area.window()->findChild<QLineEdit*>("HeaderField101");
  ASSERT_NE(to, nullptr);
  to->setFocus();
  // A line edit copies only what is selected, so without this the clipboard would not receive the
  // address.
  to->selectAll();
  PlayKeysOnWidgets(to, "+Ctrl C -Ctrl");
  EXPECT_EQ(QApplication::clipboard()->text(), "ann@example.org");
  // The keys went to the header field, so the letter's text and cursor must be as they were.
  EXPECT_EQ(MarkedNotation(area.Context()), Normalised("a‸"));
  PlayKeysOnWidgets(to, "+Ctrl Q");
  QApplication::processEvents();
  EXPECT_EQ(host.closed.size(), 1u);
}

}  // namespace
}  // namespace vellumite::test
