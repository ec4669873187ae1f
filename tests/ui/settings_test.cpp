/*
 * Fixes the layout of the settings file and how it is read, written and recovered. The file is a
 * row of 16-bit units: 4 of header, 4 window values, 22 reserved, 4 column widths, then five texts
 * that each end in 0, the account name last. BuildSettingsUnits and ReadSettingsUnits convert
 * between this row and Settings without touching the disk; loading and saving add the file
 * together with its temporary and backup copies.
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

// Writes the low byte first whatever the machine's own order, so 640, which is 0x0280, becomes 80
// 02.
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
  // Each piece has its length given, since a literal would otherwise end at its first zero byte.
  // The pieces add up to 8 + 8 + 44 + 8 + 8 + 10 = 86.
  std::string expected("F\0P\0\1\0\0\0", 8);
  expected += std::string("\0\0\0\0\x80\x02\xcc\x01", 8);  // 0, 0, 640, 460
  expected += std::string(44, '\0');                       // reserved block, reserved 1 and 2
  expected += std::string("\x24\0\x64\0\x96\0\0\0", 8);    // 36, 100, 150, 0
  expected += std::string(8, '\0');                        // four empty texts
  expected += std::string("m\0a\0i\0n\0\0\0", 10);
  ASSERT_EQ(expected.size(), 86u);
  EXPECT_EQ(Bytes(ReadUnits(dir.File("setup.inf"))), expected);
  EXPECT_EQ(std::filesystem::file_size(dir.File("setup.inf")), 86u);
  // Never over an existing file.
  EXPECT_THROW(WriteDefaultSettingsFile(dir.File("setup.inf")), SExceptionIO);
}

TEST(SettingsFile, FieldsRoundTripAndReservedUnitsAreCarried) {
  Settings s;
  s.left = 30;
  s.top = 41;
  s.width = 800;
  s.height = 600;
  // Every reserved unit gets a different value, so that a shifted or swapped one shows.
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
  // 39 units are the 34 fixed ones and five ending zeros. The rest are the lengths of the texts: 6
  // for "outbox", 2 for "12", 1 and 1, and 4 for "work", in all 53.
  EXPECT_EQ(units.size(), 39u + 6 + 2 + 1 + 1 + 4);
  Settings read;
  ReadSettingsUnits(units, "setup.inf", read);
  // Building again from what was read compares every stored field at once.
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
  // The units have no sign: -4 is stored as 65536 - 4 = 65532, and -30 as 65506. Both lie far
  // beyond a screen of 1024 by 768, so the placement check moves such a window to 10, 10.
  EXPECT_EQ(read.left, 65532);
  EXPECT_EQ(read.top, 65506);
  const Placement p = PlacementCheck(read.left, read.top, 640, 460, 1024, 768);
  EXPECT_EQ(p.left, 10);
  EXPECT_EQ(p.top, 10);
}

TEST(SettingsFile, PlacementCheck) {
  struct Row {
    const char* name;
    int left, top, width, height;
    int expectedLeft, expectedTop;
  };
  // Each axis is judged alone. It goes back to 10 when the near edge reaches the screen size less
  // 2 (1022 of 1024, 766 of 768) or when the far edge is below 0: -700 + 640 = -60 is moved, while
  // -640 + 640 = 0 stays.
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

TEST(SettingsFile, VersionsAndShortFiles) {
  struct Row {
    const char* name;
    std::u16string units;
    bool accepted;
  };
  // The default file without its header, so that the rows differ in the first four units only.
  const std::u16string rest = DefaultSettingsUnits().substr(4);
  // The third unit is the major version and the fourth the minor. Up to 1.0 a file is read, and
  // 0.7 passes although its minor number is higher. The lengths are given because of the zeros
  // inside.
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
        ADD_FAILURE() << "accepted";
      } catch (const SExceptionIO& e) {
        EXPECT_EQ(e.Code(), kErrorFileFormat);
        EXPECT_EQ(e.FileName(), "setup.inf");
      }
    }
  }
}

TEST(SettingsFile, AFileCutShortKeepsWhatItHasAndDefaultsForTheRest) {
  Settings full;
  full.left = 5;
  full.top = 6;
  full.width = 700;
  full.height = 500;
  full.columnWidths = {20, 90, 140, 300};
  full.selectedFolder = u"inbox";
  full.selectedMessage = u"17";
  full.accountName = u"work";
  const std::u16string units = BuildSettingsUnits(full);
  struct Row {
    const char* name;
    // Counted in units, not bytes.
    size_t keep;
    int width;
    int column1;
    std::u16string selectedFolder;
    std::u16string account;
  };
  // The width is unit 6, so 7 units keep it and lose the height. The column widths are units 30 to
  // 33, so 32 units still hold column 1. With 37 units, unit 34 ends the empty first text and 35
  // and 36 are "in": a text stops where the file stops.
  const std::vector<Row> rows = {
      {"header only", 4, 640, 100, u"", u"main"},
      {"inside the window values", 7, 700, 100, u"", u"main"},
      {"inside the reserved block", 20, 700, 100, u"", u"main"},
      {"inside the column widths", 32, 700, 90, u"", u"main"},
      {"fixed part only", 34, 700, 90, u"", u"main"},
      {"inside the second text", 37, 700, 90, u"in", u"main"},
      {"the last text without its 0", units.size() - 1, 700, 90, u"inbox", u"work"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Settings s;
    ReadSettingsUnits(units.substr(0, row.keep), "setup.inf", s);
    EXPECT_EQ(s.width, row.width);
    EXPECT_EQ(s.columnWidths[1], row.column1);
    EXPECT_EQ(s.selectedFolder, row.selectedFolder);
    EXPECT_EQ(s.accountName, row.account);
  }
}

TEST(SettingsFile, SavedTwiceLeavesOneFileAndNoCopies) {
  TempDirectory dir;
  Settings s;
  s.path = dir.File("setup.inf");
  EXPECT_TRUE(SaveSettingsFile(s));
  s.selectedFolder = u"inbox";
  // The first save made a new file; this one has to replace an existing one, which is the case
  // that needs the extra copies.
  EXPECT_TRUE(SaveSettingsFile(s));
  EXPECT_FALSE(std::filesystem::exists(TemporaryName(s.path)));
  EXPECT_FALSE(std::filesystem::exists(BackupName(s.path)));
  Settings read;
  LoadSettingsFile(s.path, read);
  EXPECT_EQ(read.selectedFolder, u"inbox");
}

TEST(SettingsFile, FirstRunOnlyWhenNoFormOfTheFileExists) {
  TempDirectory dir;
  const std::string path = dir.File("setup.inf");
  EXPECT_TRUE(SettingsFileMissing(path));
  // Even an unreadable copy means that settings once existed, so defaults must not be written as
  // on a first run.
  WriteUnits(TemporaryName(path), u"damaged");
  EXPECT_FALSE(SettingsFileMissing(path));
  std::filesystem::remove(TemporaryName(path));
  WriteUnits(BackupName(path), DefaultSettingsUnits());
  EXPECT_FALSE(SettingsFileMissing(path));
  // The copy an interrupted write left is read in the file's place.
  Settings s;
  LoadSettingsFile(path, s);
  EXPECT_EQ(s.accountName, u"main");
  // Loading also puts the file back under its proper name.
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(SettingsFile, ADamagedCopyAloneIsAnErrorNotAFirstRun) {
  TempDirectory dir;
  const std::string path = dir.File("setup.inf");
  WriteUnits(TemporaryName(path), u"damaged");
  Settings s;
  try {
    LoadSettingsFile(path, s);
    ADD_FAILURE() << "read";
  } catch (const SExceptionIO& e) {
    // With neither the file nor a usable copy, the caller gets an open error instead of silent
    // defaults.
    EXPECT_EQ(e.Code(), kErrorFileOpen);
  }
}

}  // namespace
}  // namespace vellumite
