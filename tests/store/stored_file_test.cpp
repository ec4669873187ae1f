/*
 * Checks how a stored file is written safely, swept, recovered and decoded, using real files in a
 * fresh temporary directory for each case. Safe writes go through a temporary beside the target
 * and a rename, so the tests look at the target's content and at what is left around it. Failures
 * are forced through one shared hook that is consulted by step, which lets the table tests stop a
 * write at a chosen point. The later tests cover reading: first the header check on whole files,
 * then the unit reader and writer on strings in memory.
 */
#include "store/stored_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/store/store_test_support.h"
#include "text/errors.h"

namespace vellumite {
namespace {

using test::Exists;
using test::Header;
using test::ReadUnits;
using test::TempDirectory;
using test::U;
using test::WriteBytes;
using test::WriteUnits;

// Seven units: the four of the header (F, P, 1, 0) and three of content.
const std::u16string kValid = Header() + u"abc";

// The mask keeps the nine permission bits, since st_mode also carries the file type and a plain
// comparison with 0600 would fail.
int ModeOf(const std::string& path) {
  struct stat status;
  EXPECT_EQ(::stat(path.c_str(), &status), 0);
  return status.st_mode & 0777;
}

// Restores the safe write's failure hook when a test ends.
class HookGuard {
 public:
  // The hook is shared by all safe writes, and the lambdas passed here may capture a table row by
  // reference, so a guard must end before the row does.
  explicit HookGuard(SafeWriteFailureHook hook) { SetSafeWriteFailureHook(std::move(hook)); }
  // An empty hook is set, not the one that was there before, so guards must not be nested: the
  // inner one's end would also switch off the outer one.
  ~HookGuard() { SetSafeWriteFailureHook({}); }
};

TEST(SafeWrite, WritesLittleEndianUnitsAndLeavesNoSideFiles) {
  TempDirectory dir;
  const std::string path = dir.File("a.fpf");
  // The backup is not even a valid stored file. A successful write must still remove it, or a
  // later recovery could find it.
  WriteBytes(BackupName(path), "stale backup of an earlier run");
  ASSERT_TRUE(SafeWrite(path, Header() + U({0x1234})));
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The length 10 is given because the text holds zeros and would otherwise end after "F". Eight
  // bytes are the header, and 0x1234 follows with its low byte first, as 34 12.
  EXPECT_EQ(bytes, std::string("F\0P\0\x01\0\0\0\x34\x12", 10));
  EXPECT_FALSE(Exists(TemporaryName(path)));
  EXPECT_FALSE(Exists(BackupName(path)));
  EXPECT_EQ(ModeOf(path), 0600);
}

TEST(SafeWrite, ReplacesAnOldFileAndNarrowsALeftoverTemporaryMode) {
  TempDirectory dir;
  const std::string path = dir.File("b.fpm");
  WriteUnits(path, Header() + u"old");
  // A rename carries the temporary's mode to the target. If the write reused this file with its
  // 0644 unchanged, the result would be readable by others.
  WriteBytes(TemporaryName(path), "half");
  ::chmod(TemporaryName(path).c_str(), 0644);
  ASSERT_TRUE(SafeWrite(path, kValid));
  EXPECT_EQ(ReadUnits(path), kValid);
  EXPECT_EQ(ModeOf(path), 0600);
}

// Every failing step leaves the previous content in place and no temporary.
TEST(SafeWrite, FailingStepsKeepTheOldFile) {
  struct Row {
    const char* name;
    SafeWriteStep step;
    // SafeWrite reports in two ways: the open, write and sync steps raise, while a failed rename
    // only answers false.
    std::optional<int> error;  // the code raised, or none when false is answered
  };
  const Row rows[] = {
      {"open", SafeWriteStep::Open, kErrorFileOpen},
      {"write", SafeWriteStep::Write, kErrorFileWrite},
      {"sync", SafeWriteStep::Sync, kErrorFileWrite},
      {"rename", SafeWriteStep::Rename, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDirectory dir;
    const std::string path = dir.File("c.fdb");
    const std::u16string old = Header() + u"previous";
    WriteUnits(path, old);
    // Answering true makes the step fail. Only the row's own step is hit, so the steps before it
    // run for real.
    HookGuard guard([&](SafeWriteStep step, const std::string&) { return step == row.step; });
    if (row.error) {
      try {
        SafeWrite(path, kValid);
        ADD_FAILURE() << "no error raised";
      } catch (const SExceptionIO& error) {
        EXPECT_EQ(error.Code(), *row.error);
        // The error names the file the caller asked for, not the temporary the write was working
        // on.
        EXPECT_EQ(error.FileName(), path);
      }
    } else {
      EXPECT_FALSE(SafeWrite(path, kValid));
    }
    EXPECT_EQ(ReadUnits(path), old);
    EXPECT_FALSE(Exists(TemporaryName(path)));
  }
}

// The directory is synced after the rename, so false here does not mean that the old content was
// kept, unlike a false from a failed rename.
TEST(SafeWrite, FailedDirectorySyncIsReported) {
  TempDirectory dir;
  const std::string path = dir.File("d.fdb");
  HookGuard guard(
      [](SafeWriteStep step, const std::string&) { return step == SafeWriteStep::SyncDirectory; });
  EXPECT_FALSE(SafeWrite(path, kValid));
  EXPECT_EQ(ReadUnits(path), kValid);  // in place, but not known to be durable
}

TEST(SafeWrite, MissingDirectoryIsAnOpenError) {
  TempDirectory dir;
  try {
    // The parent directories are not created on the way, so the failure comes at the opening of
    // the temporary.
    SafeWrite(dir.File("no/such/file"), kValid);
    ADD_FAILURE();
  } catch (const SExceptionIO& error) {
    EXPECT_EQ(error.Code(), kErrorFileOpen);
  }
}

// The safe write of files outside the store: every failing step leaves the
// old content and no temporary file of any name beside it.
TEST(SafeWriteFile, FailingStepsKeepTheOldFileAndLeaveNothingBeside) {
  struct Row {
    const char* name;
    SafeWriteStep step;
    // Not optional as in the SafeWrite table: here each failing step raises, the rename and the
    // directory sync included, and a failed open has the create code.
    int error;
  };
  const Row rows[] = {
      {"open", SafeWriteStep::Open, kErrorFileCreate},
      {"write", SafeWriteStep::Write, kErrorFileWrite},
      {"sync", SafeWriteStep::Sync, kErrorFileWrite},
      {"rename", SafeWriteStep::Rename, kErrorFileWrite},
      {"directory sync", SafeWriteStep::SyncDirectory, kErrorFileWrite},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDirectory dir;
    const std::string path = dir.File("out.png");
    WriteBytes(path, "previous");
    {
      // The inner block ends the guard before the results are examined, so the checks run with no
      // failure hook set.
      HookGuard guard([&](SafeWriteStep step, const std::string&) { return step == row.step; });
      try {
        SafeWriteFile(path, "new content");
        ADD_FAILURE() << "no error raised";
      } catch (const SExceptionIO& error) {
        EXPECT_EQ(error.Code(), row.error);
        EXPECT_EQ(error.FileName(), path);
      }
    }
    std::ifstream in(path, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The directory sync is left out because by then the rename has already put the new content in
    // place; only the error and the absence of side files are checked for it.
    if (row.step != SafeWriteStep::SyncDirectory) {
      EXPECT_EQ(kept, "previous");
    }
    // Counting all entries finds a leftover whatever its name is: the target alone gives 1, and a
    // forgotten temporary would give 2.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Dir())) ++files;
    EXPECT_EQ(files, 1u);
  }
}

// A writer's pieces arrive whole, and nothing is at the target before Commit.
TEST(SafeFileWriter, WritesItsPiecesOnlyOnCommit) {
  TempDirectory dir;
  const std::string path = dir.File("out.png");
  WriteBytes(path, "previous");
  {
    SafeFileWriter writer(path);
    writer.Write("new ");
    writer.Write(std::string(3u << 20, 'x'));  // pieces of more than one writeback
    // Opened while the writer is still active, to show that 3 MiB of pieces have not touched the
    // target.
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "previous");
    writer.Commit();
  }
  EXPECT_EQ(std::filesystem::file_size(path), 4 + (3u << 20));
  {
    // Going out of scope without Commit must discard the pieces and remove the temporary: the size
    // stays at 4 + 3145728 bytes, and the target is the only entry.
    SafeFileWriter abandoned(path);
    abandoned.Write("never put in place");
  }
  EXPECT_EQ(std::filesystem::file_size(path), 4 + (3u << 20));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Dir()), {}), 1);
}

