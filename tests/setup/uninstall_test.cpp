/*
 * Checks what uninstalling removes, keeps and refuses to touch, and how the stored record is read.
 * UninstallTest first performs a complete install and adds user files and links to it; Run then
 * uninstalls with a fixed answer to the question about user data and counts how often it was
 * asked. The refusal tests rewrite the record with a path that must not be accepted and compare
 * the whole tree before and after. RecordTest needs no install and feeds ReadRecord with whole and
 * damaged bytes.
 */
#include "setup/common/installer.h"
#include "setup/common/uninstall_record.h"
#include "setup/common/uninstaller.h"
#include "setup_fixture.h"

namespace vellumite::setup::test {
namespace {

class UninstallTest : public SetupFixture {
 protected:
  // Runs the base SetUp first, since Install needs the distribution and the layout made there.
  void SetUp() override {
    SetupFixture::SetUp();
    ASSERT_TRUE(Install(Source(), layout_).Complete());
    // What the client keeps beside itself, and a link out of the folder.
    Spit(Program() / "setup.inf", "settings");
    Spit(Program() / "Default" / "1.fpm", "mail");
    Spit(root_ / "outside", "not ours");
    // Both links lead out of the program folder. The one below points to the temporary root, so a
    // removal that followed it would also delete the home and the distribution.
    fs::create_symlink(root_ / "outside", Program() / "Default" / "link");
    fs::create_directory_symlink(root_, Program() / "dirlink");
  }

  // Uninstalls with a fixed answer. The counter is reset each time, so asked_ tells about the
  // latest run only.
  UninstallResult Run(bool removeData) {
    asked_ = 0;
    return Uninstall(layout_, [&] {
      ++asked_;
      return removeData;
    });
  }

  // Needs a layout with a desktop folder, because desktopDir is dereferenced.
  void ExpectEntriesAndRecordGone() {
    EXPECT_FALSE(fs::exists(layout_.applicationsDir + kDesktopEntryName));
    EXPECT_FALSE(fs::exists(*layout_.desktopDir + kDesktopEntryName));
    EXPECT_FALSE(fs::exists(layout_.recordPath));
  }

