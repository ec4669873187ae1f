/*
 * Checks how the program's settings become the 16-bit units of setup.inf and come back, and what
 * is done with files and window places that cannot be used. Most tests stay in memory:
 * BuildSettingsUnits turns a Settings into units and ReadSettingsUnits takes them back, or throws
 * and leaves its target as it was. The tests of loading, saving, first runs and damage work on
 * real files, each in a temporary directory of its own, and look at the temporary and backup
 * copies beside the file too. The placement and size tests cover the step after reading, where
 * stored numbers are fitted to the screens at hand.
 */
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/safe_write.h"
#include "tests/store/store_test_support.h"
#include "text/errors.h"

namespace vellumite {
namespace {

using test::ReadUnits;
using test::TempDirectory;
using test::WriteUnits;

// Splits each unit into two bytes, the low one first: 640 is 0x0280 and gives 80 02. The shifts
// make the result the same whatever the byte order of the machine.
std::string Bytes(std::u16string_view units) {
  std::string bytes;
  for (const char16_t u : units) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  return bytes;
}

TEST(SettingsFile, DefaultFileIsThe86BytesOfAFirstRun) {
  TempDirectory dir;
  WriteDefaultSettingsFile(dir.File("setup.inf"));
  // The explicit lengths are needed because the literals hold zero bytes; without them each string
  // would end at its first zero. The parts add up to 8 + 8 + 44 + 8 + 8 + 10 = 86 bytes.
  std::string expected("F\0P\0\1\0\0\0", 8);
  expected += std::string("\0\0\0\0\x80\x02\xcc\x01", 8);  // 0, 0, 640, 460
  expected += std::string(44, '\0');                       // reserved block, reserved 1 and 2
  expected += std::string("\x24\0\x64\0\x96\0\0\0", 8);    // 36, 100, 150, 0
  expected += std::string(8, '\0');                        // four empty texts
  expected += std::string("m\0a\0i\0n\0\0\0", 10);
  ASSERT_EQ(expected.size(), 86u);
  EXPECT_EQ(Bytes(ReadUnits(dir.File("setup.inf"))), expected);
  EXPECT_EQ(std::filesystem::file_size(dir.File("setup.inf")), 86u);
  // Never over an existing file, and no copy is left beside it.
  EXPECT_THROW(WriteDefaultSettingsFile(dir.File("setup.inf")), SExceptionIO);
  EXPECT_FALSE(std::filesystem::exists(TemporaryName(dir.File("setup.inf"))));
}

TEST(SettingsFile, FieldsRoundTripAndReservedUnitsAreCarried) {
  Settings s;
  s.left = 30;
  s.top = 41;
  s.width = 800;
  s.height = 600;
  // Every reserved unit gets a value of its own, so one that is lost, moved or swapped is noticed.
  for (size_t i = 0; i < s.reserved.size(); ++i) s.reserved[i] = static_cast<char16_t>(0xA000 + i);
  s.reserved1 = 7;
  s.reserved2 = 0xFFFF;
  s.columnWidths = {40, 110, 160, 268};
  s.firstVisibleFolder = u"outbox";
  s.selectedFolder = u"12";
  s.topMessage = u"3";
  s.selectedMessage = u"5";
  s.accountName = u"work";
  const std::u16string units = BuildSettingsUnits(s);
  // The fixed part is 4 header units, 4 for the window, 20 reserved, 2 more reserved, 4 column
  // widths and the end units of the 5 texts, 39 in all. The text lengths come on top: "outbox",
  // "12", "3", "5" and "work".
  EXPECT_EQ(units.size(), 39u + 6 + 2 + 1 + 1 + 4);
  Settings read;
  ReadSettingsUnits(units, "setup.inf", read);
  // Building units from what was read compares all the stored fields at once.
  EXPECT_EQ(BuildSettingsUnits(read), units);
  EXPECT_EQ(read.reserved, s.reserved);
  EXPECT_EQ(read.accountName, u"work");
}

TEST(SettingsFile, WindowValuesComeBackUnsigned) {
  Settings s;
  s.left = -4;
  s.top = -30;
  Settings read;
  ReadSettingsUnits(BuildSettingsUnits(s), "setup.inf", read);
  // A unit has 16 bits and no sign: -4 is stored as 65536 - 4 = 65532 and -30 as 65506. Both lie
  // beyond a 1024 x 768 screen, so PlacementCheck moves the window back to 10, 10.
  EXPECT_EQ(read.left, 65532);
  EXPECT_EQ(read.top, 65506);
  const Placement p = PlacementCheck(read.left, read.top, 640, 460, 1024, 768);
  EXPECT_EQ(p.left, 10);
  EXPECT_EQ(p.top, 10);
}

// Each direction is judged by itself, and a bad value becomes 10. Left is bad from 1024 - 2 = 1022
// on, or when left + width is below 0: -700 + 640 = -60 is moved, -640 + 640 = 0 stays. Top
// follows the same pattern with the height, so 766 and -500 are both moved.
TEST(SettingsFile, PlacementCheck) {
  struct Row {
    const char* name;
    int left, top, width, height;
    int expectedLeft, expectedTop;
  };
  const std::vector<Row> rows = {
      {"on the screen stays", 100, 50, 640, 460, 100, 50},
      {"left edge at the screen's width minus 2", 1022, 50, 640, 460, 10, 50},
      {"left edge one short of it stays", 1021, 50, 640, 460, 1021, 50},
      {"right edge below 0", -700, 50, 640, 460, 10, 50},
      {"right edge at 0 stays", -640, 50, 640, 460, -640, 50},
      {"below the screen", 100, 766, 640, 460, 100, 10},
      {"above the screen", 100, -500, 640, 460, 100, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Placement p = PlacementCheck(row.left, row.top, row.width, row.height, 1024, 768);
    EXPECT_EQ(p.left, row.expectedLeft);
    EXPECT_EQ(p.top, row.expectedTop);
  }
}

TEST(SettingsFile, PlaceOnScreensKeepsTheTitleBarOnAScreenThatExists) {
  const std::vector<ScreenArea> one = {{0, 0, 1024, 768}};
  // The primary screen, one to its right and one to its left.
  const std::vector<ScreenArea> three = {{0, 0, 1024, 768}, {1024, 0, 1280, 1024}, {-1280, 0, 1280, 1024}};
  struct Row {
    const char* name;
    // A reference, so the lists of screens are declared ahead of the rows and must outlive them.
    const std::vector<ScreenArea>& screens;
    int left, top, width;
    int expectedLeft, expectedTop;
  };
  const std::vector<ScreenArea> none;
  const Row rows[] = {
      {"on the primary screen", one, 100, 50, 640, 100, 50},
      {"on the screen to the right", three, 1500, 900, 640, 1500, 900},
      {"on the screen to the left", three, -800, 100, 640, -800, 100},
      {"mostly on the right one", three, 1000, 50, 640, 1000, 50},
      {"that screen gone: back onto the primary", one, 1500, 900, 640, 10, 10},
      {"a negative place read back as 16 bits", one, 65532, 65516, 640, 10, 10},
      {"title bar above the screen", one, 100, -5, 640, 100, 10},
      {"below the short screen, left of the tall one", three, 100, 900, 640, 100, 10},
      {"only a sliver on the screen", one, 1000, 50, 640, 10, 10},
      {"a narrow window wholly on it", one, 990, 50, 30, 990, 50},
      {"no screen known", none, 3000, 3000, 640, 3000, 3000},
  };
  // What counts is how much of the title bar lies on some screen. At left 1000 and 640 wide only
  // 24 pixels are on the primary screen: alone, the window goes to 10, 10, but with a screen to
  // the right holding the other 616 it stays. A window 30 wide at 990 lies wholly on the screen
  // and stays. At 100, 900 the title bar is under the primary screen and does not reach the taller
  // one, so only the top changes.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Placement p = PlaceOnScreens(row.left, row.top, row.width, row.screens);
    EXPECT_EQ(p.left, row.expectedLeft);
    EXPECT_EQ(p.top, row.expectedTop);
  }
}

TEST(SettingsFile, VersionsAndShortFiles) {
  struct Row {
    const char* name;
    std::u16string units;
    bool accepted;
  };
  // The default units without their four header units, so each row can put its own signature and
  // version in front of a sound body.
  const std::u16string rest = DefaultSettingsUnits().substr(4);
  const std::vector<Row> rows = {
      {"1.0", std::u16string(u"FP\x01\x00", 4) + rest, true},
      {"0.7", std::u16string(u"FP\x00\x07", 4) + rest, true},
      {"1.1", std::u16string(u"FP\x01\x01", 4) + rest, false},
      {"2.0", std::u16string(u"FP\x02\x00", 4) + rest, false},
      {"3 units", u"FP\x01", false},
      {"no signature", u"XP\x01" + std::u16string(1, u'\0') + rest, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Settings s;
    if (row.accepted) {
      EXPECT_NO_THROW(ReadSettingsUnits(row.units, "setup.inf", s));
      EXPECT_EQ(s.width, 640);
    } else {
      try {
        ReadSettingsUnits(row.units, "setup.inf", s);
        // Reached only when nothing was thrown, which makes a wrongly accepted file a failure.
        ADD_FAILURE() << "accepted";
      } catch (const SExceptionIO& e) {
        EXPECT_EQ(e.Code(), kErrorFileFormat);
        EXPECT_EQ(e.FileName(), "setup.inf");
      }
    }
  }
}

// Every cut of a file is damaged: a name cut short would name another
// folder, message or account ("ma" for "main"). Nothing of a damaged file is
// taken; units after the fifth text are not read.
TEST(SettingsFile, AFileCutAnywhereIsDamagedAndChangesNothing) {
  Settings full;
  full.width = 700;
  full.columnWidths = {20, 90, 140, 300};
  full.selectedFolder = u"inbox";
  full.selectedMessage = u"17";
  full.accountName = u"main";
  const std::u16string units = BuildSettingsUnits(full);
  // The last cut, one unit short of the whole, leaves all of "main" but not its end unit, and that
  // must count as damage too.
  for (size_t keep = 0; keep < units.size(); ++keep) {
    SCOPED_TRACE(keep);
    Settings s;
    s.accountName = u"kept";
    try {
      ReadSettingsUnits(units.substr(0, keep), "setup.inf", s);
      ADD_FAILURE() << "a cut file was taken";
    } catch (const SExceptionIO& e) {
      EXPECT_EQ(e.Code(), kErrorFileFormat);
    }
    // The text is still "kept" and the width still the default 640, not the file's 700, so no
    // field is assigned before the whole file has been read.
    EXPECT_EQ(s.accountName, u"kept");
    EXPECT_EQ(s.width, 640);
  }
  Settings s;
  ReadSettingsUnits(units + u"trailing", "setup.inf", s);
  EXPECT_EQ(s.accountName, u"main");
  EXPECT_EQ(s.selectedMessage, u"17");
}

TEST(SettingsFile, AnAccountNameThatCannotBeAFileNameIsDamaged) {
  // The name must serve as a file name, so an empty one, "..", any with a slash and one with a
  // control character are refused. The target keeps its default account, "main".
  for (const std::u16string_view name : {u"", u"..", u"a/b", u"../main", u"m\x01n"}) {
    Settings bad;
    bad.accountName = name;
    Settings s;
    EXPECT_THROW(ReadSettingsUnits(BuildSettingsUnits(bad), "setup.inf", s), SExceptionIO);
    EXPECT_EQ(s.accountName, u"main");
  }
}

// The sizes a file may ask for against a 1024 x 740 available area.
TEST(SettingsFile, WindowAndColumnsFitTheScreen) {
  struct Row {
    const char* name;
    int width, height;
    std::array<int, 4> columns;
    int expectedWidth, expectedHeight;
    std::array<int, 4> expectedColumns;
  };
  const std::vector<Row> rows = {
      {"the default stays", 640, 460, {36, 100, 150, 0}, 640, 460, {36, 100, 150, 0}},
      {"65535 x 65535", 65535, 65535, {36, 100, 150, 0}, 1024, 740, {36, 100, 150, 0}},
      {"20000 x 20000", 20000, 20000, {36, 100, 150, 0}, 1024, 740, {36, 100, 150, 0}},
      {"0 x 0", 0, 0, {36, 100, 150, 0}, kMinimumWindowWidth, kMinimumWindowHeight, {36, 100, 150, 0}},
      {"1 x 5000", 1, 5000, {36, 100, 150, 0}, kMinimumWindowWidth, 740, {36, 100, 150, 0}},
      {"columns wider than the window", 800, 600, {65535, 900, 65535, 65535}, 800, 600, {800, 800, 800, 800}},
  };
  // Width and height are held between the minimum and the available area, each by itself, so 1 x
  // 5000 becomes the minimum width by 740. A column can be no wider than the window: at a width of
  // 800 both 900 and 65535 become 800.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Settings s;
    s.width = row.width;
    s.height = row.height;
    s.columnWidths = row.columns;
    FitSettingsToScreen(s, 1024, 740);
    EXPECT_EQ(s.width, row.expectedWidth);
    EXPECT_EQ(s.height, row.expectedHeight);
    EXPECT_EQ(s.columnWidths, row.expectedColumns);
  }
  // A screen smaller than the minimum gives the whole screen.
  Settings tiny;
  FitSettingsToScreen(tiny, 200, 100);
  EXPECT_EQ(tiny.width, 200);
  EXPECT_EQ(tiny.height, 100);
}

TEST(SettingsFile, SavedTwiceLeavesOneFileAndNoCopies) {
  TempDirectory dir;
  Settings s;
  s.path = dir.File("setup.inf");
  EXPECT_TRUE(SaveSettingsFile(s));
  s.selectedFolder = u"inbox";
  // The second save has an existing file to replace, unlike the first; neither may leave its
  // temporary or backup copy behind.
  EXPECT_TRUE(SaveSettingsFile(s));
  EXPECT_FALSE(std::filesystem::exists(TemporaryName(s.path)));
  EXPECT_FALSE(std::filesystem::exists(BackupName(s.path)));
  Settings read;
  LoadSettingsFile(s.path, read);
  EXPECT_EQ(read.selectedFolder, u"inbox");
}

// A first run only when no form of the file could hold settings: a copy
// without the stored-file header is what a first run's own write left when it
// was cut short.
TEST(SettingsFile, FirstRunOnlyWhenNoFormOfTheFileCouldHoldSettings) {
  TempDirectory dir;
  const std::string path = dir.File("setup.inf");
  EXPECT_TRUE(SettingsFileMissing(path));
  // None, one and three units, all shorter than the four-unit header, so none of these copies can
  // hold settings.
  for (const char16_t* cut : {u"", u"F", u"FP\x01"}) {
    WriteUnits(TemporaryName(path), cut);
    EXPECT_TRUE(SettingsFileMissing(path));
  }
  WriteUnits(TemporaryName(path), std::u16string(u"FP\x01\0", 4) + u"cut later");
  EXPECT_FALSE(SettingsFileMissing(path));
  std::filesystem::remove(TemporaryName(path));
  // A directory under the copy's name cannot be read, so whether settings are there is unknown and
  // it does not count as a first run.
  std::filesystem::create_directory(TemporaryName(path));
  EXPECT_FALSE(SettingsFileMissing(path));
  std::filesystem::remove(TemporaryName(path));
  WriteUnits(BackupName(path), DefaultSettingsUnits());
  EXPECT_FALSE(SettingsFileMissing(path));
  // The copy an interrupted write left is read in the file's place.
  Settings s;
  LoadSettingsFile(path, s);
  EXPECT_EQ(s.accountName, u"main");
  // Only the backup was there before, so loading has also put a file back in its proper place.
  EXPECT_TRUE(std::filesystem::exists(path));
}

// A damaged file is damage (kept aside, not written over); a file out of
// reach is an error.
TEST(SettingsFile, DamageIsToldFromAFileOutOfReach) {
  TempDirectory dir;
  const std::string path = dir.File("setup.inf");
  WriteUnits(path, u"damaged");
  Settings s;
  try {
    LoadSettingsFile(path, s);
    ADD_FAILURE() << "read";
  } catch (const SExceptionIO& e) {
    EXPECT_EQ(e.Code(), kErrorFileFormat);
    EXPECT_TRUE(SettingsFileDamaged(e, path));
  }
  std::filesystem::remove(path);
  // With a directory in the file's place reading fails as well, but this must not be taken for
  // damage.
  std::filesystem::create_directory(path);
  try {
    LoadSettingsFile(path, s);
    ADD_FAILURE() << "read";
  } catch (const SExceptionIO& e) {
    EXPECT_FALSE(SettingsFileDamaged(e, path));
  }
}

TEST(SettingsFile, DamagedFormsAreKeptAsideUnderFreeNames) {
  TempDirectory dir;
  const std::string path = dir.File("setup.inf");
  WriteUnits(path, u"one");
  WriteUnits(TemporaryName(path), u"two");
  WriteUnits(path + ".damaged", u"older");
  // The main file finds ".damaged" taken and gets ".damaged-2", while the temporary copy's own
  // name is free. The older file keeps its text.
  const std::vector<std::string> kept = KeepDamagedSettingsAside(path);
  EXPECT_EQ(kept, (std::vector<std::string>{path + ".damaged-2", TemporaryName(path) + ".damaged"}));
  EXPECT_EQ(ReadUnits(path + ".damaged"), u"older");
  EXPECT_EQ(ReadUnits(path + ".damaged-2"), u"one");
  // Both forms were moved and not copied, so nothing is left that could hold settings.
  EXPECT_TRUE(SettingsFileMissing(path));
}

}  // namespace
}  // namespace vellumite
