/*
 * Covers the way from an error code to the text shown for it, and the readers beneath. ErrorKey
 * turns a code into a key, the key is looked up in the [Errors] section of errors.lng in the
 * program directory, and %s in the text found is replaced by the file name. The fixture supplies
 * that file from a temporary directory; the profile reader, the formatter and the UTF conversions
 * are also tested on strings alone.
 */
#include "text/errors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "text/profile_reader.h"
#include "text/program_directory.h"
#include "text/utf.h"

namespace vellumite {
namespace {

class ErrorTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    dir_ = std::filesystem::temp_directory_path() / ("vellumite-errors-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    SetProgramDirectory(dir_.string());
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    // The program directory outlives the fixture, so it is reset to keep later tests from pointing
    // at a removed directory.
    SetProgramDirectory("");
  }
  void WriteErrors(const std::string& ascii) {
    // The temporary stream is destroyed at the end of the statement, so the file is flushed and
    // closed before ErrorText reads it.
    std::ofstream(dir_ / "errors.lng", std::ios::binary) << ascii;
  }
  std::filesystem::path dir_;
};

TEST_F(ErrorTextTest, MissingFileGivesUndefined) {
  EXPECT_EQ(SException(3001).ErrorText(), u"Undefined Application Error");
}

TEST_F(ErrorTextTest, KeysFollowTheCodeTable) {
  WriteErrors(
      "[Errors]\r\nError09Eng=Cannot open %s.\r\nError05Eng=No font\r\nError99Eng=Other\r\nError13Eng=\r\n");
  // Code 2000 leads to Error05, while 12345 has no key of its own and falls back to Error99.
  EXPECT_EQ(SException(2000).ErrorText(), u"No font");
  EXPECT_EQ(SException(12345).ErrorText(), u"Other");
  EXPECT_EQ(SExceptionIO(3001, "/tmp/a b.fpm").ErrorText(), u"Cannot open /tmp/a b.fpm.");
  // A key present with an empty value: the second lookup's default does not apply.
  EXPECT_EQ(SExceptionIO(3005, "x").ErrorText(), u"");
}

// The keys run on from Error02 to Error17 while the codes jump between groups: 2003 is Error08 and
// 3001 is already Error09. Codes just outside a group, such as 3000 and 4019, get Error99.
TEST(ErrorKey, EveryCodeWithATextHasItsOwnKey) {
  const struct {
    int32_t code;
    const char16_t* key;
  } rows[] = {
      {999, u"Error02"},  {1000, u"Error03"}, {1001, u"Error04"}, {2000, u"Error05"}, {2001, u"Error06"},
      {2002, u"Error07"}, {2003, u"Error08"}, {3001, u"Error09"}, {3002, u"Error10"}, {3003, u"Error11"},
      {3004, u"Error12"}, {3005, u"Error13"}, {3006, u"Error14"}, {4016, u"Error15"}, {4017, u"Error16"},
      {4018, u"Error17"}, {4019, u"Error99"}, {0, u"Error99"},    {-1, u"Error99"},   {3000, u"Error99"},
  };
  for (const auto& row : rows) EXPECT_EQ(ErrorKey(row.code), row.key) << row.code;
}

// Given to printf, %n would write to memory and %d would read an argument nobody passed. Here they
// come out as typed, %% shrinks to one percent sign, and a %s brought in by the path is not
// expanded again.
TEST_F(ErrorTextTest, FileTextIsNeverAFormat) {
  WriteErrors("[Errors]\r\nError09Eng=%n%d%x %s %s %%\r\n");
  EXPECT_EQ(SExceptionIO(3001, "%s").ErrorText(), u"%n%d%x %s %s %");
}

TEST(FormatWithOneString, Placeholders) {
  struct Row {
    const char16_t* format;
    const char16_t* expected;
  };
  // The variants %ls and %S are filled like %s, and a percent sign that ends the text stays.
  const Row rows[] = {
      {u"open %s now", u"open F now"},        {u"open %ls", u"open F"}, {u"%S!", u"F!"},
      {u"no placeholder", u"no placeholder"}, {u"100%% %s", u"100% F"}, {u"trailing %", u"trailing %"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(FormatWithOneString(row.format, u"F"), row.expected) << Utf16ToUtf8(row.format);
}

TEST(RaiseError, CarriesCodeAndPath) {
  try {
    RaiseFileError(3004, "/x/y");
  } catch (const SExceptionIO& e) {
    EXPECT_EQ(e.Code(), 3004);
    EXPECT_EQ(e.FileName(), "/x/y");
  }
  EXPECT_THROW(RaiseError(2001), SException);
  EXPECT_THROW(RaiseMemoryError(), SExceptionMemory);
}

TEST(ProfileReader, Rules) {
  // DEF does not occur in this text, so getting it back can only mean that the default was used.
  const std::u16string file =
      u"; comment\r\n[First]\r\nKey = \"quoted value\" \r\n[second]\r\nkey=one\r\nKEY=two\r\n;key=three\r\n"
      u"Empty=\r\n[Second]\r\nkey=later section\r\n";
  struct Row {
    const char16_t* section;
    const char16_t* key;
    const char16_t* expected;
  };
  const Row rows[] = {
      {u"first", u"key", u"quoted value"},  // case-insensitive, trimmed, quotes dropped
      {u"Second", u"Key", u"one"},          // first section and first key win
      {u"second", u"empty", u""},           // present but empty
      {u"second", u"missing", u"DEF"},      // missing key
      {u"third", u"key", u"DEF"},           // missing section
  };
  for (const Row& row : rows)
    EXPECT_EQ(ReadProfileStringFromText(file, row.section, row.key, u"DEF"), row.expected)
        << Utf16ToUtf8(row.key);
}

TEST(ProfileReader, BrokenFilesAreReadSafely) {
  struct Row {
    std::string bytes;
    const char16_t* expected;
  };
  // The fourth row is 17 bytes: a two-byte mark, seven two-byte units from "[" to "v", and half of
  // a CR. Its length is passed explicitly because the zero bytes would otherwise end the string.
  const Row rows[] = {
      {"", u"DEF"},
      {"\xFF", u"DEF"},
      {"\xFF\xFE", u"DEF"},
      {std::string("\xFF\xFE[\0a\0]\0\n\0k\0=\0v\0\r", 17), u"v"},  // cut unit dropped, CR last
      {"[a]\nk=" + std::string(5000, 'x'), nullptr},
      {"[a", u"DEF"},
      {"[a]\nk", u"DEF"},
  };
  for (const Row& row : rows) {
    const std::u16string value = ReadProfileStringFromText(DecodeProfileBytes(row.bytes), u"a", u"k", u"DEF");
    // A null expectation marks the row with the overlong value, where only the length at which it
    // is cut matters.
    if (row.expected)
      EXPECT_EQ(value, row.expected);
    else
      EXPECT_EQ(value.size(), kProfileValueLimit);
  }
}

// The last character of the first string needs two UTF-16 units. A cut sequence, and the three
// bytes that would encode the surrogate D800, each give a single U+FFFD, which is EF BF BD in
// UTF-8.
TEST(Utf, RoundTripAndRepair) {
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("a\xC3\xA9\xF0\x9F\x98\x80")), "a\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8ToUtf16("\xC3"), u"\uFFFD");
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace vellumite
