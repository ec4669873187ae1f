// What the start-up finds left by a crash or damage, and repairs without
// losing anything: a damaged settings file is kept aside and the first run's
// file made, a first run cut short is done again, a password that can never
// open again is dropped and said once.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/settings.h"
#include "store/safe_write.h"
#include "tests/ui/shell_fixture.h"
#include "transport/received_ids.h"

namespace vellumite {
namespace {

using StartupRepair = ShellFixture;
using test::ReadUnits;
using test::WriteUnits;

// The settings a user had: a larger window and the inbox selected.
std::u16string UsersSettings() {
  Settings s;
  s.width = 900;
  s.selectedFolder = u"inbox";
  s.accountName = u"main";
  return BuildSettingsUnits(s);
}

TEST_F(StartupRepair, DamagedSettingsAreKeptAsideAndTheFirstRunFileIsWritten) {
  const std::u16string good = UsersSettings();
  struct Row {
    const char* name;
    std::u16string units;
  };
  const std::vector<Row> rows = {
      // A cut inside the account name would open "ma.aci".
      {"cut inside the account name", good.substr(0, good.size() - 3)},
      {"cut inside the fixed part", good.substr(0, 20)},
      {"foreign signature", u"XY" + good.substr(2)},
      {"far too large", good + std::u16string(kMaxSettingsUnits, u'x')},
  };
  Load();
  AddMessage(Inbox(), u"kept mail");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const auto& entry : std::filesystem::directory_iterator(dir.Dir()))
      if (entry.path().filename().string().starts_with("setup.inf")) std::filesystem::remove(entry.path());
    WriteUnits(dir.File("setup.inf"), row.units);
    Load();
    ASSERT_EQ(app->notices.size(), 1u);
    EXPECT_NE(app->notices[0].find(u"setup.inf.damaged"), std::u16string::npos);
    EXPECT_EQ(ReadUnits(dir.File("setup.inf.damaged")), row.units);
    EXPECT_EQ(ReadUnits(dir.File("setup.inf")), DefaultSettingsUnits());
    EXPECT_EQ(app->currentAccount->Name(), u"main");
    EXPECT_EQ(Inbox().EntryCount(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir.File("ma.aci")));
    // The next start reads the new file and has nothing to say.
    Load();
    EXPECT_TRUE(app->notices.empty());
  }
}

// A first run cut short leaves no settings file, or only the copy of its
// interrupted write: the next start runs it again and keeps what was made.
TEST_F(StartupRepair, AFirstRunCutShortIsDoneAgain) {
  struct Row {
    const char* name;
    bool accountMade;
    const char16_t* leftCopy;  // what the settings' write left as setup.inft
  };
  const Row rows[] = {
      {"nothing written yet", false, nullptr},
      {"the account made, no settings", true, nullptr},
      {"the settings write cut before its first byte", true, u""},
      {"the settings write cut inside its header", true, u"F"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const auto& entry : std::filesystem::directory_iterator(dir.Dir())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("setup.inf") || name.starts_with("main"))
        std::filesystem::remove_all(entry.path());
    }
    if (row.accountMade) {
      auto account = Account::CreateAccount(u"main", dir.Dir());
      Message& message = account->AccountStore().FolderAt(Store::kInbox).NewMessage();
      message.SetSubject(u"made before the cut");
      message.SaveMessage();
      account->AccountStore().FolderAt(Store::kInbox).SaveFolderIndex();
    }
    if (row.leftCopy != nullptr) WriteUnits(TemporaryName(dir.File("setup.inf")), row.leftCopy);
    Load();
    EXPECT_EQ(ReadUnits(dir.File("setup.inf")), DefaultSettingsUnits());
    EXPECT_EQ(Inbox().EntryCount(), row.accountMade ? 1u : 0u);
    EXPECT_TRUE(app->notices.empty());
    EXPECT_FALSE(std::filesystem::exists(TemporaryName(dir.File("setup.inf"))));
  }
}

TEST_F(StartupRepair, ASettingsFileOutOfReachStaysAnError) {
  Load();
  std::filesystem::remove(dir.File("setup.inf"));
  std::filesystem::create_directory(dir.File("setup.inf"));
  EXPECT_THROW(Load(), SExceptionIO);
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("setup.inf")));
}

TEST_F(StartupRepair, ALostPasswordIsSaidOnceAndAskedAgain) {
  Load();
  app->currentAccount->SetIncomingUser(u"ann");
  app->currentAccount->SetIncomingPassword(u"secret");
  app->currentAccount->SetIncomingOption(true);
  ASSERT_TRUE(app->currentAccount->SaveAccount());
  // The key the password was protected with is gone.
  secrets.keyLost = true;
  Load();
  ASSERT_EQ(app->notices.size(), 1u);
  EXPECT_NE(app->notices[0].find(u"password"), std::u16string::npos);
  EXPECT_EQ(app->currentAccount->IncomingPassword(), u"");
  EXPECT_TRUE(app->currentAccount->IncomingOption());
  Load();
  EXPECT_TRUE(app->notices.empty());
}

// A receive killed inside a batch: the start finishes what the index holds
// and removes the files of what it does not and of the fetching, before any
// window.
TEST_F(StartupRepair, AReceiveCutShortIsFinishedOrUndoneAtTheStart) {
  Load();
  Store& store = TheStore();
  const std::vector<std::u16string> names = store.TakeMessageNames(2);
  Message& kept = Inbox().AddNewMessage(names[0]);
  kept.WriteNewMessageFile();
  ASSERT_TRUE(Inbox().SaveFolderIndex());
  const std::string lost = store.Directory() + Utf16ToUtf8(names[1]) + ".fpm";
  WriteNewFileUnsynced(lost, std::u16string_view(u"FP\1\0", 4));
  ASSERT_TRUE(SafeWrite(ReceivedJournalPath(store.Directory()),
                        JournalUnits({{names[0], u"main@h\tid-1"}, {names[1], u"main@h\tid-2"}})));
  const std::string work = ReceivedWorkDirectory(store.Directory());
  std::filesystem::create_directories(work);
  std::ofstream(work + "message1") << "half a message";
  Load();
  EXPECT_FALSE(std::filesystem::exists(work));
  EXPECT_FALSE(std::filesystem::exists(lost));
  EXPECT_TRUE(std::filesystem::exists(TheStore().Directory() + Utf16ToUtf8(names[0]) + ".fpm"));
  EXPECT_FALSE(std::filesystem::exists(ReceivedJournalPath(TheStore().Directory())));
  std::ifstream in(ReceivedIdsPath(TheStore().Directory()), std::ios::binary);
  const std::string ids((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(ParseReceivedIds(ids).lines, std::vector<std::u16string>{u"main@h\tid-1"});
}

}  // namespace
}  // namespace vellumite
