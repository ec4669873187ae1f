/*
 * Checks where an install goes, what it leaves on disk and how it reports trouble, using real
 * files below the fixture's folders. A typical test alters the source or home folder, calls
 * Install with the fixture's layout, then compares the result and the files read back. The layout
 * is worked out before Install runs, so a test that changes which folders exist must compute it
 * again. Two table-driven groups cover finding the desktop folder and quoting a path, and the last
 * test gives whole entries to an external validator.
 */
#include "setup/common/desktop_entry.h"
#include "setup/common/install_manifest.h"
#include "setup/common/installer.h"
#include "setup/common/uninstall_record.h"
#include "setup_fixture.h"

namespace vellumite::setup::test {
namespace {

// The record and the manifest lie beside the program folder, not in it. Folder paths end in a
// slash, which the tests below rely on when they append a file name directly. For root the paths
// checked lie under /opt, whatever home is passed.
TEST_F(SetupFixture, LayoutOfANormalUserAndOfRoot) {
  EXPECT_EQ(layout_.programDir, home_.string() + "/.local/share/Vellumite/");
  EXPECT_EQ(layout_.recordPath, home_.string() + "/.local/share/Vellumite-uninstall.ini");
  EXPECT_EQ(layout_.manifestPath, home_.string() + "/.local/share/Vellumite-uninstall.files");
  EXPECT_EQ(layout_.applicationsDir, home_.string() + "/.local/share/applications/");
  EXPECT_EQ(layout_.desktopDir, home_.string() + "/Desktop/");
  const InstallLayout root = LayoutFor(home_.string(), true);
  EXPECT_EQ(root.programDir, "/opt/Vellumite/");
  EXPECT_EQ(root.recordPath, "/opt/Vellumite-uninstall.ini");
}

TEST_F(SetupFixture, InstallCopiesEveryFileAndWritesRecordAndEntries) {
  const InstallResult result = Install(Source(), layout_);
  ASSERT_TRUE(result.Complete()) << result.notCopied.size();
  // One entry goes to the applications folder and one to the desktop folder.
  EXPECT_EQ(result.entriesWritten, 2);
  // Each source file holds its own name, so a file copied under the wrong name would show up here.
  for (std::string_view name : kHelpFiles)
    EXPECT_EQ(Slurp(Program() / "Help" / std::string(name)), "help " + std::string(name));
  for (std::string_view name : kProgramFiles) {
    const fs::path file = Program() / std::string(name);
    EXPECT_EQ(Slurp(file), "program " + std::string(name));
    // The owner's execute bit is compared both ways: a program without it fails, and so does a
    // data file that has it.
    const bool executable = (fs::status(file).permissions() & fs::perms::owner_exec) != fs::perms::none;
    EXPECT_EQ(executable, IsProgram(name)) << name;
  }
  // The whole text is compared, so the order of the keys and the final newline count too.
  EXPECT_EQ(Slurp(layout_.recordPath), "DisplayName=Vellumite\nUninstallString=" + layout_.programDir +
                                           "Uninstall\nPath=" + layout_.programDir + "\n");
  const std::string entry = DesktopEntryText(layout_.programDir);
  EXPECT_EQ(Slurp(layout_.applicationsDir + kDesktopEntryName), entry);
  EXPECT_EQ(Slurp(*layout_.desktopDir + kDesktopEntryName), entry);
  // The newlines on both sides make this match a complete line. The path is expected without
  // quotes, which holds only while the test's home folder has no character that needs quoting.
  EXPECT_NE(entry.find("\nExec=" + layout_.programDir + "Vellumite\n"), std::string::npos) << entry;
  // Every copied file is listed as it was copied, help pages first.
  const auto listed = ReadManifest(layout_.manifestPath);
  // This has to be an ASSERT, since the lines below dereference the optional.
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), kHelpFiles.size() + kProgramFiles.size());
  EXPECT_EQ(listed->front().name, "Help/account.gif");
  EXPECT_EQ(listed->back().name, "Vellumite");
  for (const InstalledFile& file : *listed) {
    // Size and digest are worked out from the installed copy, so the manifest must describe what
    // is really on disk.
    const std::string bytes = Slurp(Program() / file.name);
    EXPECT_EQ(file.size, bytes.size()) << file.name;
    EXPECT_EQ(file.digest, DigestOf(bytes)) << file.name;
  }
}

