/*
 * Tests letter conversion at two levels: parsing and encoding functions are called directly on
 * small strings of 16-bit units or UTF-8 bytes, and then the built converter runs as a child
 * process on real files. The direct tests are mostly tables, with a struct holding each case and
 * one parameterized body checking them. The tool tests share a fixture that gives each test an
 * empty scratch directory. A test writes its input there, runs the tool, and judges it by exit
 * status, captured stderr and the files left on disk, so the directory must exist before the first
 * run.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "document/model/codes.h"
#include "export/letter_files.h"
#include "export/png_file.h"
#include "tests/support/notation.h"
#include "text/errors.h"

// POSIX leaves it to the program to declare this variable. It has to stand outside the namespaces,
// since a declaration inside them would name a different variable and fail to link. Run passes it
// on so the tool sees the same environment as the test.
extern char** environ;

namespace vellumite {
namespace {

// Builds the string from a list rather than a literal because stored letters hold zeros in the
// middle; a string made from a plain u"" literal would stop at the first one.
std::u16string Units(std::initializer_list<char16_t> units) { return std::u16string(units); }
// The cast gives the line end code the unit type, so it can stand in a braced char16_t list beside
// ordinary characters.
const char16_t kLE = static_cast<char16_t>(LineEnd);

// --- stored letters ---

struct StoredCase {
  const char* name;
  std::u16string units;
  std::u16string codes;  // the codes read
};

class StoredLetterTest : public ::testing::TestWithParam<StoredCase> {};

// The expected codes leave out the four header units and the terminating 0 but keep the line end:
// F P 1 0 x LE 0 reads as x LE.
TEST_P(StoredLetterTest, ReadsTheCodeString) {
  EXPECT_EQ(ParseStoredLetter(GetParam().units), GetParam().codes);
}

// The 0 in the fourth unit belongs to the version, so the search for the terminator has to start
// after it. Version 0.7 is accepted although its minor number is above that of 1.0, so the major
// number decides first. Whatever follows the first terminator is ignored, as with the b in the
// last case.
INSTANTIATE_TEST_SUITE_P(
    Good, StoredLetterTest,
    ::testing::Values(StoredCase{"OneLine", Units({u'F', u'P', 1, 0, u'x', kLE, 0}), Units({u'x', kLE})},
                      StoredCase{"EmptyLetter", Units({u'F', u'P', 1, 0, kLE, 0}), Units({kLE})},
                      StoredCase{"NothingBeforeTheZero", Units({u'F', u'P', 1, 0, 0}), u""},
                      StoredCase{"OlderMajorZero", Units({u'F', u'P', 0, 7, u'a', 0}), Units({u'a'})},
                      StoredCase{"StopsAtTheFirstZero", Units({u'F', u'P', 1, 0, u'a', 0, u'b', 0}),
                                 Units({u'a'})}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
  const char* name;
  std::u16string units;
  std::string error;
};

class BadStoredLetterTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadStoredLetterTest, IsRefusedWithItsReason) {
  // By default FAIL returns from the test instead of throwing, so the handler below does not
  // swallow it. An exception of another type passes the handler and is reported by the framework
  // as a failure.
  try {
    ParseStoredLetter(GetParam().units);
    FAIL() << "accepted";
  } catch (const LetterFileError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().error);
  }
}

// The reasons are compared whole, so rewording an error breaks these cases. CutInTheLetter still
// holds a 0 in its header, which must not pass for the terminator. Version 1.1 is refused just as
// 2.0 is: anything above 1.0 counts as newer.
INSTANTIATE_TEST_SUITE_P(Bad, BadStoredLetterTest,
                         ::testing::Values(BadCase{"Empty", u"", "too short for a stored letter"},
                                           BadCase{"CutInTheHeader", Units({u'F', u'P', 1}),
                                                   "too short for a stored letter"},
                                           BadCase{"CutInTheLetter", Units({u'F', u'P', 1, 0, u'x', kLE}),
                                                   "the letter is cut off (no terminating 0)"},
                                           BadCase{"WrongSignature", Units({u'F', u'Q', 1, 0, 0}),
                                                   "not a stored letter (wrong signature or version)"},
                                           BadCase{"NewerVersion", Units({u'F', u'P', 2, 0, 0}),
                                                   "not a stored letter (wrong signature or version)"},
                                           BadCase{"NewerMinorVersion", Units({u'F', u'P', 1, 1, 0}),
                                                   "not a stored letter (wrong signature or version)"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The line end and the 0 are added only where they are missing: a becomes a LE 0, while a LE 0
// gets no second pair. Even the empty letter is written with a line end, although the reader also
// accepts one without.
TEST(StoredLetterUnitsTest, EndsWithLineEndAndZero) {
  EXPECT_EQ(StoredLetterUnits(Units({u'a'})), Units({u'F', u'P', 1, 0, u'a', kLE, 0}));
  EXPECT_EQ(StoredLetterUnits(Units({u'a', kLE, 0})), Units({u'F', u'P', 1, 0, u'a', kLE, 0}));
  EXPECT_EQ(StoredLetterUnits(u""), Units({u'F', u'P', 1, 0, kLE, 0}));
}

// --- stored messages ---

std::u16string Message(std::u16string_view fields, std::u16string_view body) {
  // A message opens with six units, against four for a letter. The caller ends each field with its
  // own 0; the body is put last, with or without a terminator, so that broken messages can be
  // built too.
  std::u16string units = Units({u'F', u'P', 1, 0, 0, 1});
  units += fields;
  units += u"Body:";
  units += body;
  return units;
}

TEST(MessageBodyTest, NewMessageHoldsTheEmptyLetter) {
  EXPECT_EQ(ParseMessageBody(Message(u"", Units({kLE, 0}))), Units({kLE}));
}

TEST(MessageBodyTest, BodyFollowsTheFields) {
  std::u16string fields = u"To:a@b";
  fields += char16_t{0};
  fields += u"Subject:hi";
  fields += char16_t{0};
  EXPECT_EQ(ParseMessageBody(Message(fields, Units({u'x', kLE, 0}))), Units({u'x', kLE}));
}

// The body key counts only at the start of a field. A plain search for it would stop inside the
// subject and return " below" instead of y and its line end.
TEST(MessageBodyTest, ASubjectHoldingBodyDoesNotCutTheHeader) {
  std::u16string fields = u"Subject:see Body: below";
  fields += char16_t{0};
  EXPECT_EQ(ParseMessageBody(Message(fields, Units({u'y', kLE, 0}))), Units({u'y', kLE}));
}

// In order: too short for the header, no body field at all, input that ends inside the key, and a
// complete message whose first signature unit is changed from F to G.
TEST(MessageBodyTest, BrokenMessagesAreRefused) {
  std::u16string noBody = Units({u'F', u'P', 1, 0, 0, 1});
  noBody += u"To:a";
  std::u16string cutKey = Units({u'F', u'P', 1, 0, 0, 1});
  cutKey += u"Bod";
  for (const std::u16string& units :
       {std::u16string(u"FP"), noBody, cutKey, Message(u"", u"").replace(0, 1, u"G")})
    EXPECT_THROW(ParseMessageBody(units), LetterFileError);
}

// Here messages differ from stored letters, where a missing 0 is an error: the body simply runs to
// the end of the input.
TEST(MessageBodyTest, BodyWithoutTerminatorIsTakenToTheEnd) {
  EXPECT_EQ(ParseMessageBody(Message(u"", Units({u'z'}))), Units({u'z'}));
}

// --- plain text ---

struct TextCase {
  const char* name;
  std::string text;
  std::u16string codes;
};

class PlainTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(PlainTextTest, BecomesCodesAsPastedTextDoes) {
  EXPECT_EQ(TextFileCodes(GetParam().text), GetParam().codes);
}

// Pasted text must not be able to produce codes that have a meaning inside a letter, so a
// placeholder, marker or line end code in the file is dropped; only a real newline makes a line
// end. NulDropped passes its length because the literal would otherwise end at the NUL. The
// invalid UTF-8 case is split in two literals, since \xffb would be read as a single escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, PlainTextTest,
    ::testing::Values(TextCase{"CarriageReturnDropped", "a\r\nb", Units({u'a', kLE, u'b'})},
                      TextCase{"GreekStaysText", "\xce\xb1", Units({u'\u03b1'})},
                      TextCase{"NulDropped", std::string("a\0b", 3), u"ab"},
                      TextCase{"CodeOneIsNoPlaceholder", "\x01", u""},
                      TextCase{"MarkerCodeCannotOpenAStructure", "\xee\xae\x8d", u""},  // U+EB8D BracketOpen
                      TextCase{"LineEndCodeIsNoLineEnd", "a\xef\x88\xb4", u"a"},        // U+F234
                      TextCase{"InvalidUtf8Dropped",
                               "a\xff"
                               "b",
                               u"ab"},
                      TextCase{"Empty", "", u""}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the extension of the last path component counts, so the dot in dir.fp/letter gives no
// format.
TEST(FormatTest, ByExtensionIgnoringCase) {
  EXPECT_EQ(FormatOfPath("a/b.FP"), LetterFormat::Fp);
  EXPECT_EQ(FormatOfPath("x.fpm"), LetterFormat::Fpm);
  EXPECT_EQ(FormatOfPath("x.Txt"), LetterFormat::Txt);
  EXPECT_EQ(FormatOfPath("x.png"), LetterFormat::Png);
  EXPECT_EQ(FormatOfPath("x.tex"), LetterFormat::Tex);
  EXPECT_EQ(FormatOfPath("dir.fp/letter"), LetterFormat::Unknown);
  EXPECT_EQ(FormatOfPath("letter"), LetterFormat::Unknown);
}

// --- the tool itself ---

// 16-bit little-endian bytes of units, as the stored files hold them.
std::string Bytes(std::u16string_view units) {
  std::string bytes;
  for (char16_t u : units) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

class ConvertToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run at the same time out of each other's files.
    // Clearing the path first removes what an earlier run with the same id may have left. Names of
    // parameterized tests contain a slash, so the path can be two levels deep and needs
    // create_directories.
    dir = std::filesystem::temp_directory_path() /
          ("vellumite_convert_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string Path(const std::string& name) const { return (dir / name).string(); }
  void WriteBytes(const std::string& name, const std::string& bytes) const {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a test starts the tool on it.
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string ReadText(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Runs the tool (no shell) and answers its exit status; stderr goes to `error`.
  int Run(std::vector<std::string> args) {
    const std::string tool = std::string(VELLUMITE_RUNTIME_DIR) + "vellumite-convert";
    // The tool's path becomes argv[0]. It must be inserted before the pointers below are taken,
    // because inserting moves the strings and would leave those pointers dangling.
    args.insert(args.begin(), tool);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // The argument array has to end in a null pointer, which is how the child finds its end.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string errorPath = Path("stderr.log");
    // Descriptor 2 is the child's stderr. O_TRUNC empties the log on every run, so a test that
    // runs the tool several times sees only the messages of the last run.
    posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    error = ReadText("stderr.log");
    // A tool ended by a signal gives -1, as does one that could not be started, so a crash cannot
    // be mistaken for success or for the error status 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path dir;
  std::string error;
};

TEST_F(ConvertToolTest, TextToStoredLetterAndBackToPng) {
  WriteBytes("in.txt", "ab\r\ncd");
  // The second run reads the file written here, so this one is asserted: without out.fp the later
  // checks would mean nothing.
  ASSERT_EQ(Run({Path("in.txt"), Path("out.fp")}), 0) << error;
  EXPECT_EQ(ReadText("out.fp"), Bytes(Units({u'F', u'P', 1, 0, u'a', u'b', kLE, u'c', u'd', kLE, 0})));
  ASSERT_EQ(Run({Path("out.fp"), Path("out.png"), "--width", "100"}), 0) << error;
  const PixelBuffer image = ReadPng(Path("out.png"));
  EXPECT_EQ(image.Width(), 100);
  EXPECT_EQ(image.Height(), 34);  // two rows of 16, one pixel apart, and one below
}

TEST_F(ConvertToolTest, ScaleDrawsSharpAndLargerScalesEnlargeTheLargestZoom) {
  WriteBytes("in.txt", "Wf");
  ASSERT_EQ(Run({Path("in.txt"), Path("one.png"), "--width", "30"}), 0) << error;
  ASSERT_EQ(Run({Path("in.txt"), Path("two.png"), "--width", "30", "--scale", "2"}), 0) << error;
  ASSERT_EQ(Run({Path("in.txt"), Path("ten.png"), "--width", "30", "--scale", "10"}), 0) << error;
  const PixelBuffer one = ReadPng(Path("one.png")), two = ReadPng(Path("two.png")),
                    ten = ReadPng(Path("ten.png"));
  ASSERT_EQ(two.Width(), 60);
  ASSERT_EQ(two.Height(), 2 * one.Height());
  // Zoom 2 is antialiased text, not the one-bit pixels doubled.
  bool grey = false;
  for (const Colour c : two.Pixels()) grey = grey || (c != kWhite && c != kBlack);
  EXPECT_TRUE(grey);
  // Scale 10 is zoom 2 with every pixel five times as large.
  ASSERT_EQ(ten.Width(), 300);
  // Steps of 3 are shorter than the 5-pixel blocks, so no block is skipped while fewer pixels are
  // compared: x = 0 and 3 fall in source column 0, 6 and 9 in column 1, 12 in column 2.
  for (int32_t y = 0; y < ten.Height(); y += 3)
    for (int32_t x = 0; x < ten.Width(); x += 3)
      ASSERT_EQ(ten.Get(x, y), two.Get(x / 5, y / 5)) << x << "," << y;
}

TEST_F(ConvertToolTest, StoredMessageToTeX) {
  std::u16string message = Units({u'F', u'P', 1, 0, 0, 1});
  message += u"Body:";
  message += Letter("x$(F(1|2))");
  WriteBytes("1.fpm", Bytes(message));
  ASSERT_EQ(Run({Path("1.fpm"), Path("out.tex")}), 0) << error;
  // Two fragments are enough to show that a document was made and that the fraction came through;
  // the rest of the TeX can change without touching this test.
  const std::string tex = ReadText("out.tex");
  EXPECT_NE(tex.find("\\documentclass"), std::string::npos);
  EXPECT_NE(tex.find("frac"), std::string::npos);
}

struct ToolErrorCase {
  const char* name;
  std::string inName;
  std::string inBytes;  // none written when empty and the name has no file
  std::vector<std::string> extra;
  std::string out;
  std::string message;  // expected in the one-line error
};

// Takes the scratch directory and Run from the tool fixture and adds only the parameter, since
// that base is not itself parameterized.
class ConvertToolErrorTest : public ConvertToolTest, public ::testing::WithParamInterface<ToolErrorCase> {};

TEST_P(ConvertToolErrorTest, ReportsInOneLineWithStatusTwoAndWritesNothing) {
  const ToolErrorCase& c = GetParam();
  if (!c.inBytes.empty()) WriteBytes(c.inName, c.inBytes);
  // A name beginning with "folder" becomes a directory. Such a case must leave its bytes empty, or
  // a file of that name would already be in the way.
  if (c.inName.starts_with("folder")) std::filesystem::create_directory(Path(c.inName));
  std::vector<std::string> args = {Path(c.inName), Path(c.out)};
  args.insert(args.end(), c.extra.begin(), c.extra.end());
  EXPECT_EQ(Run(args), 2);
  // The message is matched as a part of stderr, so a case may give just the beginning of an error.
  EXPECT_NE(error.find(c.message), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(Path(c.out)));
}

// OddByteCut keeps 11 of 12 bytes, leaving half of the terminating 0, which must not count as a
// terminator. The ten bytes of ForeignFile make five units, enough to get past the length check
// and fail on the signature. PictureTooTall gives no width: 9600 is 16 times 600 columns, and the
// expected text stops before the height.
INSTANTIATE_TEST_SUITE_P(
    Errors, ConvertToolErrorTest,
    ::testing::Values(
        ToolErrorCase{"MissingInput", "none.fp", "", {}, "out.png", "none.fp: cannot be opened"},
        ToolErrorCase{"TruncatedLetter",
                      "cut.fp",
                      Bytes(Units({u'F', u'P', 1, 0, u'x'})),
                      {},
                      "out.png",
                      "cut.fp: the letter is cut off"},
        ToolErrorCase{"OddByteCut",
                      "odd.fp",
                      Bytes(Units({u'F', u'P', 1, 0, u'x', 0})).substr(0, 11),
                      {},
                      "out.fp",
                      "odd.fp: the letter is cut off"},
        ToolErrorCase{
            "ForeignFile", "foreign.fp", "GIF89a....", {}, "out.png", "foreign.fp: not a stored letter"},
        ToolErrorCase{"MessageWithoutBody",
                      "2.fpm",
                      Bytes(Units({u'F', u'P', 1, 0, 0, 1, u'T', u'o', u':'})),
                      {},
                      "out.png",
                      "2.fpm: the message has no body"},
        ToolErrorCase{"UnknownInputType", "letter.doc", "x", {}, "out.png", "letter.doc: unknown input type"},
        ToolErrorCase{"UnknownOutputType", "in.txt", "x", {}, "out.bmp", "out.bmp: unknown output type"},
        ToolErrorCase{"PictureTooTall",
                      "long.txt",
                      std::string(4000, '\n'),
                      {"--scale", "16"},
                      "out.png",
                      "out.png: the picture would be at least 9600 x "},
        ToolErrorCase{
            "TruncatedMessage", "3.fpm", "FP", {}, "out.png", "3.fpm: too short for a stored message"},
        ToolErrorCase{"ForeignMessage",
                      "4.fpm",
                      Bytes(Units({u'F', u'X', 1, 0, 0, 1, u'B', u'o', u'd', u'y', u':'})),
                      {},
                      "out.fp",
                      "4.fpm: not a stored message"},
        ToolErrorCase{"DirectoryAsText", "folder.txt", "", {}, "out.png", "folder.txt: cannot be opened"},
        ToolErrorCase{"BadWidth", "in.txt", "x", {"--width", "0"}, "out.png", "--width wants a number"},
        ToolErrorCase{"UnknownOption", "in.txt", "x", {"--zoom"}, "out.png", "unknown option --zoom"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellumite
