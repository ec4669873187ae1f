// The store runs full or turns read-only while a letter window is open: the
// error is shown and the client ends with status 1 as every error does, the
// letter on disk as it was last saved. (A small tmpfs is mounted over the
// store where the system allows it; the test is skipped elsewhere.)

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "addressbook/address_book.h"
#include "platform/api/secrets.h"
#include "platform/fake/fake_secrets.h"
#include "shell/settings.h"
#include "store/account.h"
#include "store/account_address_book.h"
#include "store/folder.h"
#include "store/message.h"
#include "tests/e2e/main_account.h"
#include "tests/e2e/stored_drafts.h"
#include "tests/e2e/x_session.h"
#include "tests/support/notation.h"
#include "text/language_file.h"
#include "text/program_directory.h"
#include "text/utf.h"

namespace vellumite::e2e {
namespace {

// A tmpfs of 256 KB over a folder, taken away again at the end.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& dir) : dir_(dir) {
    std::filesystem::create_directories(dir_);
    mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=256k,mode=0700") == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  // Takes every byte that is left.
  void Fill() const {
    std::FILE* file = std::fopen((dir_ + "/filler").c_str(), "wb");
    if (file == nullptr) return;
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), file) == block.size() && std::fflush(file) == 0) {
    }
    std::fclose(file);
  }
  bool MakeReadOnly() const {
    return ::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=256k,mode=0700") == 0;
  }

 private:
  std::string dir_;
  bool mounted_ = false;
};

// The account "main" with its store in `dir`, the drafts shown at start.
void MakeAccount(const std::string& dir) {
  Settings settings;
  settings.selectedFolder = u"drafts";
  MakeMainAccount(dir, settings);
}

struct FailureRow {
  const char* name;
  bool full;  // else read-only
};

class StoreFailureTest : public ::testing::TestWithParam<FailureRow> {};

TEST_P(StoreFailureTest, TheErrorIsShownAndTheClientEndsWithOne) {
  XSession x;
  ASSERT_TRUE(x.Ready());
  SmallDisk disk(x.Program("main"));
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  MakeAccount(x.Program());
  const pid_t client = x.StartClient("client.log");
  const std::vector<std::string> windows = x.Windows(client, 1);
  ASSERT_EQ(windows.size(), 1u) << ReadText(x.Scratch("client.log"));
  const std::string main = windows[0];
  const std::string letter = x.OpenNewLetter(client, main);
  ASSERT_FALSE(letter.empty());
  ASSERT_TRUE(x.Run({"xdotool", "type", "--delay", "15", "Dear Ann"}));
  std::this_thread::sleep_for(300ms);

  if (GetParam().full)
    disk.Fill();
  else
    ASSERT_TRUE(disk.MakeReadOnly()) << std::strerror(errno);
  ASSERT_TRUE(x.Run({"xdotool", "type", "--delay", "15", "!"}));
  // The error's message is a window of its own; OK ends the client.
  std::vector<std::string> shown = x.Windows(client, 3, 5000ms);
  ASSERT_EQ(shown.size(), 3u) << ReadText(x.Scratch("client.log"));
  const auto box = std::find_if(shown.begin(), shown.end(),
                                [&](const std::string& w) { return w != main && w != letter; });
  EXPECT_FALSE(WaitExit(client, 300ms)) << "ended before the message was read";
  x.Run({"xdotool", "windowactivate", "--sync", *box}, 3000ms);
  x.Run({"xdotool", "windowfocus", "--sync", *box}, 3000ms);
  x.Run({"xdotool", "key", "Return"});
  EXPECT_EQ(WaitExit(client, 10000ms), std::optional<int>(1)) << ReadText(x.Scratch("client.log"));

  const std::vector<std::u16string> drafts = DraftBodies(x.Program());
  ASSERT_EQ(drafts.size(), 1u);
  EXPECT_EQ(Notation(drafts[0]), "Dear Ann\n");
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreFailureTest,
                         ::testing::Values(FailureRow{"Full", true}, FailureRow{"ReadOnly", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellumite::e2e