// The sweep takes only what an interrupted safe write left: files named as
// its temporaries that no live writer holds.
TEST(RemoveAbandonedTemporaries, RemovesOnlyTheFilesNoWriterHolds) {
  TempDirectory dir;
  const std::string target = dir.File("letter.png");
  // The one file the sweep should take: the prefix of 11 characters, then six more, a regular
  // file, and held by nobody.
  WriteBytes(dir.File(".vellumite-Ab3xYz"), "left by a killed conversion");
  WriteBytes(dir.File(".vellumite-Ab3xYz7"), "another name");  // seven characters
  WriteBytes(dir.File("vellumite-Ab3xYz"), "no dot");
  WriteBytes(dir.File("notes.txt"), "the user's");
  // "folder" and "linked" also have six characters, so these two entries match by name and are
  // spared only for being a directory and a symbolic link.
  std::filesystem::create_directory(dir.File(".vellumite-folder"));
  WriteBytes(dir.File("kept.txt"), "behind a link");
  std::filesystem::create_symlink(dir.File("kept.txt"), dir.File(".vellumite-linked"));
  std::filesystem::create_directory(dir.File("sub"));
  WriteBytes(dir.File("sub/.vellumite-Qq1234"), "in another folder");
  // The live writer's temporary has the same form of name as the abandoned one, so only the
  // writer's hold on it can tell them apart.
  SafeFileWriter live(target);
  live.Write("still being written");

  RemoveAbandonedTemporaries(target);

  // Left: everything but the abandoned file, the live writer's file among
  // the names of six characters.
  std::vector<std::string> names;
  int temporaries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Dir())) {
    const std::string name = entry.path().filename().string();
    // 17 is the 11 characters of the prefix plus six. The link test is needed because
    // is_regular_file follows links and would count .vellumite-linked through kept.txt.
    if (name.size() == 17 && name.starts_with(".vellumite-") && entry.is_regular_file() &&
        !entry.is_symlink())
      ++temporaries;
    else
      names.push_back(name);
  }
  // A directory is listed in no particular order, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".vellumite-Ab3xYz7", ".vellumite-folder", ".vellumite-linked",
                                             "kept.txt", "notes.txt", "sub", "vellumite-Ab3xYz"}));
  EXPECT_EQ(temporaries, 1);
  EXPECT_FALSE(Exists(dir.File(".vellumite-Ab3xYz")));
  EXPECT_TRUE(Exists(dir.File("sub/.vellumite-Qq1234")));
  // The commit proves that the sweep left the writer's temporary usable, beyond its name still
  // being listed.
  live.Commit();
  std::ifstream in(target, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "still being written");
}

