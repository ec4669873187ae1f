/*
 * Checks how language files are split into lines and searched by section and key, where a line
 * reads key, "Eng=", text. The table tests parse bytes built in memory, so they need no disk. The
 * tests of the global functions use a real file in the program directory instead. The file those
 * functions load stays in memory for the whole process, so their fixture unloads it before and
 * after each test; otherwise one test would answer from another's file.
 */
#include "text/language_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/fifo_watch.h"
#include "text/errors.h"
#include "text/program_directory.h"
#include "text/utf.h"

namespace vellumite {
namespace {

// The bytes of a UTF-16LE file holding `text` (no byte-order mark added).
std::string Utf16LeBytes(std::u16string_view text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

// The mark goes through the same encoder as the text and so comes out as FF FE.
std::string WithBom(std::u16string_view text) { return Utf16LeBytes(u"\uFEFF") + Utf16LeBytes(text); }

// Holds the traps that the rows below ask for: a key given twice, a key with nothing after "Eng",
// a longer key that begins like another one, and a last line without a line end.
constexpr char16_t kSample[] =
    u"[ShellMenu]\r\n"
    u"FileExitEng=E&xit\r\n"
    u"FileExitKeyEng=Alt+F4\r\n"
    u"\r\n"
    u"EmptyEng=\r\n"
    u"BareEng\r\n"
    u"not a key line\r\n"
    u"[EditorMenu]\r\n"
    u"UndoEng=Undo\r\n"
    u"UndoEng=second Undo\r\n"
    u"FileExitPrefixEng=never the answer for FileExit\r\n"
    u"[Tail]\r\n"
    u"LastEng=no line end";

struct LookupRow {
  const char* name;
  const char16_t* section;
  const char16_t* key;
  // No value means the key was not found, which differs from a key found with an empty text.
  std::optional<std::u16string> expected;
};

class LanguageFileLookup : public ::testing::TestWithParam<LookupRow> {};

TEST_P(LanguageFileLookup, Answers) {
  LanguageFile file;
  file.LoadBytes(WithBom(kSample));
  const LookupRow& row = GetParam();
  // The result is a view that owns no characters, so `file` has to outlive the comparisons.
  const std::optional<std::u16string_view> text = file.Text(row.section, row.key);
  // Stops the test on a mismatch, so `row.expected` is sure to hold a value when it is read below.
  ASSERT_EQ(text.has_value(), row.expected.has_value());
  if (text) {
    EXPECT_EQ(*text, *row.expected);
  }
}

// Names must match in full and in case. Callers leave out the ending "Eng", so asking for
// FileExitEng finds nothing although the sample has such a line. The accelerator of an item is an
// ordinary key with "Key" added: FileExitKey is answered by the line FileExitKeyEng.
INSTANTIATE_TEST_SUITE_P(
    Rows, LanguageFileLookup,
    ::testing::Values(LookupRow{"KeyOfItsSection", u"ShellMenu", u"FileExit", u"E&xit"},
                      LookupRow{"AcceleratorKey", u"ShellMenu", u"FileExitKey", u"Alt+F4"},
                      LookupRow{"KeyOfAnotherSectionNotFound", u"EditorMenu", u"FileExit", std::nullopt},
                      LookupRow{"SectionNamePrefixNotASection", u"Edit", u"Undo", std::nullopt},
                      LookupRow{"SectionNameLongerNotASection", u"EditorMenuX", u"Undo", std::nullopt},
                      LookupRow{"SectionCaseMatters", u"editormenu", u"Undo", std::nullopt},
                      LookupRow{"FirstLineOfAKeyWins", u"EditorMenu", u"Undo", u"Undo"},
                      LookupRow{"EmptyTextIsNotNone", u"ShellMenu", u"Empty", u""},
                      LookupRow{"KeyAndEngAloneIsEmptyText", u"ShellMenu", u"Bare", u""},
                      LookupRow{"MissingKey", u"ShellMenu", u"Missing", std::nullopt},
                      LookupRow{"KeyThatBeginsAnotherKeyNotFound", u"ShellMenu", u"File", std::nullopt},
                      LookupRow{"KeyWithoutEngNotFound", u"ShellMenu", u"FileExitEng", std::nullopt},
                      LookupRow{"LastLineWithoutLineEnd", u"Tail", u"Last", u"no line end"},
                      LookupRow{"MissingSection", u"Nowhere", u"FileExit", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LanguageFile, SectionCacheFollowsTheRequests) {
  LanguageFile file;
  file.LoadBytes(WithBom(kSample));
  EXPECT_EQ(file.Text(u"ShellMenu", u"FileExit"), u"E&xit");
  EXPECT_EQ(file.Text(u"EditorMenu", u"Undo"), u"Undo");
  // Undo exists in the section asked for just before, so an answer here would mean that the old
  // section was still in use. The same miss is repeated after a hit, as a missing section must not
  // leave the previous one in force.
  EXPECT_EQ(file.Text(u"Nowhere", u"Undo"), std::nullopt);
  EXPECT_EQ(file.Text(u"ShellMenu", u"FileExit"), u"E&xit");
  EXPECT_EQ(file.Text(u"Nowhere", u"Undo"), std::nullopt);
}

TEST(LanguageFile, EmptyLinesAreDroppedOtherLinesKept) {
  LanguageFile file;
  // Two empty lines stand between the section and the key, and the line end at the close adds no
  // third line.
  file.LoadBytes(WithBom(u"[A]\r\n\r\n\r\nxEng=1\r\n"));
  ASSERT_EQ(file.Lines().size(), 2u);
  EXPECT_EQ(file.Lines()[0], u"[A]");
  EXPECT_EQ(file.Lines()[1], u"xEng=1");
}

// Files that are cut, odd or damaged: a clear answer, never a read outside
// the buffer.
struct DamagedRow {
  const char* name;
  std::string bytes;
  std::optional<std::u16string> expected;  // of (A, x)
};

class LanguageFileDamaged : public ::testing::TestWithParam<DamagedRow> {};

TEST_P(LanguageFileDamaged, ReadsSafely) {
  LanguageFile file;
  // Takes the bytes as they are, without adding a mark, since some rows are about a missing or
  // half mark.
  file.LoadBytes(GetParam().bytes);
  const std::optional<std::u16string_view> text = file.Text(u"A", u"x");
  ASSERT_EQ(text.has_value(), GetParam().expected.has_value());
  if (text) {
    EXPECT_EQ(*text, *GetParam().expected);
  }
}

// A lone carriage return ends a line and the unit after it is kept, while line feeds alone do not
// make the section findable. Without a mark the bytes still count as UTF-16LE. The length 16 in
// the NUL row carries the text past its NUL and ends it after the carriage return. A value of 5000
// units comes back whole.
INSTANTIATE_TEST_SUITE_P(
    Rows, LanguageFileDamaged,
    ::testing::Values(DamagedRow{"Empty", "", std::nullopt}, DamagedRow{"OneByte", "\xFF", std::nullopt},
                      DamagedRow{"OnlyTheMark", WithBom(u""), std::nullopt},
                      DamagedRow{"OddLastByteDropped", WithBom(u"[A]\r\nxEng=ab") + "c", u"ab"},
                      DamagedRow{"CarriageReturnLast", WithBom(u"[A]\r\nxEng=v\r"), u"v"},
                      DamagedRow{"LoneCarriageReturnKeepsNextLine", WithBom(u"[A]\rxEng=v"), u"v"},
                      DamagedRow{"OnlyLineFeeds", WithBom(u"[A]\nxEng=v\n"), std::nullopt},
                      DamagedRow{"NulEndsItsLine", WithBom(std::u16string(u"[A]\r\nxEng=ab\0cd\r\n", 16)),
                                 u"ab"},
                      DamagedRow{"NoByteOrderMark", Utf16LeBytes(u"[A]\r\nxEng=v\r\n"), u"v"},
                      DamagedRow{"UnclosedSectionLine", WithBom(u"[A\r\nxEng=v\r\n"), std::nullopt},
                      DamagedRow{"LongValue", WithBom(u"[A]\r\nxEng=" + std::u16string(5000, u'w')),
                                 std::u16string(5000, u'w')}),
    [](const auto& info) { return std::string(info.param.name); });

// Points the program directory at a directory of this process and drops the loaded file on both
// sides of a test.
class GlobalLanguageFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("vellumite-lang-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    SetProgramDirectory(dir_.string());
    UnloadLanguageFileForTesting();
  }
  void TearDown() override {
    // Without this the text loaded here would go on answering after its file is deleted.
    UnloadLanguageFileForTesting();
    std::filesystem::remove_all(dir_);
    SetProgramDirectory("");
  }
  std::filesystem::path dir_;
};

TEST_F(GlobalLanguageFileTest, FirstLookupLoadsTheFileOnce) {
  std::ofstream(dir_ / "vellumite.lng", std::ios::binary) << WithBom(u"[Button]\r\nOKEng=OK\r\n");
  EXPECT_EQ(LangText(u"Button", u"OK"), u"OK");
  // With the file gone, the next lookup can only be answered from memory.
  std::filesystem::remove(dir_ / "vellumite.lng");
  EXPECT_EQ(LangCaption(u"Button", u"OK"), u"OK");  // kept for the whole run
  // A caption that is missing gives an empty text rather than an error.
  EXPECT_EQ(LangCaption(u"Button", u"Cancel"), u"");
}

TEST_F(GlobalLanguageFileTest, MissingFileRaisesOpenError) {
  try {
    LangText(u"Button", u"OK");
    // FAIL returns from the test and throws nothing, so the handler below sees only errors of the
    // lookup.
    FAIL() << "no error raised";
  } catch (const SExceptionIO& e) {
    EXPECT_EQ(e.Code(), kErrorFileOpen);
    EXPECT_EQ(e.FileName(), (dir_ / "vellumite.lng").string());
  }
}

TEST_F(GlobalLanguageFileTest, DirectoryInPlaceOfTheFileIsAnError) {
  // On Linux a directory can be opened for reading and only the read fails, so checking the
  // opening alone would not notice it.
  std::filesystem::create_directory(dir_ / "vellumite.lng");
  EXPECT_THROW(LoadLanguageFile(), SExceptionIO);
}

TEST_F(GlobalLanguageFileTest, FifoInPlaceOfTheFileIsRefusedWithoutWaiting) {
  FifoWatch fifo((dir_ / "vellumite.lng").string());
  // If the FIFO could not be made, the missing file would raise the same exception and the test
  // would pass without testing anything.
  ASSERT_TRUE(fifo.Made());
  EXPECT_THROW(LoadLanguageFile(), SExceptionIO);
  // Opening a FIFO for reading normally blocks until a writer comes, which would hang the program
  // at its first caption.
  EXPECT_FALSE(fifo.ReaderWaited());
}

}  // namespace
}  // namespace vellumite
