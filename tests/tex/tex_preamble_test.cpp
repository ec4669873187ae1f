/*
 * Builds letters from code strings, converts them with ToTeX and looks for particular lines in the
 * preamble that TeXPreamble derives from both the codes and the finished TeX. The tests cover the
 * two parts of a preamble that depend on the letter: the matrix column limit and the declarations
 * for characters outside ASCII.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/tex/code_builders.h"
#include "tex/tex_document.h"
#include "tex/tex_export.h"
#include "text/utf.h"

namespace vellumite {
namespace {

using namespace test;

std::string PreambleOf(const std::u16string& codes) { return Utf16ToUtf8(TeXPreamble(codes, ToTeX(codes))); }

// Steps on by one character after each hit, so overlapping occurrences would count too.
size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// Each inner vector is one column with a single entry, so the result is one row that is count
// columns wide.
std::u16string MatrixOfColumns(int count) {
  std::vector<std::vector<std::u16string>> columns(static_cast<size_t>(count), {u"a"});
  return Matrix(DelimLeftParen, DelimRightParen, columns);
}

TEST(TeXPreamble, ASCIILetterNeedsOnlyThePackages) {
  // Ten columns is the limit amsmath starts with, so no counter line is needed.
  const std::string preamble = PreambleOf(u"a=b " + Zone(MatrixOfColumns(10)) + LE);
  EXPECT_EQ(preamble.find("MaxMatrixCols"), std::string::npos);
  EXPECT_EQ(preamble.find("DeclareUnicodeCharacter"), std::string::npos);
  EXPECT_NE(preamble.find("\\usepackage{txfonts}\r\n\\begin{document}\r\n"), std::string::npos);
}

TEST(TeXPreamble, RoomForTheWidestMatrix) {
  // The widest matrix is nested in a narrower one.
  const std::u16string codes =
      u"t" + Zone(Matrix(DelimBar, DelimBar, {{MatrixOfColumns(12)}, {u"x"}}) + MatrixOfColumns(11)) + LE;
  // The maximum is taken across nesting: 12 inside must win over the 2 columns around it and the
  // 11 that follow.
  EXPECT_NE(PreambleOf(codes).find("\\setcounter{MaxMatrixCols}{12}\r\n"), std::string::npos);
}

TEST(TeXPreamble, EachCharacterBeyondASCIIGetsAStandInOnce) {
  const std::string preamble =
      PreambleOf(u"\u00e9\u0416\u0416 " + Zone(u"\u4e2d") + C(0xd835) + C(0xdc00) + C(0xd800) + LE);
  // The five are U+00E9, U+0416 (typed twice, declared once), U+4E2D from inside the zone, U+1D400
  // and U+FFFD.
  EXPECT_EQ(Count(preamble, "DeclareUnicodeCharacter"), 5u);
  // Declared only when the input encoding does not already set it.
  EXPECT_NE(preamble.find("\\ifcsname u8:\\detokenize{\u0416}\\endcsname\\else"
                          "\\DeclareUnicodeCharacter{0416}{\\fbox{?}}\\fi\r\n"),
            std::string::npos);
  EXPECT_NE(preamble.find("{00E9}"), std::string::npos);
  EXPECT_NE(preamble.find("{4E2D}"), std::string::npos);
  EXPECT_NE(preamble.find("{1D400}"), std::string::npos);  // a surrogate pair is one character
  EXPECT_NE(preamble.find("{FFFD}"), std::string::npos);   // a lone surrogate is written as U+FFFD
}

}  // namespace
}  // namespace vellumite
