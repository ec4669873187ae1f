// TeX as people write it, and broken TeX, each with the letter it gives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/code_string.h"
#include "document/model/codes.h"
#include "document/model/letter_limits.h"
#include "tests/support/notation.h"
#include "tex_read/tex_reader.h"
#include "text/utf.h"

namespace vellumite {
namespace {

// Checks the TeX reader by table: a row pairs a piece of TeX with the letter it must give, and
// ReadRows runs a table through ReadTeX for one TeXSource. The tables cover the three sources in
// turn, since the same characters can be a formula in one and plain text in another, and then TeX
// that is broken. The last two tests build their input in loops, because what matters there is
// nesting depth and size, not one exact letter.
struct Row {
  const char* tex;
  const char* letter;  // in the test notation, without the final line end
};

// The rows of one call share a source, so a text whose reading depends on the source belongs in
// the table for that source. A row that fails doesn't stop the ones after it, and the trace names
// its TeX.
void ReadRows(TeXSource source, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tex);
    const std::u16string read = ReadTeX(Utf8ToUtf16(row.tex), source);
    // The reader ends a letter with a LineEnd, which the rows leave out, so it is added here. Both
    // sides go through Notation so that a mismatch prints as readable structures instead of raw
    // codes.
    EXPECT_EQ(Notation(read), Notation(Codes(row.letter) + static_cast<char16_t>(LineEnd)));
  }
}

// In the notation F is numerator|denominator, S upper|lower, R index|radicand and D
// above|base|below; matrix cells part at "," and rows at ";", "?" is an empty slot and a number in
// braces is a code. So x_1^2 gives S(2|1), upper first whatever the order typed. \left[ around a
// matrix becomes the matrix's own bracket, while an array in \left( stays a matrix inside a
// bracket. align gives a formula for each row, aligned a single matrix.
TEST(ReadTeX, FormulasAsPeopleWriteThem) {
  ReadRows(
      TeXSource::Document,
      {
          {"$\\sum_{k=1}^n k = \\frac{n(n+1)}{2}$", "$({60177}S(n|k=1)k=F(n(n+1)|2))"},
          {"$a \\le b \\ne c \\to d \\gets e \\geqslant f$", "$(a{60113}b≠c{60189}d{60190}e{60114}f)"},
          {"$ x^2 + y_i $", "$(x^(2)+y_(i))"},
          {"\\( \\alpha' + f'' \\)", "$(α'+f'')"},
          {"$f^\\prime$ $g^{\\prime\\prime}$", "$(f') $(g{60182})"},
          {"$\\left. \\frac{df}{dx} \\right|_{x=0}$", "$(B[.|](F(df|dx))_(x=0))"},
          {"$\\mathbb{R}^n \\times \\mathbb H$", "$({60169}^(n){60140}ℍ)"},
          {"$1, 2, \\cdots, n \\ldots$", "$(1,2,{60160},n{60160})"},
          {"\\[ \\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix} \\]", "$(M[()](a,b;c,d))"},
          {"$\\begin{cases} x & x>0 \\\\ -x & \\text{otherwise} \\end{cases}$",
           "$(M[{.](x,x>0;-x,otherwise))"},
          {"$\\begin{bmatrix} \\begin{matrix} 1 \\\\ 2 \\end{matrix} & 0 \\\\ \\end{bmatrix}$",
           "$(M[[]](M[..](1;2),0))"},
          {"$\\left( \\begin{array}{cc} 1 & 0 \\\\ 0 & 1 \\end{array} \\right)$", "$(B[()](M[..](1,0;0,1)))"},
          {"$\\left[\\begin{matrix} a \\end{matrix}\\right]$", "$(M[[]](a))"},
          {"$\\sqrt[3]{x} + \\sqrt{y} + \\sqrt2$", "$(R(3|x)+R(?|y)+R(?|2))"},
          {"$\\overline{AB} \\hat{x} \\vec v \\widetilde{xy}$",
           "$(D(:bar|AB|)D(:hat|x|)D(:vec|v|)D(:tilde|xy|))"},
          {"$\\overbrace{a+b}^{n} \\underbrace{c}_{k}$", "$(D(:brace|a+b|)^(n)D(|c|:ubrace)_(k))"},
          {"$\\overset{!}{=} \\stackrel{def}{=} \\underset{n}{\\max}$", "$(D(!|=|)D(def|=|)D(|max|n))"},
          {"$\\dot x \\ddot{y}$", "$(D(˙|x|)D(¨|y|))"},
          {"$\\sin x + \\operatorname{sgn}(y) + \\lim_{n\\to\\infty} a_n$",
           "$(sinx+sgn(y)+lim_(n{60189}{60199})a_(n))"},
          {"$a\\,b\\;c\\quad d\\ e$", "$(a b c d e)"},
          {"$\\text{if } x \\mathrm{d}x$", "$(if xdx)"},
          {"$90^\\circ$, $45^{\\circ}$", "$(90º), $(45º)"},
          {"$|x| \\| y \\|$", "$(\\|x\\|{60215}y{60215})"},
          {"$\\{ x \\mid x > 0 \\}$", "$(\\{x{60196}x>0\\})"},
          {"$\\left\\langle u, v \\right\\rangle \\bigl( x \\bigr)$", "$(B[<>](u,v){60212}x{60213})"},
          {"$\\left( a \\middle| b \\right)$", "$(B[(|)](a|b))"},
          {"$\\left\\{ a \\right.$", "$(B[{.](a))"},
          {"$\\dfrac{1}{2} \\tfrac12$", "$(F(1|2)F(1|2))"},
          {"$\\binom{n}{k} {n \\choose k}$", "$(M[()](n;k)M[()](n;k))"},
          {"$x_1^2 e^{i\\pi}$", "$(xS(2|1)e^(iπ))"},
          {"${a \\over b+c}$", "$(F(a|b+c))"},
          {"$\\frac{\\partial f}{\\partial x}$", "$(F(∂f|∂x))"},
          {"$\\varepsilon \\varphi \\emptyset \\iff \\implies$", "$(εφ{60164}{60195}{60193})"},
          {"$\\displaystyle\\int\\limits_0^1 f$", "$({60173}S(1|0)f)"},
          {"$\\not= \\notin \\aleph$", "$(≠∉ℵ)"},
          {"$$ E = mc^2 $$", "$(E=mc^(2))"},
          {"\\begin{equation}\n E = mc^2 \\label{eq:1}\n\\end{equation}", "$(E=mc^(2))"},
          {"\\begin{align} a &= b \\\\ c &= d \\end{align}", "$(a=b)\n$(c=d)"},
          {"$\\begin{aligned} a &= b \\\\ &= c \\end{aligned}$", "$(M[..](a=b;=c))"},
      });
}

TEST(ReadTeX, TextOfATeXDocument) {
  ReadRows(
      TeXSource::Document,
      {
          {"Cost: 5\\% \\& more \\textbackslash{} \\S{}3 \\textasciitilde{}", "Cost: 5% & more \\\\ §3 ~"},
          {"one\ntwo\n\nthree", "one two\nthree"},
          {"one % a comment\n  two", "one two"},
          {"a~b \\emph{c} \\textbf{d}", "a b c d"},
          {"first\\\\second", "first\nsecond"},
          {"\\documentclass{article}\n\\usepackage{amsmath}\n\\begin{document}\nHello $x$\n\\end{document}\n",
           "Hello $(x)"},
          {"$a$$b$", "$(ab)"},
          {"$\\alpha $ and \\textless{} \\dots{}", "$(α) and {60123} {60160}"},
      });
}

// Here line breaks stay, % and \$ are ordinary text, and a dollar sign may be a price. TeX without
// delimiters is read only if the whole text is a formula: \frac{a+1}{b} is, "\alpha is small" is
// not. An unclosed \( stays as typed.
TEST(ReadTeX, PlainTextWithFormulas) {
  ReadRows(TeXSource::PlainText, {
                                     {"costs $5 and $10", "costs $5 and $10"},
                                     {"Let $x^2$ be", "Let $(x^(2)) be"},
                                     {"line one\nline $\\alpha$ two", "line one\nline $(α) two"},
                                     {"\\frac{a+1}{b}", "$(F(a+1|b))"},
                                     {"  \\sum_{k=1}^n k  ", "$({60177}S(n|k=1)k)"},
                                     {"\\alpha is small", "\\\\alpha is small"},
                                     {"50% of $x$ and a_b", "50% of $(x) and a_b"},
                                     {"a\n\\[\nx\n\\]\nb", "a\n$(x)\nb"},
                                     {"Hi,\r\nsee \\(x\\) and \\$5", "Hi,\nsee $(x) and \\\\$5"},
                                     {"no close \\( x", "no close \\\\( x"},
                                 });
  // These answers must agree with the PlainText rows above: a text said to hold no math is one
  // that ReadTeX leaves as text. The path shows that backslashes alone are not enough.
  EXPECT_TRUE(HoldsTeXMath(u"see $x$"));
  EXPECT_TRUE(HoldsTeXMath(u"\\frac{a}{b}"));
  EXPECT_TRUE(HoldsTeXMath(u"we have \\[ x \\]"));
  EXPECT_FALSE(HoldsTeXMath(u"costs $5 and $10"));
  EXPECT_FALSE(HoldsTeXMath(u"\\alpha is small"));
  EXPECT_FALSE(HoldsTeXMath(u"C:\\Users\\me"));
  EXPECT_FALSE(HoldsTeXMath(u"plain text"));
}

