// A conversion killed while it writes its picture leaves a hidden temporary
// file beside the target; the next conversion into that folder removes it.

#include <signal.h>

#include <chrono>
#include <thread>

#include "tests/convert/convert_run.h"

namespace vellumite {
namespace {

namespace fs = std::filesystem;

bool HasTemporary(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().starts_with(".vellumite-")) return true;
  return false;
}

TEST_F(ConvertRun, TheNextRunRemovesTheTemporaryOfAKilledOne) {
  std::string text;
  while (text.size() < 900'000) text += "a line of the long letter, painted for a long while\n";
  WriteBytes("long.txt", text);
  WriteBytes("out.png", "the old picture");
  const pid_t pid = Start({Path("long.txt"), Path("out.png")});
  ASSERT_GT(pid, 0);
  // Killed as soon as its picture is being written.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!HasTemporary(dir) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ::kill(pid, SIGKILL);
  EXPECT_EQ(Wait(pid), -1);
  ASSERT_EQ(signal, SIGKILL);
  ASSERT_TRUE(HasTemporary(dir)) << "the conversion ended before it was killed";
  EXPECT_EQ(ReadText(Path("out.png")), "the old picture");

  WriteBytes("short.txt", "x\n");
  ASSERT_EQ(Run({Path("short.txt"), Path("out.png")}), 0) << error;
  EXPECT_EQ(Names(), (std::vector<std::string>{"long.txt", "out.png", "short.txt"}));
}

}  // namespace
}  // namespace vellumite
