// The first run of the client, the start-up's steps before any window, in a
// child process killed with SIGKILL at random moments: before it has written
// anything, inside the store's creation, between the account and the
// settings, inside the settings' write. After every kill the next start must
// work and leave the whole first-run state, with no message to the user: a
// first run cut short is simply done again.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "addressbook/address_book.h"
#include "platform/api/secrets.h"
#include "platform/fake/fake_secrets.h"
#include "shell/application.h"
#include "shell/settings.h"
#include "store/account.h"
#include "store/account_address_book.h"
#include "store/stored_file.h"
#include "tests/store/store_test_support.h"
#include "text/language_file.h"
#include "text/program_directory.h"
#include "text/utf.h"

namespace vellumite {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 200;

class FirstRunCrash : public ::testing::Test {
 protected:
  FirstRunCrash() {
    for (const char* name : {"vellumite.lng", "errors.lng", "warnings.lng"})
      fs::copy_file(std::string(VELLUMITE_RUNTIME_DIR) + name, program.File(name));
    SetProgramDirectory(program.Dir());
    UnloadLanguageFileForTesting();
    SetSecrets(&secrets);
    SetAddressBookCreator([](std::u16string_view name, const std::string& directory) {
      AddressBook book(directory);
      book.Create(Utf16ToUtf8(name));
    });
  }
  ~FirstRunCrash() override {
    SetAddressBookCreator({});
    SetSecrets(nullptr);
    UnloadLanguageFileForTesting();
    SetProgramDirectory("");
  }

  // A start in a child, killed after `delay` (never, when none is given);
  // answers whether it ran to its end.
  static bool StartInChild(const std::string& data, std::optional<std::chrono::microseconds> delay) {
    const pid_t child = ::fork();
    if (child == 0) {
      int status = 0;
      try {
        Application app;
        const ApplicationScope scope(app);
        LoadApplication(app, data);
      } catch (...) {
        status = 1;
      }
      ::_exit(status);
    }
    if (delay) {
      std::this_thread::sleep_for(*delay);
      ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // How far a first run got: the files a kill left behind.
  static std::string Stage(const std::string& data) {
    if (fs::exists(data + "setup.inf")) return "settings written";
    if (fs::exists(data + "setup.inft")) return "inside the settings' write";
    if (fs::exists(data + "main.aci")) return "account written";
    if (fs::exists(data + "main")) return "inside the store and address book";
    return "nothing written";
  }

  test::TempDirectory program;
  FakeSecrets secrets;
};

TEST_F(FirstRunCrash, EveryNextStartWorksAfterAKillAtAnyMoment) {
  // How long a whole first run takes here: the kills spread over it.
  const std::string timed = program.Dir() + "timed/";
  fs::create_directory(timed);
  const auto start = Clock::now();
  ASSERT_TRUE(StartInChild(timed, std::nullopt));
  auto span = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  const auto measured = span;

  std::mt19937 random(20270104);
  std::map<std::string, int> stages;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const std::string data = program.Dir() + "run" + std::to_string(kill) + "/";
    fs::create_directory(data);
    // Now and then a first run that is cut short again while it repeats.
    const int cuts = random() % 4 == 0 ? 2 : 1;
    for (int cut = 0; cut < cuts; ++cut) {
      const auto delay = std::chrono::microseconds(random() % (span.count() * 5 / 4 + 1));
      const bool finished = StartInChild(data, delay);
      const std::string stage = finished ? "settings written" : Stage(data);
      ++stages[stage];
      // The time a first run takes varies with the machine's load: the span
      // follows it, so that the kills keep landing inside the run.
      if (stage == "settings written") span = span * 4 / 5;
      if (stage == "nothing written") span = span * 5 / 4;
      span = std::clamp(span, std::chrono::microseconds(500), measured * 4);
      if (finished) break;
    }

    // The next start works, says nothing and leaves the whole first run.
    {
      Application app;
      const ApplicationScope scope(app);
      ASSERT_NO_THROW(LoadApplication(app, data));
      EXPECT_TRUE(app.notices.empty());
      ASSERT_NE(app.currentAccount, nullptr);
      EXPECT_EQ(app.currentAccount->AccountStore().FolderCount(), 5u);
      EXPECT_EQ(app.settings.accountName, u"main");
    }
    EXPECT_EQ(test::ReadUnits(data + "setup.inf"), DefaultSettingsUnits());
    EXPECT_TRUE(StoredFileExists(data + "main.aci"));
    EXPECT_TRUE(StoredFileExists(data + "main.fab"));
    EXPECT_FALSE(fs::exists(data + "setup.inft"));
    fs::remove_all(data);
  }
  std::string spread;
  int cutShort = 0;
  for (const auto& [stage, count] : stages) {
    spread += "  " + stage + ": " + std::to_string(count) + "\n";
    if (stage != "nothing written" && stage != "settings written") cutShort += count;
  }
  std::printf("first run of %lld us measured; where the kills landed:\n%s",
              static_cast<long long>(measured.count()), spread.c_str());
  // The kills must really land inside the first run, not only around it.
  EXPECT_GE(cutShort, kKills / 10) << spread;
}

}  // namespace
}  // namespace vellumite
