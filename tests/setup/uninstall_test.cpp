/*
 * Runs real installs and uninstalls in the fixture's folder tree and compares what is left with
 * what should be. Each uninstall test starts from a complete installation to which the user's own
 * files and some links are added, calls Uninstall through Run, then looks at the result, the
 * recorded questions and the disk. The parameterized tests first spoil the record, the program
 * folder or the list of files, and expect a refusal that leaves the rest of the tree as it was.
 * The last tests feed stored bytes straight to the readers of the record and the list, without any
 * uninstall.
 */
#include <sys/stat.h>

#include "setup/common/install_manifest.h"
#include "setup/common/installer.h"
#include "setup/common/uninstall_record.h"
#include "setup/common/uninstaller.h"
#include "setup_fixture.h"

namespace vellumite::setup::test {
namespace {

// Builds on a complete install, so a test that needs another state changes the tree before it
// calls Run. SetupFixture's SetUp goes first, because Source() and layout_ are used right after
// it.
class UninstallTest : public SetupFixture {
 protected:
  void SetUp() override {
    SetupFixture::SetUp();
    ASSERT_TRUE(Install(Source(), layout_).Complete());
    // What the client keeps beside itself, and a link out of the folder.
    Spit(Program() / "setup.inf", "settings");
    // Default holds both a plain file and a link, so removing the mail has to tell the two apart.
    Spit(Program() / "Default" / "1.fpm", "mail");
    Spit(root_ / "outside", "not ours");
    fs::create_symlink(root_ / "outside", Program() / "Default" / "link");
    // Points at root_, a folder above the program folder. A removal that followed it would reach
    // the installation source and the home folder too.
    fs::create_directory_symlink(root_, Program() / "dirlink");
  }

  // Answers the question with removeData and notes each folder asked about. Clearing asked_ first
  // lets one test run several uninstalls and judge each alone.
  UninstallResult Run(bool removeData) {
    asked_.clear();
    return Uninstall(layout_, [&](const std::string& folder) {
      asked_.push_back(folder);
      return removeData;
    });
  }

  // Needs a layout with a desktop folder, since desktopDir is dereferenced without a check.
  void ExpectEntriesAndRecordGone() {
    EXPECT_FALSE(fs::exists(layout_.applicationsDir + kDesktopEntryName));
    EXPECT_FALSE(fs::exists(*layout_.desktopDir + kDesktopEntryName));
    EXPECT_FALSE(fs::exists(layout_.recordPath));
    EXPECT_FALSE(fs::exists(layout_.manifestPath));
  }

  // The tree as it should be after an uninstall that touched nothing but the
  // entries, the record and the list.
  std::map<std::string, std::string> WithoutEntriesAndRecord(std::map<std::string, std::string> tree) const {
    // The keys of the tree are paths relative to root_, so the absolute layout paths are converted
    // first. Erasing a key that is not there does nothing, which the NoListOfFiles row relies on:
    // its list is gone before the snapshot.
    for (const auto& gone :
         {layout_.applicationsDir + kDesktopEntryName, *layout_.desktopDir + kDesktopEntryName,
          layout_.recordPath, layout_.manifestPath})
      tree.erase(fs::path(gone).lexically_relative(root_).string());
    return tree;
  }

