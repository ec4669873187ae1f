#include <gtest/gtest.h>

#include "tests/e2e/x_session.h"

namespace vellumite::e2e {
namespace {

// The window xdotool reports active, or "" when none is.
std::string ActiveWindow(XSession& x) {
  std::optional<std::string> out = x.Run({"xdotool", "getactivewindow"}, 3000ms);
  if (!out) return {};
  while (!out->empty() && (out->back() == '\n' || out->back() == ' ')) out->pop_back();
  return *out;
}

// Waits until `window` is the active one.
bool BecomesActive(XSession& x, const std::string& window, std::chrono::milliseconds wait = 5000ms) {
  const auto end = std::chrono::steady_clock::now() + wait;
  while (std::chrono::steady_clock::now() < end) {
    if (ActiveWindow(x) == window) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

TEST(SecondStart, RaisesTheRunningWindowFromBehindAndFromTheTaskBar) {
  XSession x;
  ASSERT_TRUE(x.Ready()) << "no free display between :20 and :29";
  ASSERT_TRUE(x.StartWindowManager()) << ReadText(x.Scratch("openbox.log"));
  const pid_t client = x.StartClient("client.log");
  const std::vector<std::string> windows = x.Windows(client, 1);
  ASSERT_EQ(windows.size(), 1u) << ReadText(x.Scratch("client.log"));
  const std::string main = windows[0];
  ASSERT_TRUE(BecomesActive(x, main));
  // The first run's files are written; from here on nothing may change.
  std::this_thread::sleep_for(500ms);
  const auto before = Snapshot(x.Program());

  struct Case {
    const char* name;
    std::vector<std::string> hide;  // how the window is put out of the way
  };
  const Case cases[] = {
      {"minimised", {"xdotool", "windowminimize", "--sync", main}},
      // Another program's window over it, holding the focus.
      {"covered", {"xmessage", "-geometry", "1000x740+0+0", "a window over the client"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pid_t cover = -1;
    if (c.hide[0] == "xmessage") {
      cover = Spawn(c.hide, x.Environment());
      const auto end = std::chrono::steady_clock::now() + 5000ms;
      while (std::chrono::steady_clock::now() < end && (ActiveWindow(x) == main || ActiveWindow(x).empty()))
        std::this_thread::sleep_for(50ms);
    } else {
      ASSERT_TRUE(x.Run(c.hide));
    }
    ASSERT_NE(ActiveWindow(x), main);

    const pid_t second = Spawn({x.Program("Vellumite")}, x.Environment(), x.Scratch("second.log"));
    EXPECT_EQ(WaitExit(second, 10000ms), std::optional<int>(0)) << ReadText(x.Scratch("second.log"));
    EXPECT_TRUE(BecomesActive(x, main)) << "active: " << ActiveWindow(x);
    // Still the one copy, with one main window.
    EXPECT_EQ(x.Windows(client, 1).size(), 1u);
    XSession::Stop(cover);
  }
  EXPECT_EQ(Snapshot(x.Program()), before);
  EXPECT_FALSE(WaitExit(client, 0ms)) << "the first copy ended";
}

TEST(SecondStart, ALockThatCannotBeTakenIsExplainedAndNothingStarts) {
  XSession x;
  ASSERT_TRUE(x.Ready()) << "no free display between :20 and :29";
  // Something that is no lock file stands where the lock belongs.
  std::filesystem::create_directories(x.Scratch("lock/Vellumite-5D3C1B72.lock"));
  const pid_t refused = Spawn({x.Program("Vellumite")}, x.Environment(), x.Scratch("refused.log"));
  // A message box says why; the process waits for it to be closed.
  std::vector<std::string> boxes = x.Windows(refused, 1);
  ASSERT_EQ(boxes.size(), 1u) << ReadText(x.Scratch("refused.log"));
  x.Run({"xdotool", "windowfocus", "--sync", boxes[0]}, 3000ms);
  ASSERT_TRUE(x.Run({"xdotool", "key", "Return"})) << ReadText(x.Scratch("refused.log"));
  EXPECT_EQ(WaitExit(refused, 10000ms), std::optional<int>(1));
  const std::string said = ReadText(x.Scratch("refused.log"));
  EXPECT_NE(said.find("does not start"), std::string::npos) << said;
  EXPECT_NE(said.find("Vellumite-5D3C1B72.lock cannot be opened: Is a directory"), std::string::npos) << said;
  // Nothing was made in the program folder: no settings, no account.
  EXPECT_FALSE(std::filesystem::exists(x.Program("setup.inf")));
  EXPECT_FALSE(std::filesystem::exists(x.Program("main.aci")));
}

}  // namespace
}  // namespace vellumite::e2e
