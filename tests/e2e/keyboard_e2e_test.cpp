// The keyboard's layers from real X key events: the Greek, symbol and Caps
// Lock layers typed with xdotool into a letter window, with a Latin and with
// a Russian layout (the keys count by their place), the Caps Lock lock as it
// was afterwards, and a picture of each panel while its modifier is held
// (build/tests/e2e/panel_*.png, for a person to look at).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/api/secrets.h"
#include "platform/fake/fake_secrets.h"
#include "store/account.h"
#include "store/folder.h"
#include "store/message.h"
#include "tests/e2e/keyboard_layouts.h"
#include "tests/e2e/stored_drafts.h"
#include "tests/e2e/x_session.h"
#include "tests/support/notation.h"
#include "text/language_file.h"
#include "text/program_directory.h"

namespace vellumite::e2e {
namespace {

class KeyboardE2e : public ::testing::TestWithParam<Layout> {};

bool CapsLocked(XSession& x) {
  const std::optional<std::string> out = x.Run({"xset", "q"});
  if (!out) return false;
  const size_t at = out->find("Caps Lock:");
  return at != std::string::npos && out->substr(at, 20).find("on") != std::string::npos;
}

// Runs xdotool with the arguments and gives the client a moment for them.
void Keys(XSession& x, std::vector<std::string> args) {
  args.insert(args.begin(), {"xdotool"});
  ASSERT_TRUE(x.Run(args)) << args[1];
  std::this_thread::sleep_for(150ms);
}

// Typing and Backspace act on a selection made with Shift; while Ctrl is held
// every Z undoes once more, and Ctrl + Shift + = (the zoom) types nothing.
TEST_P(KeyboardE2e, SelectionsAndHeldCtrl) {
  const Layout& layout = GetParam();
  XSession x(40, 48);
  ASSERT_TRUE(x.Ready()) << "no free display between :40 and :48";
  ASSERT_TRUE(x.Run({"setxkbmap", "-display", x.Display(), layout.name})) << "setxkbmap " << layout.name;
  const pid_t client = x.StartClient("client.log");
  const std::vector<std::string> windows = x.Windows(client, 1);
  ASSERT_FALSE(windows.empty()) << ReadText(x.Scratch("client.log"));
  ASSERT_FALSE(x.OpenNewLetter(client, windows[0]).empty());
  const auto key = [&](char c) { return layout.Key(c); };
  Keys(x, {"key", key('a'), "key", key('g'), "key", key('s'), "key", key('o')});
  // "so" selected and replaced by "i"; then "i" selected and taken by Backspace.
  Keys(x, {"key", "shift+Left", "key", "shift+Left", "key", key('i')});
  Keys(x, {"key", "shift+Left", "key", "BackSpace"});
  Keys(x, {"key", key('r'), "key", key('m'), "key", key('o')});
  Keys(x, {"keydown", "ctrl", "key", "z", "key", "z", "key", "z", "key", "shift+equal", "keyup", "ctrl"});
  ::kill(client, SIGTERM);
  EXPECT_EQ(WaitExit(client, 10000ms), std::optional<int>(0)) << ReadText(x.Scratch("client.log"));
  const std::vector<std::u16string> drafts = DraftBodies(x.Program());
  ASSERT_FALSE(drafts.empty());
  const std::string expected = std::string(layout.name) == "us" ? "ag\n" : "\u0444\u043f\n";
  EXPECT_EQ(Notation(drafts.back()), expected);
}

TEST_P(KeyboardE2e, LayersTypeTheirCodesAndCapsLockStaysAsItWas) {
  const Layout& layout = GetParam();
  XSession x(40, 48);  // :49 is the X11 keyboard test's
  ASSERT_TRUE(x.Ready()) << "no free display between :40 and :48";
  ASSERT_TRUE(x.Run({"setxkbmap", "-display", x.Display(), layout.name})) << "setxkbmap " << layout.name;
  const pid_t client = x.StartClient("client.log");
  const std::vector<std::string> windows = x.Windows(client, 1);
  ASSERT_EQ(windows.size(), 1u) << ReadText(x.Scratch("client.log"));
  const std::string main = windows[0];
  const std::string letter = x.OpenNewLetter(client, main);
  ASSERT_FALSE(letter.empty());
  const bool capsBefore = CapsLocked(x);
  const auto keys = [&](std::vector<std::string> args) { Keys(x, std::move(args)); };
  const bool pictures = std::string(layout.name) == "us";
  const auto picture = [&](const char* name) {
    if (!pictures) return;
    std::this_thread::sleep_for(300ms);
    x.Run({"import", "-window", "root", std::string(VELLUMITE_E2E_OUTPUT) + "/panel_" + name + ".png"});
  };
  std::filesystem::create_directories(VELLUMITE_E2E_OUTPUT);

  // Greek: Alt + G, A gives Alpha; Alt + G alone nothing.
  keys({"keydown", "alt"});
  picture("130_greek");
  keys({"key", layout.Key('g'), "key", layout.Key('a')});
  keys({"keyup", "alt"});
  keys({"keydown", "alt", "key", layout.Key('g'), "keyup", "alt"});
  // Symbols: Ctrl + Alt with O, I, I; with comma, minus; numeric-pad
  // multiply.
  keys({"keydown", "ctrl"});
  picture("109_commands");
  keys({"keydown", "alt"});
  picture("107_symbols");
  keys({"key", layout.Key('o'), "key", layout.Key('i'), "key", layout.Key('i')});
  keys({"keyup", "ctrl", "keyup", "alt"});
  keys({"keydown", "ctrl", "keydown", "alt", "key", layout.Key(','), "key", "minus", "keyup", "alt", "keyup",
        "ctrl"});
  keys({"keydown", "ctrl", "keydown", "alt", "key", "KP_Multiply", "keyup", "ctrl", "keyup", "alt"});
  // A matrix from its mnemonic, then Caps Lock + R adds a column.
  keys({"keydown", "ctrl", "keydown", "alt", "key", layout.Key('m'), "keyup", "ctrl", "keyup", "alt"});
  keys({"keydown", "Caps_Lock"});
  picture("111_matrix");
  keys({"key", layout.Key('r')});
  keys({"keyup", "Caps_Lock"});
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(CapsLocked(x), capsBefore) << "Caps Lock as before";
  // Typing afterwards is not upper-cased by a lock left on.
  keys({"key", layout.Key('s')});

  ::kill(client, SIGTERM);
  EXPECT_EQ(WaitExit(client, 10000ms), std::optional<int>(0)) << ReadText(x.Scratch("client.log"));
  const std::vector<std::u16string> drafts = DraftBodies(x.Program());
  ASSERT_FALSE(drafts.empty());
  const std::u16string body = drafts.back();
  const std::string notation = Notation(body);
  EXPECT_EQ(body.find(u'\u0391'), 0u) << notation;
  EXPECT_EQ(std::count(body.begin(), body.end(), u'\u0391'), 1) << "G alone gives nothing: " << notation;
  for (const char16_t code : {char16_t{60175}, char16_t{60113}, char16_t{60142}})
    EXPECT_NE(body.find(code), std::u16string::npos) << int{code} << " in " << notation;
  // The new column is the caret's: the letter typed afterwards is in it, in
  // small letters (no Caps Lock left on).
  const std::string small = std::string(layout.name) == "us" ? "s" : "\u044b";
  EXPECT_NE(notation.find("M[()](?," + small + ",?;?,?,?)"), std::string::npos) << notation;
}

INSTANTIATE_TEST_SUITE_P(Layouts, KeyboardE2e, ::testing::Values(kLatin, kRussian), [](const auto& info) {
  return std::string(info.param.name == std::string("us") ? "Latin" : "Russian");
});

}  // namespace
}  // namespace vellumite::e2e
