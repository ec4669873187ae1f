// A .tex file as the converter's input: its formulas become structures.

#include "export/letter_files.h"
#include "tests/convert/convert_run.h"
#include "tests/support/notation.h"

namespace vellumite {
namespace {

namespace fs = std::filesystem;

std::u16string StoredCodes(const std::string& path) { return ReadLetterCodes(path); }

TEST_F(ConvertRun, TeXIsReadIntoStructures) {
  WriteBytes("letter.tex",
             "\\documentclass{article}\n\\usepackage{amsmath}\n\\begin{document}\n"
             "Let $\\frac{a+1}{b}$ and $\\sqrt[3]{x}$.\n\n"
             "\\[ \\begin{pmatrix} 1 & 0 \\\\ 0 & 1 \\end{pmatrix} \\]\n"
             "\\end{document}\n");
  ASSERT_EQ(Run({Path("letter.tex"), Path("letter.fp")}), 0) << error;
  EXPECT_EQ(Notation(StoredCodes(Path("letter.fp"))), "Let $(F(a+1|b)) and $(R(3|x)).\n$(M[()](1,0;0,1))\n");
  ASSERT_EQ(Run({Path("letter.tex"), Path("letter.png")}), 0) << error;
  EXPECT_GT(fs::file_size(Path("letter.png")), 100u);
}

// What the reader does not know stays as text; broken TeX still converts.
TEST_F(ConvertRun, BrokenTeXConvertsKeepingItsText) {
  WriteBytes("broken.tex", "$\\frac{a}{\\unknown{b}$ and \\end{itemize} }");
  ASSERT_EQ(Run({Path("broken.tex"), Path("broken.fp")}), 0) << error;
  EXPECT_EQ(Notation(StoredCodes(Path("broken.fp"))), "$(F(a|\\\\unknown\\{b})) and \\\\end\\{itemize} }\n");
}

}  // namespace
}  // namespace vellumite