TEST(RecoverStoredFile, TakesTheFirstCompleteCopy) {
  struct Row {
    const char* name;
    // The temporary is tried before the backup, and each must have a complete header to be taken.
    // A temporary of F, P, 1 is one unit short, so the backup is used.
    std::optional<std::u16string> temporary, backup;
    std::optional<std::u16string> recovered;  // none: nothing recovered
  };
  const std::u16string other = Header() + u"other";
  const Row rows[] = {
      {"temporary only", kValid, std::nullopt, kValid},
      {"backup only", std::nullopt, kValid, kValid},
      {"temporary wins", kValid, other, kValid},
      {"broken temporary falls back", U({u'X', u'X', 1, 0}), other, other},
      {"short temporary falls back", U({u'F', u'P', 1}), other, other},
      {"both broken", u"FP", U({u'P', u'F', 1, 0}), std::nullopt},
      {"neither", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDirectory dir;
    const std::string path = dir.File("main.aci");
    if (row.temporary) WriteUnits(TemporaryName(path), *row.temporary);
    if (row.backup) WriteUnits(BackupName(path), *row.backup);
    EXPECT_EQ(RecoverStoredFile(path), row.recovered.has_value());
    if (row.recovered) {
      EXPECT_EQ(ReadUnits(path), *row.recovered);
    }
  }
}

// True means that a file stands at the path, not that something was recovered: the existing file
// stays even though a valid temporary lies beside it.
TEST(RecoverStoredFile, LeavesAnExistingFileAlone) {
  TempDirectory dir;
  const std::string path = dir.File("x.fpf");
  WriteUnits(path, kValid);
  WriteUnits(TemporaryName(path), Header() + u"newer");
  EXPECT_TRUE(RecoverStoredFile(path));
  EXPECT_EQ(ReadUnits(path), kValid);
}

TEST(ReadStoredFile, RefusesShortAndForeignFiles) {
  struct Row {
    const char* name;
    std::string bytes;
    // Versions above 1.0 are refused, even 1.1, while the older 0.7 is accepted. The length must
    // reach the eight bytes of the header, so seven bytes fail and nine pass.
    int error;  // 0: accepted
  };
  const Row rows[] = {
      {"empty", "", kErrorFileFormat},
      {"three units", std::string("F\0P\0\x01\0", 6), kErrorFileFormat},
      {"seven bytes", std::string("F\0P\0\x01\0\0", 7), kErrorFileFormat},
      {"wrong signature", std::string("F\0Q\0\x01\0\0\0", 8), kErrorFileFormat},
      {"version 2.0", std::string("F\0P\0\x02\0\0\0", 8), kErrorFileFormat},
      {"version 1.1", std::string("F\0P\0\x01\0\x01\0", 8), kErrorFileFormat},
      {"version 0.7", std::string("F\0P\0\0\0\x07\0", 8), 0},
      {"version 1.0 with an odd byte", std::string("F\0P\0\x01\0\0\0\x41", 9), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDirectory dir;
    const std::string path = dir.File("f");
    WriteBytes(path, row.bytes);
    try {
      std::u16string units = ReadStoredFile(path);
      // Reached only when nothing was raised, so a row that expects a refusal fails here.
      EXPECT_EQ(row.error, 0);
      // The header is part of what is returned. Nine bytes also give four units, since the odd
      // last byte is dropped.
      EXPECT_EQ(units.size(), 4u);
    } catch (const SExceptionIO& error) {
      EXPECT_EQ(error.Code(), row.error);
      EXPECT_EQ(error.FileName(), path);
    }
  }
}

// A missing file is told apart from an empty one, which opens but is refused for its format.
TEST(ReadStoredFile, MissingFileIsAnOpenError) {
  TempDirectory dir;
  try {
    ReadStoredFile(dir.File("absent.aci"));
    ADD_FAILURE();
  } catch (const SExceptionIO& error) {
    EXPECT_EQ(error.Code(), kErrorFileOpen);
  }
}

TEST(ReadWholeFile, ReadsUnitsAndRefusesWhatIsNoRegularFile) {
  TempDirectory dir;
  const std::string path = dir.File("units");
  // Three units are too few for a stored file's header, yet they are accepted here: this reader
  // checks no signature or version.
  WriteBytes(path, std::string("F\0P\0\x34\x12\x41", 7));
  EXPECT_EQ(ReadWholeFile(path), U({u'F', u'P', 0x1234}));  // the odd last byte is dropped
  EXPECT_EQ(FileUnits(path), 3u);
  for (const std::string& notAFile : {dir.File(""), dir.File("absent")}) {
    SCOPED_TRACE(notAFile);
    try {
      ReadWholeFile(notAFile);
      ADD_FAILURE();
    } catch (const SExceptionIO& error) {
      EXPECT_EQ(error.Code(), kErrorFileOpen);
      EXPECT_EQ(error.FileName(), notAFile);
    }
  }
}

TEST(UnitReader, ReadsFieldsAndStopsAtTheEnd) {
  const std::u16string units = Header() + U({1, 2, 3, u'a', u'b', 0, u'z'});
  // The reader starts behind the header, so the first number is made of the units 1 and 2, high
  // unit first. The "p" is the file name that its errors carry.
  UnitReader reader(units, "p");
  EXPECT_EQ(reader.Number32(), 0x00010002u);
  EXPECT_FALSE(reader.Flag());  // 3 is not 1
  EXPECT_EQ(reader.Text(), u"ab");
  // A failed read must not move the position, or the next Unit call could not still return "z".
  EXPECT_THROW(reader.Text(), SExceptionIO);  // "z" has no 0
  EXPECT_EQ(reader.Unit(), u'z');
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_THROW(reader.Unit(), SExceptionIO);
  EXPECT_THROW(reader.Skip(1), SExceptionIO);
}

TEST(UnitReader, HalfANumberAtTheEndIsRefused) {
  // One unit is left after the header, but a 32-bit number needs two.
  const std::u16string units = Header() + U({7});
  UnitReader reader(units, "p");
  try {
    reader.Number32();
    ADD_FAILURE();
  } catch (const SExceptionIO& error) {
    EXPECT_EQ(error.Code(), kErrorFileFormat);
    EXPECT_EQ(error.FileName(), "p");
  }
}

TEST(UnitWriter, BuildsTheConventions) {
  UnitWriter writer;
  writer.Header();
  writer.Number32(0x12345678);
  writer.Text(std::optional<std::u16string>());
  // The length 3 keeps the inner zero and the "b" in the view; without it the view would end at
  // the zero by itself and the cut would go untested.
  writer.Text(std::u16string_view(u"a\0b", 3));  // cut at the inner 0
  writer.Flag(true);
  // A missing text is written as a lone 0, like an empty one, and the high half of the number
  // comes first.
  EXPECT_EQ(writer.Units(), Header() + U({0x1234, 0x5678, 0, u'a', 0, 1}));
}

TEST(UnitWriter, LongTextsAreCutAtTheirFirstZero) {
  struct Row {
    const char* name;
    // With length 23 and the zero at 6, six units and one closing 0 are written. With the zero at
    // 15 of 16, the result ends in one 0, not two.
    size_t length, zeroAt;  // zeroAt == length: no zero
  };
  const Row rows[] = {
      {"none", 37, 37}, {"first unit", 9, 0}, {"inside a word", 23, 6}, {"last unit", 16, 15}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::u16string text(row.length, u'w');
    if (row.zeroAt < row.length) text[row.zeroAt] = 0;
    UnitWriter writer;
    writer.Text(text);
    EXPECT_EQ(writer.Units(), std::u16string(row.zeroAt, u'w') + U({0}));
  }
}

}  // namespace
}  // namespace vellumite