// A fragment needs neither delimiters nor a command to be a formula: x^2 + y^2 is read as one.
// Once it has its own $, the words around the formula stay text.
TEST(ReadTeX, ClipboardFragments) {
  ReadRows(TeXSource::Fragment, {
                                    {"\\frac{a}{b} + \\dots", "$(F(a|b)+{60160})"},
                                    {"x^2 + y^2", "$(x^(2)+y^(2))"},
                                    {"Let $x$ be", "Let $(x) be"},
                                    {"\\begin{pmatrix} 1 \\end{pmatrix}", "$(M[()](1))"},
                                });
}

// An open group ends with its formula, and a missing argument leaves an empty slot: in \sqrt[3{x}
// the unclosed index takes 3x and the radicand is "?". A blank line also ends a formula. Unknown
// or unmatched commands are spelled out as text. The last row feeds in the letter's own structure
// codes, which are dropped so that input can't open a structure by itself.
TEST(ReadTeX, BrokenTeXKeepsItsText) {
  ReadRows(TeXSource::Document,
           {
               {"$\\frac{a}{b$", "$(F(a|b))"},
               {"$a}b$", "$(a\\}b)"},
               {"$\\foo{x} + 1$", "$(\\\\foo\\{x\\}+1)"},
               {"$a \\end{pmatrix} b$", "$(a\\\\end\\{pmatrix\\}b)"},
               {"\\end{itemize} text", "\\\\end\\{itemize\\} text"},
               {"$x^$", "$(x^(?))"},
               {"$\\left( a$", "$(B[(.](a))"},
               {"a $b", "a $(b)"},
               {"a $b\n\nc", "a $(b)\nc"},
               {"$\\sqrt[3{x}$", "$(R(3x|?))"},
               {"$\\right) x$", "$({60213}x)"},
               {"\\", "\\\\"},
               {"$\\begin{pmatrix} a & b \\\\ c \\end{pmatrix}$", "$(M[()](a,b;c,?))"},
               {"$\\begin{unknown} a \\end{unknown}$", "$(\\\\begin\\{unknown\\}a\\\\end\\{unknown\\})"},
               {"$a \uEC56\uF234 b$", "$(ab)"},
           });
}

TEST(ReadTeX, DeepNestingIsKeptAsText) {
  // The closing braces match only some openers. After \left( or \begin{pmatrix} they are strays,
  // and \text\mathrm nests with no brace at all, each command being the argument of the one
  // before.
  for (const std::string opener : {"{", "\\frac{", "\\sqrt{", "\\left(", "\\text{", "x^{", "\\mathrm{",
                                   "\\begin{pmatrix}", "\\overline{", "\\text\\mathrm"}) {
    SCOPED_TRACE(opener);
    std::string tex = "$";
    // A reader that recursed once per level without a bound could exhaust the stack at this depth.
    for (int i = 0; i < 10000; ++i) tex += opener;
    tex += "x";
    for (int i = 0; i < 10000; ++i) tex += "}";
    tex += "$ end";
    const std::u16string read = ReadTeX(Utf8ToUtf16(tex), TeXSource::Document);
    // The exact letter isn't fixed here. Repair changing nothing means that the result already
    // follows the letter grammar, however the excess levels were kept.
    EXPECT_EQ(RepairCodeString(read), read);
    EXPECT_NE(read.find(u'x'), std::u16string::npos);
    // This word stands after the closing $, so finding it shows that the reader went on past the
    // deep formula.
    EXPECT_NE(read.find(u"end"), std::u16string::npos);
  }
}

// Each limit is passed by the smallest step, one line or one code. The accepted text stops one
// code short of the maximum because the final LineEnd takes up a code too.
TEST(ReadTeX, LetterLimitsAreKept) {
  // More lines than a letter holds.
  std::u16string lines;
  for (size_t i = 0; i <= kMaxLetterLines; ++i) lines += u"a\n";
  EXPECT_THROW(ReadTeX(lines, TeXSource::PlainText), SExceptionLetterTooLarge);
  // More codes than a letter holds.
  const std::u16string codes(kMaxLetterCodes + 1, u'a');
  EXPECT_THROW(ReadTeX(codes, TeXSource::Document), SExceptionLetterTooLarge);
  // Far more text than any letter.
  const std::u16string huge(20 * kMaxLetterCodes, u' ');
  // Spaces collapse in a document and would give hardly any codes, so this refusal has to come
  // from the length of the source, not from the letter it makes.
  EXPECT_THROW(ReadTeX(huge, TeXSource::Document), SExceptionLetterTooLarge);
  // Just within the limits.
  EXPECT_NO_THROW(ReadTeX(std::u16string(kMaxLetterCodes - 1, u'a'), TeXSource::Document));
}

}  // namespace
}  // namespace vellumite
