// LaTeX from another program pasted into a letter window: put on the X
// clipboard with xclip as application/x-latex and as plain text, pasted with
// Ctrl+V it arrives as structures, with Ctrl+Shift+V as the text itself, and
// so from Paste clicked on the command panel, Shift held or not. A
// picture of the window for a person to look at: build/tests/e2e/tex_paste.png.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/stored_drafts.h"
#include "tests/e2e/x_session.h"
#include "tests/support/notation.h"

namespace vellumite::e2e {
namespace {

void Keys(XSession& x, std::vector<std::string> args) {
  args.insert(args.begin(), {"xdotool"});
  ASSERT_TRUE(x.Run(args)) << args[1];
  std::this_thread::sleep_for(300ms);
}

// Puts `text` on the clipboard under `type`, served by xclip in the
// background.
void Offer(XSession& x, const std::string& type, const std::string& text) {
  const std::string file = x.Scratch("clip.txt");
  std::ofstream(file, std::ios::binary) << text;
  ASSERT_TRUE(x.Run({"xclip", "-selection", "clipboard", "-t", type, "-i", file})) << type;
  std::this_thread::sleep_for(200ms);
}

TEST(TeXPasteE2e, LaTeXFromTheClipboardBecomesStructures) {
  XSession x(60, 68);
  ASSERT_TRUE(x.Ready()) << "no free display between :60 and :68";
  const pid_t client = x.StartClient("client.log");
  const std::vector<std::string> windows = x.Windows(client, 1);
  ASSERT_FALSE(windows.empty()) << ReadText(x.Scratch("client.log"));
  ASSERT_FALSE(x.OpenNewLetter(client, windows[0]).empty());

  Offer(x, "application/x-latex", "\\frac{a+1}{\\sqrt{b}}");
  Keys(x, {"key", "ctrl+v", "key", "Return"});
  Offer(x, "UTF8_STRING", "so $\\sum_{k=1}^n k^2$ holds");
  Keys(x, {"key", "ctrl+v", "key", "Return"});
  Keys(x, {"key", "ctrl+shift+v", "key", "Return"});
  // Paste clicked on the command panel that Ctrl holds open: with Shift
  // the text, without it the structures.
  auto clickPaste = [&x](bool shift) {
    Keys(x, {"keydown", "ctrl"});
    // The panel shows once the client has seen Ctrl go down.
    std::optional<std::string> panel;
    for (int i = 0; i < 50 && !panel; ++i) {
      panel = x.Run({"xdotool", "search", "--onlyvisible", "--name", "VellumiteMenu"});
      if (!panel) std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(panel.has_value()) << "no command panel";
    const std::string id = panel->substr(0, panel->find('\n'));
    if (shift) Keys(x, {"keydown", "shift"});
    Keys(x, {"mousemove", "--window", id, "20", "201", "click", "1"});
    if (shift) Keys(x, {"keyup", "shift"});
  };
  clickPaste(true);
  Keys(x, {"keyup", "ctrl", "key", "Return"});
  clickPaste(false);
  x.Run({"import", "-window", "root", std::string(VELLUMITE_E2E_OUTPUT) + "/tex_paste.png"});
  Keys(x, {"keyup", "ctrl"});

  ::kill(client, SIGTERM);
  EXPECT_EQ(WaitExit(client, 10000ms), std::optional<int>(0)) << ReadText(x.Scratch("client.log"));
  const std::vector<std::u16string> drafts = DraftBodies(x.Program());
  ASSERT_FALSE(drafts.empty());
  EXPECT_EQ(Notation(drafts.back()),
            "$(F(a+1|R(?|b)))\nso $({60177}S(n|k=1)k^(2)) holds\nso $\\\\sum_\\{k=1}^n k^2$ holds\n"
            "so $\\\\sum_\\{k=1}^n k^2$ holds\nso $({60177}S(n|k=1)k^(2)) holds\n");
}

}  // namespace
}  // namespace vellumite::e2e