TEST_F(SetupFixture, InstallingTwiceOverwritesFilesRecordAndEntries) {
  ASSERT_TRUE(Install(Source(), layout_).Complete());
  // Three things change between the installs: a source file gets new content, the record points
  // elsewhere and the desktop entry is gone. The second install has to put all of them right.
  Spit(dist_ / "vellumite.lng", "newer language file");
  Spit(layout_.recordPath, "Path=/somewhere/else/\n");
  fs::remove(*layout_.desktopDir + kDesktopEntryName);
  ASSERT_TRUE(Install(Source(), layout_).Complete());
  EXPECT_EQ(Slurp(Program() / "vellumite.lng"), "newer language file");
  EXPECT_EQ(ReadRecord(layout_.recordPath)->path, layout_.programDir);
  EXPECT_TRUE(fs::exists(*layout_.desktopDir + kDesktopEntryName));
}

TEST_F(SetupFixture, MissingSourceFilesAreReportedAndSkipped) {
  fs::remove(dist_ / "Help" / "support.html");
  fs::remove(dist_ / "vellumite.png");
  fs::create_directory(dist_ / "errors.lng.dir");
  fs::remove(dist_ / "errors.lng");
  fs::rename(dist_ / "errors.lng.dir", dist_ / "errors.lng");  // a folder is not a file to copy
  const InstallResult result = Install(Source(), layout_);
  EXPECT_FALSE(result.Complete());
  // The names come in copying order, help pages first, and a help page carries its "Help/" prefix
  // as it does in the manifest.
  EXPECT_EQ(result.notCopied, (std::vector<std::string>{"Help/support.html", "errors.lng", "vellumite.png"}));
  // What was not copied is not listed, so an uninstall never takes a file of that name.
  const auto listed = ReadManifest(layout_.manifestPath);
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->size(), kHelpFiles.size() + kProgramFiles.size() - 3);
  for (const InstalledFile& file : *listed)
    EXPECT_TRUE(file.name != "errors.lng" && file.name != "vellumite.png");
  // Files after a missing one are still copied; a gap makes the install incomplete but does not
  // stop it.
  EXPECT_TRUE(fs::exists(Program() / "Vellumite"));
  EXPECT_TRUE(fs::exists(Program() / "Help" / "index.html"));
}

