// The real client meeting what a crash, a damaged disk or a hostile hand left
// beside it: settings asking for windows of any size, a settings file cut
// inside the account's name, and an error file that is a FIFO or endless.
// Nothing hangs, nothing takes the machine's memory, and the user is told.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "addressbook/address_book.h"
#include "platform/api/secrets.h"
#include "platform/fake/fake_secrets.h"
#include "shell/settings.h"
#include "store/account.h"
#include "store/account_address_book.h"
#include "tests/e2e/main_account.h"
#include "tests/e2e/x_session.h"
#include "tests/support/fifo_watch.h"
#include "text/language_file.h"
#include "text/program_directory.h"
#include "text/utf.h"

namespace vellumite::e2e {
namespace {

// The account "main" made in the program directory, and `settings` written
// as its setup.inf.
void MakeAccount(XSession& x, const Settings& settings) {
  EXPECT_TRUE(MakeMainAccount(x.Program(), settings));
}

// Removes what the client made in the program directory: the next start is a
// first run again.
void RemoveClientFiles(XSession& x) {
  for (const auto& entry : std::filesystem::directory_iterator(x.Program())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("setup.inf") || name.starts_with("main")) std::filesystem::remove_all(entry.path());
  }
}

struct Geometry {
  int width = 0, height = 0;
};

// The size of a window as the X server has it.
Geometry WindowSize(XSession& x, const std::string& window) {
  Geometry size;
  if (std::optional<std::string> out = x.Run({"xdotool", "getwindowgeometry", window})) {
    const size_t at = out->find("Geometry: ");
    if (at != std::string::npos) std::sscanf(out->c_str() + at, "Geometry: %dx%d", &size.width, &size.height);
  }
  return size;
}

// Sizes the settings file may ask for; the screen of the session is
// 1024 x 768, and whatever is asked the window stays on it and can be seen.
TEST(DamagedFiles, WindowsOfAnySizeAskedForFitTheScreen) {
  XSession x;
  ASSERT_TRUE(x.Ready());
  const std::pair<int, int> asked[] = {{65535, 65535}, {20000, 20000}, {0, 0}, {0, 460}};
  for (const auto& [width, height] : asked) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    RemoveClientFiles(x);
    Settings settings;
    settings.width = width;
    settings.height = height;
    MakeAccount(x, settings);
    const pid_t client = x.StartClient("client.log");
    const std::vector<std::string> windows = x.Windows(client, 1);
    ASSERT_EQ(windows.size(), 1u) << ReadText(x.Scratch("client.log"));
    const Geometry size = WindowSize(x, windows[0]);
    EXPECT_GE(size.width, kMinimumWindowWidth - 20);
    EXPECT_GE(size.height, kMinimumWindowHeight - 60);
    EXPECT_LE(size.width, 1024);
    EXPECT_LE(size.height, 768);
    ::kill(client, SIGTERM);
    EXPECT_EQ(WaitExit(client, 10000ms), std::optional<int>(0)) << ReadText(x.Scratch("client.log"));
    // What is written back is a size that can be seen.
    Settings read;
    LoadSettingsFile(x.Program("setup.inf"), read);
    EXPECT_GE(read.width, kMinimumWindowWidth - 20);
    EXPECT_LE(read.width, 1024 + 20);
    EXPECT_GE(read.height, kMinimumWindowHeight - 60);
  }
}

// A settings file cut inside the account's name: it is kept aside, the user
// is told, and the client runs on the first run's settings with the account
// "main" (never "ma").
TEST(DamagedFiles, ASettingsFileCutInsideTheAccountNameIsKeptAsideAndSaid) {
  XSession x;
  ASSERT_TRUE(x.Ready());
  MakeAccount(x, Settings{});
  const std::string whole = ReadText(x.Program("setup.inf"));
  test::WriteBytes(x.Program("setup.inf"), whole.substr(0, whole.size() - 6));
  const pid_t client = x.StartClient("client.log");
  // The main window and the message about the settings.
  const std::vector<std::string> windows = x.Windows(client, 2);
  ASSERT_EQ(windows.size(), 2u) << ReadText(x.Scratch("client.log"));
  EXPECT_EQ(ReadText(x.Program("setup.inf.damaged")), whole.substr(0, whole.size() - 6));
  EXPECT_EQ(std::filesystem::file_size(x.Program("setup.inf")), 86u);
  EXPECT_FALSE(std::filesystem::exists(x.Program("ma.aci")));
  ::kill(client, SIGTERM);
  EXPECT_TRUE(WaitExit(client, 10000ms)) << ReadText(x.Scratch("client.log"));
}

// errors.lng replaced by a FIFO no one writes to, or by a link to /dev/zero,
// and an error to report (a damaged index of the folder to show): the error
// is shown at once, naming its code and file and saying why it has no text,
// and after OK the client ends with 1.
TEST(DamagedFiles, AnErrorFileThatIsNotAFileStillLetsTheErrorBeShown) {
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "a FIFO" : "a link to /dev/zero");
    XSession x;
    ASSERT_TRUE(x.Ready());
    Settings settings;
    settings.selectedFolder = u"inbox";
    MakeAccount(x, settings);
    test::WriteBytes(x.Program("main/inbox.fpf"), "not an index");
    std::filesystem::remove(x.Program("errors.lng"));
    std::unique_ptr<FifoWatch> watch;
    if (fifo) {
      watch = std::make_unique<FifoWatch>(x.Program("errors.lng"));
      ASSERT_TRUE(watch->Made());
    } else {
      std::filesystem::create_symlink("/dev/zero", x.Program("errors.lng"));
    }
    const pid_t client = x.StartClient("client.log");
    const std::vector<std::string> windows = x.Windows(client, 1);
    ASSERT_EQ(windows.size(), 1u) << ReadText(x.Scratch("client.log"));
    x.Run({"xdotool", "windowfocus", "--sync", windows[0]}, 3000ms);
    x.Run({"xdotool", "key", "Return"});
    EXPECT_EQ(WaitExit(client, 10000ms), std::optional<int>(1)) << ReadText(x.Scratch("client.log"));
    if (watch) {
      EXPECT_FALSE(watch->ReaderWaited()) << "the client waited on the FIFO";
    }
  }
}

// The real client killed at random moments of its first run, a dozen times
// (the start-up's own test kills its steps 200 times): every next start
// shows the main window alone, with nothing to report, and ends with 0.
TEST(DamagedFiles, TheClientKilledDuringItsFirstRunStartsNextTime) {
  XSession x;
  ASSERT_TRUE(x.Ready());
  // How long a first run takes to write its last file.
  auto start = std::chrono::steady_clock::now();
  pid_t client = x.StartClient("timed.log");
  while (!std::filesystem::exists(x.Program("setup.inf")) && std::chrono::steady_clock::now() - start < 10s)
    std::this_thread::sleep_for(1ms);
  const auto span =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  XSession::Stop(client);
  std::mt19937 random(20270104);
  for (int kill = 0; kill < 12; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    for (const auto& entry : std::filesystem::directory_iterator(x.Program())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("setup.inf") || name.starts_with("main"))
        std::filesystem::remove_all(entry.path());
    }
    client = x.StartClient("killed.log");
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (span.count() * 6 / 5 + 1)));
    ::kill(client, SIGKILL);
    WaitExit(client, 5000ms);

    client = x.StartClient("next.log");
    const std::vector<std::string> windows = x.Windows(client, 1);
    ASSERT_EQ(windows.size(), 1u) << ReadText(x.Scratch("next.log"));
    EXPECT_EQ(x.Run({"xdotool", "getwindowname", windows[0]}), std::optional<std::string>(" Vellumite\n"));
    ::kill(client, SIGTERM);
    EXPECT_EQ(WaitExit(client, 10000ms), std::optional<int>(0)) << ReadText(x.Scratch("next.log"));
    Settings read;
    LoadSettingsFile(x.Program("setup.inf"), read);
    EXPECT_EQ(read.accountName, u"main");
    EXPECT_TRUE(std::filesystem::exists(x.Program("main.aci")));
  }
}

// The account file's incoming password is only the protected prefix: the
// client starts, says once that the password was lost (and asks nothing of
// the library about it), and the next start has nothing to say.
TEST(DamagedFiles, APasswordFieldThatIsOnlyThePrefixIsSaidOnce) {
  XSession x;
  ASSERT_TRUE(x.Ready());
  MakeAccount(x, Settings{});
  {
    FakeSecrets secrets;
    SetSecrets(&secrets);
    auto account = Account::OpenAccount(u"main", x.Program());
    account->SetIncomingPassword(u"x");
    ASSERT_TRUE(account->SaveAccount());
    SetSecrets(nullptr);
  }
  std::string file = ReadText(x.Program("main.aci"));
  const std::string form = std::string("f\0a\0k\0e\0:\0x\0", 12);
  ASSERT_NE(file.find(form), std::string::npos);
  file.erase(file.find(form), form.size());
  test::WriteBytes(x.Program("main.aci"), file);

  for (const size_t expected : {2u, 1u}) {
    const pid_t client = x.StartClient("client.log");
    std::vector<std::string> windows = x.Windows(client, expected);
    if (expected == 1) {
      std::this_thread::sleep_for(500ms);  // a message would be up by now
      windows = x.Windows(client, 1);
    }
    EXPECT_EQ(windows.size(), expected) << ReadText(x.Scratch("client.log"));
    ::kill(client, SIGTERM);
    EXPECT_TRUE(WaitExit(client, 10000ms)) << ReadText(x.Scratch("client.log"));
  }
  EXPECT_EQ(ReadText(x.Program("main.aci")).find(std::string("\x01\0p\0w\0", 6)), std::string::npos);
}

}  // namespace
}  // namespace vellumite::e2e
