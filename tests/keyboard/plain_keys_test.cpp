// The letter area without a layer: the plain keys, their Shift forms, typed
// characters and Esc.

#include <gtest/gtest.h>

#include "tests/document_edit/script.h"
#include "tests/keyboard/key_script.h"
#include "tests/support/key_scripts.h"

namespace vellumite::test {
namespace {

using KeyCase = KeyScript;

class PlainKeyTest : public ::testing::TestWithParam<KeyCase> {};

// Plays a row from a reset keyboard, so the rows do not depend on their order.
TEST_P(PlainKeyTest, GivesTheLetter) {
  const KeyCase& c = GetParam();
  FakeHost host(c.start);
  PlayKeys(host, c.keys);
  EXPECT_EQ(Marked(host), Normalised(c.expected)) << c.keys;
  EXPECT_EQ(BrokenRule(*host.ctx), "");
}

// Rows no keyboard can send as Qt key events.
const KeyCase kFakeOnlyKeys[] = {
    {"ControlCharactersTypeNothing", "a‸", "\"\x01\x1f\"", "a‸"},
};
INSTANTIATE_TEST_SUITE_P(FakeOnly, PlainKeyTest, ::testing::ValuesIn(kFakeOnlyKeys),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Keyboard, PlainKeyTest, ::testing::ValuesIn(kPlainKeyScripts),
                         [](const auto& info) { return info.param.name; });

TEST(PlainKeys, TypingPaintsAndEveryKeyIsOneUndoableAction) {
  FakeHost host("‸");
  PlayKeys(host, "\"ab\" Enter \"c\"");
  EXPECT_EQ(Marked(host), Normalised("ab\nc‸"));
  // The four actions are a, b, Enter and c. Two undos take back the c and the line break but leave
  // "ab", and they add no "Paint" to the log, since they work on the context and not through the
  // keyboard.
  Undo(*host.ctx);
  Undo(*host.ctx);
  EXPECT_EQ(Marked(host), Normalised("ab‸"));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"Paint", "Paint", "Paint", "Paint"}));
}

// Puts the caret on the first cell holding the code.
void CaretOn(FakeHost& host, CellCode code) {
  // Looks at the first line only, and a miss ends this helper but not the test that called it.
  const Line& line = host.ctx->Doc().lines[0];
  for (uint32_t i = 0; i < line.Count(); ++i) {
    if (line.cells[i].code == code) {
      host.ctx->cursorColumn = static_cast<int32_t>(i);
      return;
    }
  }
  FAIL() << "no cell " << code;
}

TEST(PlainKeys, DeleteAndBackspaceOnAFrameDelimiterDoNothing) {
  FakeHost host("$(xB[()](a))‸");
  CaretOn(host, DelimRightParen);
  // Taken after the caret has moved, because the marked letter includes the caret. The typed y has
  // to be refused as well as the two deleting keys.
  const std::string before = Marked(host);
  PlayKeys(host, "Del Bksp \"y\"");
  EXPECT_EQ(Marked(host), before);
}

TEST(PlainKeys, TabCyclesTheFocusOnItsRelease) {
  FakeHost host("‸");
  Keyboard& keyboard = Keyboard::Shared();
  keyboard.Reset(nullptr);
  // Calling Key directly allows a look between the press, which must do nothing yet, and the
  // release.
  keyboard.Key(host, vk::Tab, true, false);
  EXPECT_TRUE(host.calls.empty());
  keyboard.Key(host, vk::Tab, false, false);
  EXPECT_EQ(host.calls, std::vector<std::string>{"CycleFocus"});
}

TEST(PlainKeys, PageDownScrollsByTheViewLessTwentyTwo) {
  FakeHost host("‸a");
  host.ctx->viewHeight = 200;
  PlayKeys(host, "PgDn");
  // 200 - 22 = 178. The scroll position lives in the host, so it carries over to the next PlayKeys
  // although the keyboard is reset.
  EXPECT_EQ(host.scroll, 178);
  host.caretY = 300;
  PlayKeys(host, "PgUp");
  EXPECT_EQ(host.scroll, 0);  // 178 - 200 + 16, clamped by the window
  host.scroll = 400;
  PlayKeys(host, "PgUp");
  EXPECT_EQ(host.scroll, 216);  // 400 - 200 + 16, below caret y - 16
  host.scroll = 400;
  host.caretY = 100;
  // 400 - 200 + 16 would give 216, but the caret at 100 limits the result to 100 - 16 = 84.
  PlayKeys(host, "PgUp");
  EXPECT_EQ(host.scroll, 84);  // not more than caret y - 16
}

TEST(PlainKeys, UnknownKeysGoToTheDefaultHandling) {
  FakeHost host("‸");
  Keyboard& keyboard = Keyboard::Shared();
  keyboard.Reset(nullptr);
  EXPECT_EQ(keyboard.Key(host, vk::F1, true, false).outcome, KeyOutcome::Default);
  // With no layer a letter key is left to the default handling, which types the character; the
  // release is passed on in the same way.
  EXPECT_EQ(keyboard.Key(host, 'Q', true, false).outcome, KeyOutcome::Default);
  EXPECT_EQ(keyboard.Key(host, 'Q', false, false).outcome, KeyOutcome::Default);
}

TEST(PlainKeys, EscClosesTheShownPanelAndRestsEveryLayer) {
  FakeHost host("a‸");
  // Esc comes while both modifiers are down and an O is waiting in the sequence, so it has to drop
  // the O as well as close the panel and end the grab.
  PlayKeys(host, "+Ctrl +Alt O Esc");
  EXPECT_EQ(host.panel, 0);
  EXPECT_FALSE(host.grabbed);
  EXPECT_EQ(Keyboard::Shared().ShownLayer(), 0);
  EXPECT_EQ(Keyboard::Shared().AreaLayer(), 0);
  EXPECT_TRUE(Keyboard::Shared().Sequence().empty());
  // Releasing the modifiers afterwards types nothing and the next
  // characters are plain again.
  MoreKeys(host, "-Ctrl -Alt \"b\"");
  EXPECT_EQ(Marked(host), Normalised("ab‸"));
}

}  // namespace
}  // namespace vellumite::test