TEST_F(SetupFixture, PlantedLinksAreReplacedNeverWrittenThrough) {
  const fs::path victim = root_ / "victim";
  Spit(victim, "precious");
  fs::create_directories(Program());
  // Opening this path for writing in the ordinary way would follow the link and overwrite the
  // victim. The same trap is set for the menu entry below, and the victim's unchanged text covers
  // both.
  fs::create_symlink(victim, Program() / "license.txt");
  fs::create_directories(layout_.applicationsDir);
  fs::create_symlink(victim, layout_.applicationsDir + kDesktopEntryName);
  ASSERT_TRUE(Install(Source(), layout_).Complete());
  EXPECT_EQ(Slurp(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(Program() / "license.txt"));
  EXPECT_EQ(Slurp(Program() / "license.txt"), "program license.txt");
}

// A link in place of a single file is replaced, but a link in place of the whole folder stops the
// install: nothing lands in the link's target and no record is written.
TEST_F(SetupFixture, AProgramFolderThatIsALinkIsRefused) {
  const fs::path elsewhere = root_ / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directories(home_ / ".local" / "share");
  fs::create_directory_symlink(elsewhere, home_ / ".local" / "share" / "Vellumite");
  const InstallResult result = Install(Source(), layout_);
  EXPECT_FALSE(result.folderMade);
  EXPECT_FALSE(result.Complete());
  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_FALSE(fs::exists(layout_.recordPath));
}

TEST_F(SetupFixture, NoDesktopFolderMeansOneEntry) {
  fs::remove(home_ / "Desktop");
  // The fixture's layout was made while the desktop folder existed and still names it, so it is
  // computed again after the removal.
  layout_ = LayoutFor(home_.string(), false);
  EXPECT_FALSE(layout_.desktopDir);
  EXPECT_EQ(Install(Source(), layout_).entriesWritten, 1);
}

struct DesktopDirRow {
  const char* name;
  const char* userDirsLine;  // nullptr: no user-dirs file
  const char* made;          // folder made below home, or nullptr
  const char* expected;      // below home, "" for none
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one SetupFixture already has.
class DesktopDirTest : public SetupFixture, public ::testing::WithParamInterface<DesktopDirRow> {};

TEST_P(DesktopDirTest, Found) {
  const DesktopDirRow& row = GetParam();
  // The default folder goes first, so a row has a desktop folder only if it makes one itself.
  fs::remove(home_ / "Desktop");
  if (row.made) fs::create_directories(home_ / row.made);
  if (row.userDirsLine)
    Spit(home_ / ".config" / "user-dirs.dirs", std::string("# made by xdg\n") + row.userDirsLine + "\n");
  const auto found = DesktopFolder(home_.string());
  // An empty expectation means no folder may be found. In the other branch an empty optional
  // compares unequal to the string, so it fails without being dereferenced.
  if (*row.expected == '\0')
    EXPECT_FALSE(found) << *found;
  else
    EXPECT_EQ(found, home_.string() + "/" + row.expected);
}

// An unusable line falls back to the default: "$HOME/../x" still gives "Desktop/". A line naming
// home itself is different, for it means no desktop folder even though Desktop exists.
INSTANTIATE_TEST_SUITE_P(
    Rows, DesktopDirTest,
    ::testing::Values(
        DesktopDirRow{"Default", nullptr, "Desktop", "Desktop/"},
        DesktopDirRow{"Missing", nullptr, nullptr, ""},
        DesktopDirRow{"Translated", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"", "Schreibtisch",
                      "Schreibtisch/"},
        DesktopDirRow{"HomeMeansNone", "XDG_DESKTOP_DIR=\"$HOME/\"", "Desktop", ""},
        DesktopDirRow{"RelativeIgnored", "XDG_DESKTOP_DIR=\"Other\"", "Desktop", "Desktop/"},
        DesktopDirRow{"UpwardsIgnored", "XDG_DESKTOP_DIR=\"$HOME/../x\"", "Desktop", "Desktop/"},
        DesktopDirRow{"UnclosedIgnored", "XDG_DESKTOP_DIR=\"$HOME/Other", "Desktop", "Desktop/"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ExecRow {
  const char* name;
  const char* path;
  const char* exec;
};

class ExecArgumentTest : public ::testing::TestWithParam<ExecRow> {};

TEST_P(ExecArgumentTest, Quoted) { EXPECT_EQ(ExecArgument(GetParam().path), GetParam().exec); }

// The expected text has two layers of escaping below the C++ one. Inside the quotes a dollar,
// quote or backslash gets a backslash, then the entry file's string rule doubles each backslash.
// So a dollar ends up behind two backslashes, and one backslash in the path becomes four. A
// percent sign is doubled because it would otherwise start a field code.
INSTANTIATE_TEST_SUITE_P(Rows, ExecArgumentTest,
                         ::testing::Values(ExecRow{"Plain", "/home/ann/.local/share/Vellumite/Vellumite",
                                                   "/home/ann/.local/share/Vellumite/Vellumite"},
                                           ExecRow{"Space", "/home/ann b/V", "\"/home/ann b/V\""},
                                           ExecRow{"Dollar", "/home/$x/V", "\"/home/\\\\$x/V\""},
                                           ExecRow{"Quote", "/home/a\"b/V", "\"/home/a\\\\\"b/V\""},
                                           ExecRow{"Backslash", "/home/a\\b/V", "\"/home/a\\\\\\\\b/V\""},
                                           ExecRow{"Percent", "/home/100%/V", "\"/home/100%%/V\""},
                                           ExecRow{"NonAscii", "/home/ĸåre/V", "/home/ĸåre/V"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The entries pass the desktop-entry validator, for plain and awkward folders.
TEST_F(SetupFixture, DesktopEntriesValidate) {
  // The shell's exit status tells whether the tool is installed; without it the test is skipped,
  // not failed.
  if (::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) GTEST_SKIP() << "no validator";
  for (const std::string dir :
       {"/home/ann/.local/share/Vellumite/", "/home/a b$c\"d%e/.local/share/Vellumite/"}) {
    const fs::path file = root_ / kDesktopEntryName;
    Spit(file, DesktopEntryText(dir));
    // The awkward folder name appears only in the entry's text, never in this command, so single
    // quotes suffice for the test's own paths. Standard error is redirected after standard output
    // so that both reach the file shown on failure.
    const std::string command =
        "desktop-file-validate '" + file.string() + "' > '" + (root_ / "out").string() + "' 2>&1";
    EXPECT_EQ(::system(command.c_str()), 0) << dir << "\n" << Slurp(root_ / "out");
  }
}

}  // namespace
}  // namespace vellumite::setup::test
