// Inputs larger than a letter the engine takes, and running out of memory:
// a clear line naming the file, no output, never a crash.

#include <algorithm>

#include "document/model/letter_limits.h"
#include "tests/convert/convert_run.h"
#include "tex_read/tex_reader.h"

namespace vellumite {
namespace {

namespace fs = std::filesystem;

std::string Bytes(std::u16string_view units) {
  std::string bytes;
  for (char16_t u : units) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

// Plain text of about `bytes` bytes in lines of 40 characters.
std::string Text(size_t bytes) {
  std::string text;
  text.reserve(bytes + 64);
  while (text.size() < bytes) text += "alpha beta gamma delta x + 1 = y squared\n";
  text.resize(bytes);
  return text;
}

// TeX of `count` paragraphs.
std::string TeXParagraphs(size_t count) {
  std::string tex;
  for (size_t i = 0; i < count; ++i) tex += "$x$\n\n";
  return tex;
}

struct TooLargeRow {
  const char* name;
  const char* in;
  std::string bytes;
};

class TooLargeTest : public ConvertRun, public ::testing::WithParamInterface<TooLargeRow> {};

TEST_P(TooLargeTest, IsRefusedNamingTheFile) {
  WriteBytes(GetParam().in, GetParam().bytes);
  for (const char* out : {"out.png", "out.fp", "out.tex"}) {
    EXPECT_EQ(Run({Path(GetParam().in), Path(out)}), 2) << out;
    EXPECT_NE(error.find(std::string(GetParam().in) + ": larger than a letter the program takes"),
              std::string::npos)
        << error;
    EXPECT_FALSE(fs::exists(Path(out)));
  }
}

std::u16string StoredLetter(std::u16string body) {
  std::u16string units = {u'F', u'P', 1, 0};
  return units + body + u'\0';
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TooLargeTest,
    ::testing::Values(
        // Refused by its size before it is read.
        TooLargeRow{"HugeText", "huge.txt", Text(4 * kMaxLetterCodes + 1)},
        // Small enough to be read, but more codes than a letter takes.
        TooLargeRow{"TextOfTooManyCodes", "codes.txt", std::string(kMaxLetterCodes + 1, 'x')},
        TooLargeRow{"TextOfTooManyLines", "lines.txt", std::string(kMaxLetterLines + 1, '\n')},
        TooLargeRow{"HugeTeX", "huge.tex", Text(3 * kMaxTeXUnits + 1)},
        TooLargeRow{"TeXOfTooManyCodes", "codes.tex", std::string(kMaxLetterCodes + 1, 'x')},
        TooLargeRow{"TeXOfTooManyLines", "lines.tex", TeXParagraphs(kMaxLetterLines + 1)},
        TooLargeRow{"HugeStoredLetter", "huge.fp",
                    Bytes(StoredLetter(std::u16string(kMaxLetterCodes + 8, u'x')))},
        TooLargeRow{"StoredLetterOfTooManyLines", "lines.fp",
                    Bytes(StoredLetter(std::u16string(kMaxLetterLines + 1, static_cast<char16_t>(LineEnd))))},
        TooLargeRow{"StoredMessageOfTooManyLines", "7.fpm",
                    Bytes(std::u16string({u'F', u'P', 1, 0, 0, 1}) + u"Body:" +
                          std::u16string(kMaxLetterLines + 1, static_cast<char16_t>(LineEnd)) + u'\0')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConvertRun, TheLargestLetterIsTaken) {
  std::string text = std::string(kMaxLetterLines - 1, '\n');
  text += std::string(kMaxLetterCodes - text.size() - 1, 'x') + "\n";
  WriteBytes("max.txt", text);
  ASSERT_EQ(Run({Path("max.txt"), Path("max.fp")}), 0) << error;
  EXPECT_EQ(fs::file_size(Path("max.fp")), 2 * (4 + kMaxLetterCodes + 1));
}

// A picture too tall from its lines alone is refused before any layout; at
// scale 1 the advice is not to lower the scale.
TEST_F(ConvertRun, TooTallPictureIsRefusedWithFittingAdvice) {
  WriteBytes("long.txt", std::string(65000, '\n'));
  EXPECT_EQ(Run({Path("long.txt"), Path("out.png")}), 2);
  EXPECT_NE(error.find("the picture would be at least 600 x 1040000 pixels"), std::string::npos) << error;
  EXPECT_NE(error.find("the letter is too long for one picture"), std::string::npos) << error;
  EXPECT_EQ(error.find("--scale"), std::string::npos) << error;
  EXPECT_EQ(Run({Path("long.txt"), Path("out.png"), "--scale", "2"}), 2);
  EXPECT_NE(error.find("use a smaller --scale"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(Path("out.png")));
}

// File names reach the terminal escaped: no control character, no escape
// sequence, no C1 control, no broken UTF-8; other characters as they are.
TEST_F(ConvertRun, NamesInErrorLinesAreEscaped) {
  const std::string name = std::string("a\x1b[2J\nb\\c\xc2\x9b\xff") + "\xc3\xbc.txt";
  EXPECT_EQ(Run({Path(name), Path("out.png")}), 2);
  EXPECT_NE(error.find("a\\x1b[2J\\x0ab\\x5cc\\xc2\\x9b\\xff\xc3\xbc.txt: cannot be opened"),
            std::string::npos)
      << error;
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1);
  EXPECT_EQ(error.find('\x1b'), std::string::npos);
  WriteBytes("in.txt", "x");
  EXPECT_EQ(Run({Path("in.txt"), Path("out\x07.bmp")}), 2);
  EXPECT_NE(error.find("out\\x07.bmp: unknown output type"), std::string::npos) << error;
}

// Address-space limits and the sanitizers' shadow memory do not mix.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// With too little memory for the conversion (a small letter still converts
// in the same limit), every output gives the memory error naming the input,
// status 1 as for other failures, and writes nothing.
TEST_F(ConvertRun, OutOfMemoryIsTheMemoryErrorOnEveryPath) {
  if (kSanitized) GTEST_SKIP() << "no address-space limit under the sanitizers";
  constexpr rlim_t kLimit = 24u << 20;
  WriteBytes("small.txt", "x+1\n");
  WriteBytes("large.txt", Text(kMaxLetterCodes - 64));
  for (const char* out : {"out.png", "out.fp", "out.tex"}) {
    SCOPED_TRACE(out);
    ASSERT_EQ(Run({Path("small.txt"), Path(out)}, kLimit), 0) << error;
    fs::remove(Path(out));
    EXPECT_EQ(Run({Path("large.txt"), Path(out)}, kLimit), 1) << "signal " << signal << ": " << error;
    EXPECT_EQ(signal, 0);
    EXPECT_NE(error.find("large.txt: out of memory (error 4019)"), std::string::npos) << error;
    EXPECT_EQ(Names(), (std::vector<std::string>{"large.txt", "small.txt"}));
  }
}

}  // namespace
}  // namespace vellumite