  std::vector<std::string> asked_;  // the folders the question named
};

// Answering no leaves the program folder in place with the user's files, while Help, which held
// nothing but installed files, goes as a folder too.
TEST_F(UninstallTest, KeepingTheMailRemovesOnlyTheInstalledFiles) {
  const UninstallResult result = Run(false);
  EXPECT_TRUE(result.recordFound);
  EXPECT_EQ(result.refusal, "");
  EXPECT_TRUE(result.filesRemoved);
  // setup.inf and the mail stay, yet kept is empty: it names installed files that were left, not
  // the user's data.
  EXPECT_TRUE(result.kept.empty());
  // Asked exactly once, and with the folder spelled as in the layout.
  EXPECT_EQ(asked_, std::vector<std::string>{layout_.programDir});
  ExpectEntriesAndRecordGone();
  for (std::string_view name : kProgramFiles) EXPECT_FALSE(fs::exists(Program() / std::string(name))) << name;
  EXPECT_FALSE(fs::exists(Program() / "Help"));
  EXPECT_EQ(Slurp(Program() / "setup.inf"), "settings");
  EXPECT_EQ(Slurp(Program() / "Default" / "1.fpm"), "mail");
}

TEST_F(UninstallTest, RemovingTheMailEmptiesEverythingButNeverFollowsALink) {
  const UninstallResult result = Run(true);
  EXPECT_TRUE(result.userDataRemoved);
  ExpectEntriesAndRecordGone();
  EXPECT_FALSE(fs::exists(Program()));
  // These three fail if a link is followed: the first for the file link inside Default, the other
  // two for dirlink, through which the source and the Desktop folder can be reached.
  EXPECT_EQ(Slurp(root_ / "outside"), "not ours");
  EXPECT_TRUE(fs::exists(dist_ / "Vellumite"));
  EXPECT_TRUE(fs::exists(home_ / "Desktop"));
}

// Takes away again all that SetUp added, so the installed files are alone in the folder. The
// question is then skipped and the emptied folder goes without it.
TEST_F(UninstallTest, NothingLeftBesideTheFilesMeansNoQuestion) {
  fs::remove_all(Program() / "Default");
  fs::remove(Program() / "setup.inf");
  // Removes the link itself; its target root_ is untouched.
  fs::remove(Program() / "dirlink");
  const UninstallResult result = Run(true);
  EXPECT_TRUE(result.filesRemoved);
  EXPECT_TRUE(asked_.empty());
  EXPECT_FALSE(fs::exists(Program()));
  ExpectEntriesAndRecordGone();
}

// Files under installed names that are not what was installed: the user's own
// (same size, other bytes; other size), a FIFO, a link to a file outside.
TEST_F(UninstallTest, FilesNotAsInstalledAreKept) {
  const std::string installed = Slurp(Program() / "license.txt");
  std::string own = installed;
  // Flips the lowest bit of the last byte: the size stays equal, so only the content can show the
  // difference.
  own.back() ^= 1;
  Spit(Program() / "license.txt", own);
  Spit(Program() / "Help" / "index.html", "my own index");
  fs::remove(Program() / "errors.lng");
  // Opening a FIFO for reading waits for a writer, and none comes here. An uninstaller that opened
  // it in the ordinary way to compare its content would hang.
  ASSERT_EQ(::mkfifo((Program() / "errors.lng").c_str(), 0600), 0);
  fs::remove(Program() / "vellumite.lng");
  Spit(root_ / "outside-lng", Slurp(dist_ / "vellumite.lng"));  // even the installed bytes, behind a link
  fs::create_symlink(root_ / "outside-lng", Program() / "vellumite.lng");

  const UninstallResult result = Run(false);
  EXPECT_EQ(result.refusal, "");
  EXPECT_FALSE(result.filesRemoved);
  // The vectors are compared in order, so this also fixes the sequence in which kept files are
  // reported.
  EXPECT_EQ(result.kept,
            (std::vector<std::string>{"Help/index.html", "license.txt", "vellumite.lng", "errors.lng"}));
  EXPECT_EQ(Slurp(Program() / "license.txt"), own);
  EXPECT_EQ(Slurp(Program() / "Help" / "index.html"), "my own index");
  EXPECT_TRUE(fs::is_fifo(Program() / "errors.lng"));
  EXPECT_TRUE(fs::is_symlink(Program() / "vellumite.lng"));
  // The link was neither followed for removal nor was its target changed.
  EXPECT_EQ(Slurp(root_ / "outside-lng"), Slurp(dist_ / "vellumite.lng"));
  EXPECT_FALSE(fs::exists(Program() / "Vellumite"));
  EXPECT_FALSE(fs::exists(Program() / "Help" / "setup.html"));
  EXPECT_EQ(fs::directory_iterator(Program() / "Help")->path().filename(), "index.html");
}

// Both answers are tried in turn on the same tree, with a fresh install before each. Matching
// bytes are not enough for removal when the path to them leads through a link.
TEST_F(UninstallTest, AHelpFolderThatIsALinkIsNeverEntered) {
  // The user's own help pages, with the very bytes the installer copied.
  const fs::path own = root_ / "own-help";
  for (bool removeData : {false, true}) {
    // Without this the second install would meet the link where it needs a real Help folder.
    if (fs::is_symlink(Program() / "Help")) fs::remove(Program() / "Help");  // the link of the first round
    ASSERT_TRUE(Install(Source(), layout_).Complete());
    // A folder cannot be renamed onto one that has files in it, so the copy left by the first
    // round has to go.
    fs::remove_all(own);
    fs::rename(Program() / "Help", own);
    fs::create_directory_symlink(own, Program() / "Help");
    // Taken after the move, so the pages are found under own-help/ in the snapshot.
    const auto before = Snapshot();
    const UninstallResult result = Run(removeData);
    // Every help page counts as kept, even when the user's data is removed.
    EXPECT_EQ(result.kept.size(), kHelpFiles.size()) << removeData;
    EXPECT_EQ(result.userDataRemoved, removeData);
    EXPECT_EQ(fs::exists(Program() / "Vellumite"), false);
    // Answering yes removes the link as part of the folder's content, but not the pages behind it,
    // as the loop below confirms.
    EXPECT_EQ(fs::is_symlink(Program() / "Help"), !removeData);
    for (std::string_view name : kHelpFiles)
      EXPECT_EQ(Slurp(own / std::string(name)), before.at("own-help/" + std::string(name))) << name;
  }
}

TEST_F(UninstallTest, TheFeedbackPageComesFromTheInstalledLanguageFile) {
  // UTF-16LE with a byte-order mark, as the language files are.
  std::u16string text = u"\xFEFF[Uninstall]\r\nFeedbackPageEng=https://example.org/form\r\n";
  // Each char16_t gives two bytes, hence size() * 2. The bytes are in the host's order, which is
  // UTF-16LE on a little-endian machine only.
  Spit(Program() / "vellumite.lng", std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
  EXPECT_EQ(Run(false).feedbackPage, "https://example.org/form");
}

// The value is a plain path to a program, with no web scheme in front, and comes back as an empty
// string.
TEST_F(UninstallTest, AFeedbackValueThatIsNoWebAddressIsIgnored) {
  std::u16string text = u"\xFEFF[Uninstall]\r\nFeedbackPageEng=/usr/bin/xterm\r\n";
  Spit(Program() / "vellumite.lng", std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
  EXPECT_EQ(Run(false).feedbackPage, "");
}

// A record naming anything but the program folder the installer made, or a
// list of files that is missing or damaged, removes nothing but the menu
// entries, the record and the list, whatever the answer would be.
struct RefusedRow {
  // Selects the preparation in the test body and becomes part of the test's name, so both places
  // must spell it alike.
  const char* name;
  // The beginning of the expected refusal, not its full text.
  const char* why;
};

// The bool is the answer the question would get, so each row runs once with no and once with yes.
class RefusedRecordTest : public UninstallTest,
                          public ::testing::WithParamInterface<std::tuple<RefusedRow, bool>> {};

// Prepares the row's case, writes a record with the resulting path, and compares the whole tree
// before and after. Rows that leave path alone test a correct record whose folder or list is
// wrong.
TEST_P(RefusedRecordTest, RemovesOnlyTheEntries) {
  const auto& [row, removeData] = GetParam();
  const std::string name = row.name;
  std::string path = layout_.programDir;
  if (name == "UsersDocuments") {
    // The user's own files under the names the installer uses, and a Help
    // folder of their own besides a link to one.
    const fs::path documents = home_ / "Documents";
    for (const char* file : {"license.txt", "Vellumite", "Help/index.html", "Help/setup.html", "notes.txt"})
      Spit(documents / file, std::string("my own ") + file);
    fs::create_directories(home_ / "Pictures");
    Spit(home_ / "Pictures" / "index.html", "my picture index");
    fs::create_directory_symlink(home_ / "Pictures", documents / "Gallery");
    path = documents.string() + "/";
  } else if (name == "LinkToTheFolder") {
    // Leads to the real program folder, but under another name; reaching the right place is not
    // enough.
    fs::create_directory_symlink(Program(), root_ / "link");
    path = (root_ / "link").string() + "/";
  } else if (name == "IndirectPath") {
    // Names the same folder by way of "..", so the path differs only in its spelling.
    path = (home_ / ".local" / ".." / ".local" / "share" / "Vellumite").string() + "/";
  } else if (name == "HomeFolder") {
    Spit(home_ / "Vellumite", "a file named like the client");
    path = home_.string() + "/";
  } else if (name == "Root") {
    path = "/";
  } else if (name == "AboveHome") {
    path = root_.string();
  } else if (name == "Relative") {
    path = "Vellumite/";
  } else if (name == "ProgramFolderIsALink") {
    fs::rename(Program(), root_ / "moved");
    // The trailing slash is cut off, because a link cannot be created under a name that ends in
    // one.
    fs::create_directory_symlink(root_ / "moved",
                                 layout_.programDir.substr(0, layout_.programDir.size() - 1));
  } else if (name == "NoListOfFiles") {
    fs::remove(layout_.manifestPath);
  } else if (name == "ListCut") {
    const std::string list = Slurp(layout_.manifestPath);
    // Half of the text loses the closing end line, by which a whole list is recognized.
    Spit(layout_.manifestPath, list.substr(0, list.size() / 2));
  }
  Spit(layout_.recordPath, "DisplayName=Vellumite\nPath=" + path + "\n");
  // Has to follow all preparation, the record included, or the comparison at the end would blame
  // the uninstall for the test's own changes.
  const auto before = Snapshot();
  const UninstallResult result = Run(removeData);
  // Position 0 means the refusal starts with the expected words. An empty refusal gives npos and
  // fails.
  EXPECT_EQ(result.refusal.find(row.why), 0u) << result.refusal;
  // The folder is reported as the record spells it, even when refused.
  EXPECT_EQ(result.folder, path);
  EXPECT_TRUE(asked_.empty());
  ExpectEntriesAndRecordGone();
  EXPECT_EQ(Snapshot(), WithoutEntriesAndRecord(before));
}

// Ten rows with two answers each make twenty tests.
INSTANTIATE_TEST_SUITE_P(
    Rows, RefusedRecordTest,
    ::testing::Combine(::testing::Values(RefusedRow{"UsersDocuments", "not the folder the installer made"},
                                         RefusedRow{"LinkToTheFolder", "not the folder the installer made"},
                                         RefusedRow{"IndirectPath", "not the folder the installer made"},
                                         RefusedRow{"HomeFolder", "the root or home"},
                                         RefusedRow{"Root", "the root or home"},
                                         RefusedRow{"AboveHome", "the root or home"},
                                         RefusedRow{"Relative", "not an absolute"},
                                         RefusedRow{"ProgramFolderIsALink", "not a real directory"},
                                         RefusedRow{"NoListOfFiles", "no list of installed files"},
                                         RefusedRow{"ListCut", "no list of installed files"}),
                       ::testing::Bool()),
    [](const auto& info) {
      // Gives names such as Root_AnsweredYes. Test names must be unique and may hold only letters,
      // digits and underscores, which binds the row names too.
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "_AnsweredYes" : "_AnsweredNo");
    });

// The list of files is still there at the start, but without a record it is not used to remove
// program files; it is deleted along with the entries.
TEST_F(UninstallTest, WithoutARecordOnlyTheEntriesGo) {
  fs::remove(layout_.recordPath);
  const UninstallResult result = Run(true);
  EXPECT_FALSE(result.recordFound);
  ExpectEntriesAndRecordGone();
  EXPECT_TRUE(fs::exists(Program() / "Vellumite"));
}

// Records as stored, whole and damaged.
struct RecordRow {
  const char* name;
  std::string bytes;
  const char* path;  // nullptr: not read
};

// Uses the fixture for its folder only; no install takes place.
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

// A missing final line end is accepted here, unlike in the list of files. TooLong starts with a
// valid Path line and is still refused for the 20000 bytes after it. Binary passes its length, 7,
// because the text would otherwise end at the leading zero byte.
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

// Neither reader waits on a FIFO or reads a folder.
TEST_F(SetupFixture, RecordAndListThatAreNoFilesAreNotRead) {
  ASSERT_EQ(::mkfifo((root_ / "fifo").c_str(), 0600), 0);
  fs::create_directory(root_ / "folder");
  for (const char* name : {"fifo", "folder", "missing"}) {
    EXPECT_FALSE(ReadRecord((root_ / name).string())) << name;
    EXPECT_FALSE(ReadManifest((root_ / name).string())) << name;
  }
}

// Lists of installed files as stored, whole and damaged.
struct ManifestRow {
  const char* name;
  std::string bytes;
  int files;  // -1: refused
};

// The number at the end belongs to the format: the OtherHeader row, with a 2 in its place, is
// refused.
const std::string kHeader = "Vellumite installed files 1\n";
const std::string kEnd = "end\n";
// Has the form of a digest, 64 lower-case hex digits, but belongs to no file. Parsing checks the
// form only.
const std::string kDigest(64, 'a');

class ManifestTest : public ::testing::TestWithParam<ManifestRow> {};

TEST_P(ManifestTest, Parse) {
  const auto files = ParseManifest(GetParam().bytes);
  if (GetParam().files < 0) {
    EXPECT_FALSE(files);
  } else {
    ASSERT_TRUE(files);
    EXPECT_EQ(files->size(), static_cast<size_t>(GetParam().files));
  }
}

// Each refused row departs from a valid list in one respect. SizeTooLarge is 2^64, one more than
// 64 bits can hold. The rows cut at a line end or within the end line show why that line exists:
// without it a shortened list would look complete.
INSTANTIATE_TEST_SUITE_P(
    Rows, ManifestTest,
    ::testing::Values(
        ManifestRow{"Whole",
                    kHeader + "12 " + kDigest + " license.txt\n0 " + kDigest + " Help/index.html\n" + kEnd,
                    2},
        ManifestRow{"NothingListed", kHeader + kEnd, 0}, ManifestRow{"Empty", "", -1},
        ManifestRow{"HeaderOnly", kHeader, -1},
        ManifestRow{"OtherHeader", "Vellumite installed files 2\n" + kEnd, -1},
        ManifestRow{"CutInALine", kHeader + "12 " + kDigest.substr(0, 30), -1},
        ManifestRow{"CutAtALineEnd", kHeader + "12 " + kDigest + " license.txt\n", -1},
        ManifestRow{"CutInTheEnd", kHeader + "12 " + kDigest + " license.txt\nen", -1},
        ManifestRow{"NoFinalLineEnd", kHeader + "12 " + kDigest + " license.txt\nend", -1},
        ManifestRow{"AfterTheEnd", kHeader + kEnd + "12 " + kDigest + " license.txt\n", -1},
        ManifestRow{"NameOutsideTheFolder", kHeader + "1 " + kDigest + " ../Documents/license.txt\n" + kEnd,
                    -1},
        ManifestRow{"AbsoluteName", kHeader + "1 " + kDigest + " /etc/passwd\n" + kEnd, -1},
        ManifestRow{"NameThroughHelp", kHeader + "1 " + kDigest + " Help/../license.txt\n" + kEnd, -1},
        ManifestRow{"NotAnInstalledName", kHeader + "1 " + kDigest + " setup.inf\n" + kEnd, -1},
        ManifestRow{"ListedTwice",
                    kHeader + "1 " + kDigest + " Vellumite\n1 " + kDigest + " Vellumite\n" + kEnd, -1},
        ManifestRow{"UpperCaseDigest", kHeader + "1 " + std::string(64, 'A') + " Vellumite\n" + kEnd, -1},
        ManifestRow{"ShortDigest", kHeader + "1 " + std::string(63, 'a') + " Vellumite\n" + kEnd, -1},
        ManifestRow{"SizeTooLarge", kHeader + "18446744073709551616 " + kDigest + " Vellumite\n" + kEnd, -1},
        ManifestRow{"NegativeSize", kHeader + "-1 " + kDigest + " Vellumite\n" + kEnd, -1},
        ManifestRow{"LeadingZero", kHeader + "01 " + kDigest + " Vellumite\n" + kEnd, -1},
        ManifestRow{"NoSize", kHeader + " " + kDigest + " Vellumite\n" + kEnd, -1},
        ManifestRow{"CrLf", kHeader + "1 " + kDigest + " Vellumite\r\n" + kEnd, -1},
        ManifestRow{"Binary", kHeader + std::string("1 \0\xff", 4) + "\n", -1},
        ManifestRow{"TooLong", kHeader + std::string(20000, '\n'), -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Ties the writer to the reader, so a change to the format in one alone fails here. The names must
// be installed ones, since the reader refuses others.
TEST(ManifestText, ReadsBackWhatWasWritten) {
  const std::vector<InstalledFile> files = {{"Help/help.css", 7, DigestOf("a {}\n\n\n")},
                                            {"Vellumite", 0, DigestOf("")}};
  const auto back = ParseManifest(ManifestText(files));
  ASSERT_TRUE(back);
  // Stops the test before the loop could index past a shorter list.
  ASSERT_EQ(back->size(), 2u);
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ((*back)[i].name, files[i].name);
    EXPECT_EQ((*back)[i].size, files[i].size);
    EXPECT_EQ((*back)[i].digest, files[i].digest);
  }
  EXPECT_NE(DigestOf("a"), DigestOf("b"));
}

}  // namespace
}  // namespace vellumite::setup::test
