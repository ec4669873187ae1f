// The main window's place and size under a window manager: kept unchanged
// over starts (the inner size and the frame's place, as setup.inf holds
// them), a resize that moves nothing, and a place off every screen brought
// back onto one.

#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "shell/settings.h"
#include "tests/e2e/x_session.h"

namespace vellumite::e2e {
namespace {

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Geometry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
  return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

// The client area as the X server has it: its place on the root window and
// its size.
Geometry WindowGeometry(XSession& x, const std::string& window) {
  Geometry g;
  const std::optional<std::string> out = x.Run({"xdotool", "getwindowgeometry", "--shell", window}, 3000ms);
  if (!out) return g;
  std::istringstream lines(*out);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") g.x = value;
    if (key == "Y") g.y = value;
    if (key == "WIDTH") g.width = value;
    if (key == "HEIGHT") g.height = value;
  }
  return g;
}

// The four window values of setup.inf (units 4 to 7).
std::array<int, 4> SavedWindow(XSession& x) {
  const std::u16string units = test::ReadUnits(x.Program("setup.inf"));
  std::array<int, 4> values{};
  for (size_t i = 0; i < 4 && 4 + i < units.size(); ++i) values[i] = units[4 + i];
  return values;
}

// Waits until the window's geometry has stood still for a moment.
Geometry SettledGeometry(XSession& x, const std::string& window) {
  Geometry last = WindowGeometry(x, window);
  for (int i = 0; i < 40; ++i) {
    std::this_thread::sleep_for(150ms);
    const Geometry now = WindowGeometry(x, window);
    if (now == last) return now;
    last = now;
  }
  return last;
}

class GeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.Ready()) << "no free display between :20 and :29";
    ASSERT_TRUE(x.StartWindowManager()) << ReadText(x.Scratch("openbox.log"));
  }
  // Starts the client and answers its main window's settled geometry.
  Geometry Start() {
    client = x.StartClient("client.log");
    const std::vector<std::string> windows = x.Windows(client, 1);
    EXPECT_EQ(windows.size(), 1u) << ReadText(x.Scratch("client.log"));
    if (windows.empty()) return {};
    main = windows[0];
    return SettledGeometry(x, main);
  }
  void End() {
    ::kill(client, SIGTERM);
    EXPECT_EQ(WaitExit(client, 10000ms), std::optional<int>(0)) << ReadText(x.Scratch("client.log"));
    // The file keeps its layout: the fixed 34 units, then the five texts
    // each ended by 0.
    Settings read;
    LoadSettingsFile(x.Program("setup.inf"), read);
    const size_t texts = read.firstVisibleFolder.size() + read.selectedFolder.size() +
                         read.topMessage.size() + read.selectedMessage.size() + read.accountName.size();
    EXPECT_EQ(std::filesystem::file_size(x.Program("setup.inf")), 2 * (39 + texts));
  }

  XSession x;
  pid_t client = -1;
  std::string main;
};

TEST_F(GeometryTest, UnchangedOverThreeStartsAndAResizeMovesNothing) {
  const Geometry first = Start();
  End();
  const std::array<int, 4> saved = SavedWindow(x);
  // The inner size is what is kept.
  EXPECT_EQ(saved[2], first.width);
  EXPECT_EQ(saved[3], first.height);
  for (int run = 2; run <= 3; ++run) {
    SCOPED_TRACE("start " + std::to_string(run));
    EXPECT_EQ(Start(), first);
    End();
    EXPECT_EQ(SavedWindow(x), saved);
  }

  // The bottom right corner dragged: the window grows, its place stays.
  Start();
  ASSERT_TRUE(x.Run({"xdotool", "windowsize", "--sync", main, "720", "520"}));
  const Geometry resized = SettledGeometry(x, main);
  EXPECT_EQ(resized.width, 720);
  EXPECT_EQ(resized.height, 520);
  EXPECT_EQ(resized.x, first.x);
  EXPECT_EQ(resized.y, first.y);
  std::this_thread::sleep_for(300ms);
  const std::array<int, 4> afterResize = SavedWindow(x);
  EXPECT_EQ(afterResize[0], saved[0]);
  EXPECT_EQ(afterResize[1], saved[1]);
  EXPECT_EQ(afterResize[2], 720);
  EXPECT_EQ(afterResize[3], 520);
  End();
  EXPECT_EQ(Start(), resized);
  End();
}

TEST_F(GeometryTest, APlaceOffEveryScreenComesBackOntoOne) {
  // A first run makes the files; then the window is said to stand far off.
  Start();
  End();
  Settings settings;
  LoadSettingsFile(x.Program("setup.inf"), settings);
  settings.left = 3000;
  settings.top = 2500;
  ASSERT_TRUE(SaveSettingsFile(settings));
  const Geometry shown = Start();
  EXPECT_GE(shown.x, 0);
  EXPECT_GE(shown.y, 0);
  EXPECT_LT(shown.x + 50, 1024);
  EXPECT_LT(shown.y + 20, 768);
  End();
}

}  // namespace
}  // namespace vellumite::e2e