  int asked_ = 0;
};

TEST_F(UninstallTest, KeepingTheMailRemovesOnlyTheInstalledFiles) {
  const UninstallResult result = Run(false);
  EXPECT_TRUE(result.recordFound);
  EXPECT_EQ(result.refusal, "");
  EXPECT_TRUE(result.filesRemoved);
  // The question comes exactly once, however many user files there are.
  EXPECT_EQ(asked_, 1);
  ExpectEntriesAndRecordGone();
  for (std::string_view name : kProgramFiles) EXPECT_FALSE(fs::exists(Program() / std::string(name))) << name;
  // Help held only installed files, so the folder itself goes too, while the program folder stays
  // for the user's files.
  EXPECT_FALSE(fs::exists(Program() / "Help"));
  EXPECT_EQ(Slurp(Program() / "setup.inf"), "settings");
  EXPECT_EQ(Slurp(Program() / "Default" / "1.fpm"), "mail");
}

TEST_F(UninstallTest, RemovingTheMailEmptiesEverythingButNeverFollowsALink) {
  const UninstallResult result = Run(true);
  EXPECT_TRUE(result.userDataRemoved);
  ExpectEntriesAndRecordGone();
  EXPECT_FALSE(fs::exists(Program()));
  // The link was deleted but not its target. The distribution and the Desktop folder below show
  // the same for the link to the root.
  EXPECT_EQ(Slurp(root_ / "outside"), "not ours");
  EXPECT_TRUE(fs::exists(dist_ / "Vellumite"));
  EXPECT_TRUE(fs::exists(home_ / "Desktop"));
}

TEST_F(UninstallTest, NothingLeftBesideTheFilesMeansNoQuestion) {
  // Removes everything that SetUp added, so only installed files remain and there is no user data
  // to ask about.
  fs::remove_all(Program() / "Default");
  fs::remove(Program() / "setup.inf");
  fs::remove(Program() / "dirlink");
  // The answer would be yes, but asked_ staying at 0 shows that the folder goes without it.
  Run(true);
  EXPECT_EQ(asked_, 0);
  EXPECT_FALSE(fs::exists(Program()));
}

TEST_F(UninstallTest, TheFeedbackPageComesFromTheInstalledLanguageFile) {
  // UTF-16LE with a byte-order mark, as the language files are.
  std::u16string text = u"\xFEFF[Uninstall]\r\nFeedbackPageEng=https://example.org/form\r\n";
  // Each char16_t gives two bytes in the machine's own order, which is UTF-16LE on a little-endian
  // machine.
  Spit(Program() / "vellumite.lng", std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
  // The language file is itself one of the files this run removes, so the address has to be read
  // before the deletion.
  EXPECT_EQ(Run(false).feedbackPage, "https://example.org/form");
}

TEST_F(UninstallTest, AFeedbackValueThatIsNoWebAddressIsIgnored) {
  // The value is a program's path. It is dropped, and the result is the same empty text as for no
  // page.
  std::u16string text = u"\xFEFF[Uninstall]\r\nFeedbackPageEng=/usr/bin/xterm\r\n";
  Spit(Program() / "vellumite.lng", std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
  EXPECT_EQ(Run(false).feedbackPage, "");
}

// A record naming anything but the real program folder removes nothing but the
// menu entries and the record itself.
struct RefusedRow {
  const char* name;
  // The text the refusal has to begin with; what follows it is free.
  const char* why;
};

// Inherits the complete install, so every refusal happens while there is something that could be
// deleted.
class RefusedRecordTest : public UninstallTest, public ::testing::WithParamInterface<RefusedRow> {};

TEST_P(RefusedRecordTest, RemovesOnlyTheEntries) {
  // The row's name selects the path to store, because most paths depend on the temporary root and
  // aren't known when the table is built.
  const std::string name = GetParam().name;
  std::string path;
  if (name == "LinkToTheFolder") {
    fs::create_directory_symlink(Program(), root_ / "link");
    path = (root_ / "link").string() + "/";
  } else if (name == "IndirectPath") {
    // This path resolves to the real program folder and is refused all the same, because of the
    // detour through "..".
    path = (home_ / ".local" / ".." / ".local" / "share" / "Vellumite").string() + "/";
  } else if (name == "HomeFolder") {
    // With this file the home looks like a program folder, so the refusal must come from its being
    // the home and not from a missing client.
    Spit(home_ / "Vellumite", "a file named like the client");
    path = home_.string() + "/";
  } else if (name == "Root") {
    path = "/";
  } else if (name == "AboveHome") {
    // The parent of the home, written without a final slash.
    path = root_.string();
  } else if (name == "Relative") {
    path = "Vellumite/";
  } else if (name == "WithoutTheClient") {
    fs::create_directories(root_ / "other");
    // One matching file name is not enough: the folder lacks the client itself.
    Spit(root_ / "other" / "license.txt", "someone's");
    path = (root_ / "other").string() + "/";
  }
  Spit(layout_.recordPath, "DisplayName=Vellumite\nPath=" + path + "\n");
  // Taken after the record is rewritten, so that the changed record counts as the starting state.
  const auto before = Snapshot();
  const UninstallResult result = Run(true);
  // Position 0 means that the refusal starts with the expected words.
  EXPECT_EQ(result.refusal.find(GetParam().why), 0u) << result.refusal;
  // The refusal comes before the question, so the user isn't asked about data that will not be
  // touched.
  EXPECT_EQ(asked_, 0);
  ExpectEntriesAndRecordGone();
  auto after = Snapshot();
  auto expected = before;
  // Exactly these three paths may disappear. Comparing whole trees also catches changed contents
  // and newly made files.
  for (const auto& gone : {layout_.applicationsDir + kDesktopEntryName,
                           *layout_.desktopDir + kDesktopEntryName, layout_.recordPath})
    expected.erase(fs::path(gone).lexically_relative(root_).string());
  EXPECT_EQ(after, expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, RefusedRecordTest,
                         ::testing::Values(RefusedRow{"LinkToTheFolder", "not a real directory"},
                                           RefusedRow{"IndirectPath", "not a real directory"},
                                           RefusedRow{"HomeFolder", "the root or home"},
                                           RefusedRow{"Root", "the root or home"},
                                           RefusedRow{"AboveHome", "the root or home"},
                                           RefusedRow{"Relative", "not an absolute"},
                                           RefusedRow{"WithoutTheClient", "does not hold"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UninstallTest, WithoutARecordOnlyTheEntriesGo) {
  // Without a record there is no path to act on, so the program files stay even though removal was
  // agreed to.
  fs::remove(layout_.recordPath);
  const UninstallResult result = Run(true);
  EXPECT_FALSE(result.recordFound);
  ExpectEntriesAndRecordGone();
  EXPECT_TRUE(fs::exists(Program() / "Vellumite"));
}

// Records as stored, whole and damaged.
struct RecordRow {
  const char* name;
  // A std::string and not a char pointer, since the "Binary" row starts with a zero byte and needs
  // its length of 7 stated.
  std::string bytes;
  const char* path;  // nullptr: not read
};

class RecordTest : public SetupFixture, public ::testing::WithParamInterface<RecordRow> {};

TEST_P(RecordTest, Read) {
  const fs::path file = root_ / "record.ini";
  Spit(file, GetParam().bytes);
  const auto record = ReadRecord(file.string());
  if (!GetParam().path) {
    EXPECT_FALSE(record);
  } else {
    ASSERT_TRUE(record);
    EXPECT_EQ(record->path, GetParam().path);
  }
}

// Line ends may be LF, CRLF or missing after the last line, and the first Path wins over a later
// one. "TooLong" starts with a valid Path line but is 9 + 20000 bytes long, and is refused whole
// instead of being read up to a limit.
INSTANTIATE_TEST_SUITE_P(
    Rows, RecordTest,
    ::testing::Values(RecordRow{"Whole", "DisplayName=Vellumite\nUninstallString=/a/Uninstall\nPath=/a/\n",
                                "/a/"},
                      RecordRow{"CrLf", "DisplayName=Vellumite\r\nPath=/a/\r\n", "/a/"},
                      RecordRow{"NoFinalLineEnd", "Path=/a/", "/a/"},
                      RecordRow{"FirstPathWins", "Path=/a/\nPath=/b/\n", "/a/"},
                      RecordRow{"Empty", "", nullptr},
                      RecordRow{"NoPath", "DisplayName=Vellumite\nUninstallString=/a/Uninstall\n", nullptr},
                      RecordRow{"CutInTheKey", "DisplayName=Vellumite\nPa", nullptr},
                      RecordRow{"Binary", std::string("\0\xff\x01Path", 7), nullptr},
                      RecordRow{"TooLong", "Path=/a/\n" + std::string(20000, 'x'), nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellumite::setup::test
