// The error file as the user's disk may hold it: cut, damaged or foreign.
// Every row gives a clear text, never a crash or a read outside the file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "text/errors.h"
#include "text/program_directory.h"
#include "text/utf.h"

namespace vellumite {
namespace {

// Writes each unit low byte first whatever the machine's own byte order, so u"A" becomes 41 00. No
// mark is added; rows that want one put kMark in front.
std::string Le(std::u16string_view text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

// With these two bytes in front the file is read as UTF-16LE. Without them it is read as 8-bit
// text, as the row EightBitWithoutMark shows, where byte BB becomes U+00BB.
const std::string kMark = "\xFF\xFE";
// The fallback when the file has no usable line for the code.
const std::u16string kUndefined = u"Undefined Application Error";

struct DamagedErrorFile {
  const char* name;
  std::string bytes;
  std::u16string expected;  // the text of error 3001 for the file "F"
};

// The program directory is state of the whole process, so each test points it to a directory named
// after the process id and resets it afterwards.
class ErrorFileDamaged : public ::testing::TestWithParam<DamagedErrorFile> {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("vellumite-errfile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    SetProgramDirectory(dir_.string());
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    SetProgramDirectory("");
  }
  std::filesystem::path dir_;
};

TEST_P(ErrorFileDamaged, GivesAClearText) {
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // error text is looked up.
  std::ofstream(dir_ / "errors.lng", std::ios::binary) << GetParam().bytes;
  EXPECT_EQ(SExceptionIO(3001, "F").ErrorText(), GetParam().expected);
}

// Code 3001 is answered by the key Error09Eng in [Errors]. Only the first %s takes the file name,
// and other directives stay as they are. A value is cut to 1023 units, so 4000 letters come back
// as 1023. The garbage row gives its length of 12 because the constructor would otherwise stop at
// the leading NUL and make an empty file.
INSTANTIATE_TEST_SUITE_P(
    Rows, ErrorFileDamaged,
    ::testing::Values(
        DamagedErrorFile{"Empty", "", kUndefined}, DamagedErrorFile{"OnlyTheMark", kMark, kUndefined},
        DamagedErrorFile{"MarkAndHalfAUnit", kMark + "[", kUndefined},
        DamagedErrorFile{"CutInsideTheKey", kMark + Le(u"[Errors]\r\nError0"), kUndefined},
        DamagedErrorFile{"CutInsideTheValue", kMark + Le(u"[Errors]\r\nError09Eng=Cannot op"), u"Cannot op"},
        DamagedErrorFile{"CutInsideAUnit", kMark + Le(u"[Errors]\r\nError09Eng=Cannot op") + "e",
                         u"Cannot op"},
        DamagedErrorFile{"CutAfterTheSection", kMark + Le(u"[Errors]\r"), kUndefined},
        DamagedErrorFile{"LineFeedsOnly", kMark + Le(u"[Errors]\nError09Eng=Open %s\n"), u"Open F"},
        DamagedErrorFile{"EightBitWithoutMark", "[Errors]\r\nError09Eng=Datei \xBB%s\xAB\r\n",
                         u"Datei \u00BBF\u00AB"},
        DamagedErrorFile{"BinaryGarbage", std::string("\x00\x01\xFE\xFF\x80[\x00]\x00=\x00", 12), kUndefined},
        DamagedErrorFile{"PlaceholderTwice", kMark + Le(u"[Errors]\r\nError09Eng=%s and %s\r\n"),
                         u"F and %s"},
        DamagedErrorFile{"FormatDirectivesStayText", kMark + Le(u"[Errors]\r\nError09Eng=%n%x%d\r\n"),
                         u"%n%x%d"},
        DamagedErrorFile{"OverlongValueCut",
                         kMark + Le(u"[Errors]\r\nError09Eng=" + std::u16string(4000, u'e')),
                         std::u16string(1023, u'e')}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellumite
