/*
 * Fixes the exact TeX that ToTeX writes for given codes. Most tests are tables of rows, each a
 * code string built with the helpers and its expected text, which RunRows converts and compares.
 * Many rows start with "t" for a reason: a zone at the very start of the text becomes an equation,
 * so a character before it is needed to see the inline form. The spelling tables are also asked
 * directly, and a pseudo-random walk at the end checks properties of the output, not its wording.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/marker_codes.h"
#include "tests/tex/code_builders.h"
#include "tex/tex_export.h"
#include "tex/tex_spelling.h"
#include "text/utf.h"

namespace vellumite {
namespace {

using namespace test;

// One case: the name only labels a failure, and the expected text is UTF-8 with CR LF line ends.
struct Row {
  const char* name;
  std::u16string codes;
  std::string tex;
};

// Converted to UTF-8 so that the expected text can be an ordinary string literal and failures
// print readably.
std::string TeXOf(const std::u16string& codes) { return Utf16ToUtf8(ToTeX(codes)); }

void RunRows(const std::vector<Row>& rows) {
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each wrong row under its
  // name.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(TeXOf(row.codes), row.tex);
  }
}

TEST(ToTeX, WritesStructures) {
  RunRows({
      {"superscript joins the character before the zone", u"x" + Zone(Sup(u"2")), "$x^{2}$"},
      {"subscript alone", u"a" + Zone(Sub(u"i")), "$a_{i}$"},
      {"fraction line is an equation", Zone(Frac(u"1", u"2")) + LE,
       "\\begin{equation}\r\n\\frac{1}{2}\r\n\\end{equation}\r\n\r\n"},
      {"empty fraction gives empty groups", u"t" + Zone(Frac(P, P)), "t$\\frac{}{}$"},
      {"square root has no brackets", u"t" + Zone(Root(P, u"x")), "t$\\sqrt{x}$"},
      {"root with a degree", u"t" + Zone(Root(u"3", u"x")), "t$\\sqrt[3]{x}$"},
      {"closing bracket in a degree", u"t" + Zone(Root(u"a]", u"x")), "t$\\sqrt[{a]}]{x}$"},
      {"superscript and subscript pair", u"t " + Zone(u"e" + Indices(u"2", u"i")), "t $e^{2}_{i}$"},
      {"bracket structure stretches its delimiters",
       u"t" + Zone(Bracket({DelimLeftParen, DelimBar, DelimRightParen}, {u"a", u"b"})),
       "t$\\left(a\\middle\\vert b\\right)$"},
      {"angle brackets of a bracket structure",
       u"t" + Zone(Bracket({DelimLeftAngle, DelimRightAngle}, {Frac(u"a", u"b")})),
       "t$\\left\\langle \\frac{a}{b}\\right\\rangle $"},
      {"nested bracket structures and a script",
       u"t" + Zone(Bracket({DelimLeftParen, DelimRightParen},
                           {Bracket({DelimLeftSquare, DelimRightSquare}, {u"x"})}) +
                   Sup(u"2")),
       "t$\\left(\\left\\lbrack x\\right\\rbrack \\right)^{2}$"},
      {"bracket structure cut to one delimiter is written as it stands",
       u"t" + Zone(C(BracketOpen) + C(DelimLeftParen) + C(BracketClose)), "t$($"},
      {"bracket structure without elements",
       u"t" + Zone(C(BracketOpen) + C(DelimLeftBrace) + C(DelimRightBrace) + C(BracketClose)),
       "t$\\left\\{ \\right\\} $"},
      {"left-aligned matrix", u"t" + Zone(Matrix(DelimBar, DelimEmpty, {{u"1", u"333"}, {u"22", u"4"}})),
       "t$\\left\\vert \\begin{matrix}1\\hfill &22\\hfill \\\\ 333\\hfill &4\\hfill "
       "\\end{matrix}\\right. $"},
      {"right-aligned matrix", u"t" + Zone(Matrix(DelimEmpty, DelimBar, {{u"1", u"333"}, {u"22", u"4"}})),
       "t$\\left. \\begin{matrix}\\hfill 1&\\hfill 22\\\\ \\hfill 333&\\hfill 4\\end{matrix}"
       "\\right\\vert $"},
      {"two by two matrix in parentheses",
       u"ab " + Zone(Matrix(DelimLeftParen, DelimRightParen, {{u"a", u"c"}, {u"b", u"d"}})),
       "ab $\\left(\\begin{matrix}a&b\\\\ c&d\\end{matrix}\\right)$"},
      {"star starting a row", u"t" + Zone(Matrix(DelimLeftParen, DelimRightParen, {{u"*a", u" *b"}})),
       "t$\\left(\\begin{matrix}*a\\\\ \\ *b\\end{matrix}\\right)$"},
      {"one column matrix", u"t" + Zone(Matrix(DelimLeftSquare, DelimRightSquare, {{u"a", u"b"}})),
       "t$\\left\\lbrack \\begin{matrix}a\\\\ b\\end{matrix}\\right\\rbrack $"},
      {"nested matrix is rewritten in its entry",
       u"t" + Zone(Matrix(DelimLeftParen, DelimRightParen,
                          {{Matrix(DelimBar, DelimBar, {{u"x"}, {u"y"}}), u"z"}, {u"u", u"v"}})),
       "t$\\left(\\begin{matrix}\\left\\vert \\begin{matrix}x&y\\end{matrix}\\right\\vert &u\\\\ "
       "z&v\\end{matrix}\\right)$"},
      {"scripts side by side get an empty base",
       u"t" + Zone(u"x" + Sup(u"a") + Sup(u"b") + Sub(u"c") + Indices(u"d", u"e")),
       "t$x^{a}{}^{b}{}_{c}{}^{d}_{e}$"},
      {"script after a script in a touching zone", u"t" + Zone(Sup(u"a")) + Zone(Sup(u"b")), "$t^{a}{}^{b}$"},
      {"script after a script across a space", u"t" + Zone(u"x" + Sup(u"a") + u" " + Sup(u"b")),
       "t$x^{a}\\ ^{b}$"},
      {"script after a prime",
       u"t" + Zone(u"f" + C(60182) + Sup(u"2") + u"g" + C(60183) + Indices(u"a", u"b")),
       "t$f{}^{\\prime\\prime}{}^{2}g{}^{\\prime\\prime\\prime}{}^{a}_{b}$"},
      {"prime in text before a script", u"f" + C(60182) + Zone(Sup(u"2")), "f${}^{\\prime\\prime}{}^{2}$"},
      {"apostrophe after a script", u"t" + Zone(u"x" + Sup(u"2") + u"'" + u"y'" + Sub(u"i") + u" '"),
       "t$x^{2}{}'y'_{i}\\ '$"},
      {"apostrophe before a script", u"t" + Zone(u"f'" + Sup(u"2")), "t$f'^{2}$"},
      {"fraction inside a root inside a superscript", u"t" + Zone(u"e" + Sup(Root(P, Frac(u"a", u"b")))),
       "t$e^{\\sqrt{\\frac{a}{b}}}$"},
  });
}

TEST(ToTeX, WritesDecorationsInnermostFirst) {
  RunRows({
      {"line over", u"t" + Zone(Decor(C(AccentLineOver), u"x")), "t$\\overline{x}$"},
      {"over-set", u"t" + Zone(Decor(OverGroup(u"a"), u"b")), "t$\\overset{a}{b}$"},
      {"under-set", u"t" + Zone(Decor({}, u"b", UnderGroup(u"n"))), "t$\\underset{n}{b}$"},
      {"accent under", u"t" + Zone(Decor({}, u"b", C(AccentBraceUnder))), "t$\\underbrace{b}$"},
      {"over and under parts", u"t" + Zone(Decor(C(AccentLineOver), u"b", UnderGroup(u"n"))),
       "t$\\overline{\\underset{n}{b}}$"},
      {"decoration in the base", u"t" + Zone(Decor(C(AccentLineOver), Decor(C(AccentWideHatOver), u"x"))),
       "t$\\overline{\\widehat{x}}$"},
      {"decoration in the over part",
       u"t" + Zone(Decor(OverGroup(Decor(C(AccentWideTildeOver), u"a")), u"b")),
       "t$\\overset{\\widetilde{a}}{b}$"},
      {"decorations side by side",
       u"t" + Zone(Decor(C(AccentLineOver), u"a") + Decor(C(AccentLineUnder), u"b")),
       "t$\\overline{a}\\underline{b}$"},
      {"fraction in a decorated base", u"t" + Zone(Decor(C(AccentRightArrowOver), Frac(u"1", u"x"))),
       "t$\\overrightarrow{\\frac{1}{x}}$"},
  });
}

// A zone becomes an equation when it fills its whole line, and touching zones count as one for
// this: x and y alone on a line give a single equation holding xy. The same zone followed by b on
// a later line is inline. At the very start of the text a zone is an equation even with text after
// it.
TEST(ToTeX, WritesZonesAndLines) {
  // A line end is written as two CR LF, because TeX needs a blank line to end a paragraph. Two
  // line ends in a row still give two CR LF and three give four. A zone that is empty or holds
  // just a Placeholder leaves no dollars behind, but it does separate line ends: with one between
  // them, two line ends give four CR LF.
  RunRows({
      {"two zones in a row give one pair", u"t" + Zone(u"a") + Zone(u"b") + u"c", "t$ab$c"},
      {"zone inside text", u"a " + Zone(u"x") + u" b" + LE, "a $x$ b\r\n\r\n"},
      {"whole line after a line end is an equation", u"a" + LE + Zone(u"x") + LE,
       "a\r\n\r\n\\begin{equation}\r\nx\r\n\\end{equation}\r\n\r\n"},
      {"zone at the end of the text is a whole line", u"a" + LE + Zone(u"x"),
       "a\r\n\r\n\\begin{equation}\r\nx\r\n\\end{equation}"},
      {"zone that does not fill its line is inline", u"a" + LE + Zone(u"x") + u"b" + LE,
       "a\r\n\r\n$x$b\r\n\r\n"},
      {"zone after a display zone stays in the equation", Zone(u"a") + Zone(u"b") + LE,
       "\\begin{equation}\r\nab\r\n\\end{equation}\r\n\r\n"},
      {"touching zones filling a line after a line end", u"a" + LE + Zone(u"x") + Zone(u"y") + LE,
       "a\r\n\r\n\\begin{equation}\r\nxy\r\n\\end{equation}\r\n\r\n"},
      {"zone at the start of the text is an equation", Zone(u"a") + u" b",
       "\\begin{equation}\r\na\r\n\\end{equation} b"},
      {"two line ends give one blank line", u"a" + LE + LE + u"b" + LE, "a\r\n\r\nb\r\n\r\n"},
      {"three line ends", u"a" + LE + LE + LE + u"b", "a\r\n\r\n\r\n\r\nb"},
      {"empty zone writes nothing", u"a" + Zone(u"") + u"b", "ab"},
      {"line of an empty zone is an empty line", u"a" + LE + Zone(u"") + LE, "a\r\n\r\n\r\n\r\n"},
      {"zone of one placeholder writes nothing", u"a" + Zone(P) + u"b", "ab"},
      {"empty zone touching a full one", u"a" + Zone(u"") + Zone(u"x"), "a$x$"},
      {"empty input", u"", ""},
      {"new letter", LE, "\r\n\r\n"},
  });
}

// The same code is spelled by where it stands. A backslash is \textbackslash{} in text and
// \setminus in a zone; a symbol in text brings its own dollars, as $\infty $. A character that
// joins a following zone takes its math form, so a backslash before a subscript zone gives
// $\setminus _{0}$.
TEST(ToTeX, SpellsCharactersForTheirMode) {
  // TeX swallows spaces after a command name, so text commands end in {} to keep the word space,
  // while in a zone a plain space is enough to end the name. Neighbouring characters of one kind
  // share a wrapper: two Cyrillic letters stand in one T2A group, and three foreign characters in
  // a zone in one \text. Control characters turn into one space each, so the codes 2, 127 and 0x9f
  // give three. The empty delimiter is written as "." only where it follows \left or \right; typed
  // alone it gives nothing.
  RunRows({
      {"backslash in text", u"a\\b", "a\\textbackslash{}b"},
      {"text commands keep the word space after them",
       u"a\\ b\u00a7 c" + C(60123) + u" d" + C(60125) + u" e" + C(60142) + u" f" + C(60143) + u" g" +
           C(DelimLeftSquare) + u" h",
       "a\\textbackslash{} b\\S{} c\\textless{} d\\textgreater{} e\\textasteriskcentered{} "
       "f\\textbullet{} g\\lbrack{} h"},
      {"a command in a zone keeps its space", u"t" + Zone(u"\u00a7x" + C(60142) + u"y"), "t$\\S x\\ast y$"},
      {"angle brackets typed alone", C(DelimLeftAngle) + u"t" + Zone(C(DelimRightAngle)),
       "$\\langle $t$\\rangle $"},
      {"backslash in a zone", u"t" + Zone(u"A\\B"), "t$A\\setminus B$"},
      {"escaped specials in text", u"#$%&_{} a", "\\#\\$\\%\\&\\_\\{\\} a"},
      {"escaped specials in a zone", u"t" + Zone(u"#$%&_{}"), "t$\\# \\$ \\% \\& \\_ \\{ \\} $"},
      {"equals and semicolon as they are", u"a=b; " + Zone(u"x=y;"), "a=b; $x=y;$"},
      {"accent characters print themselves in text", u"\"^`~|",
       "\\textquotedbl{}\\textasciicircum{}\\textasciigrave{}\\textasciitilde{}\\textbar{}"},
      {"accent characters print themselves in a zone", u"t" + Zone(u"\"^`~|"),
       "t$\\text{\\textquotedbl}\\text{\\textasciicircum}\\text{\\textasciigrave}\\text{\\textasciitilde}|$"},
      {"greek letter in text is math", u"\u03b1 and \u0391", "$\\alpha $ and A"},
      {"greek letter in a zone", u"t" + Zone(u"\u03b1\u0391\u03a9"), "t$\\alpha A\\Omega $"},
      {"final sigma", u"t" + Zone(u"\u03c2"), "t$\\varsigma $"},
      {"double up-down arrow", u"t" + Zone(C(DelimDoubleUpDownArrow)), "t$\\Updownarrow $"},
      {"symbol glyph in text is math", C(60199) + u" " + C(60123), "$\\infty $ \\textless{}"},
      {"symbol glyph in a zone", u"t" + Zone(C(60199) + C(60123) + C(60169)), "t$\\infty < \\mathbb{R} $"},
      {"degree ring", u"20\u00ba " + Zone(u"20\u00ba"), "20\\textdegree{} $20{{}^o}$"},
      {"palette characters in text", u"\u2202\u2260\u03a2", "$\\partial $$\\neq $$\\square $"},
      {"atom before a zone joins with its whole spelling", u"\u03b1" + Zone(Sup(u"2")), "$\\alpha ^{2}$"},
      {"atom before a zone with a script pair joins", u"x" + Zone(Indices(u"2", u"i")), "$x^{2}_{i}$"},
      {"joining special character uses its math form", u"\\" + Zone(Sub(u"0")), "$\\setminus _{0}$"},
      {"empty delimiter of a bracket structure is the empty stretched one",
       u"t" + Zone(Bracket({DelimEmpty, DelimRightParen}, {u"x"})), "t$\\left. x\\right)$"},
      {"empty delimiter of a matrix", u"t" + Zone(Matrix(DelimEmpty, DelimRightBrace, {{u"x"}})),
       "t$\\left. \\begin{matrix}\\hfill x\\end{matrix}\\right\\} $"},
      {"control characters are spaces", u"a\tb" + C(2) + C(127) + C(0x9f) + u"c" + Zone(u"x" + C(12) + u"y"),
       "a b   c$x y$"},
      {"other characters pass unchanged in text, Cyrillic in its encoding",
       u"\u00e9\u0416\u0416\u4e2d" + C(0xd835) + C(0xdc00),
       "\u00e9{\\fontencoding{T2A}\\selectfont \u0416\u0416}\u4e2d\U0001d400"},
      {"other characters are text in a zone",
       u"t" + Zone(u"\u00e4+\u0109\u011d" + C(0xd835) + C(0xdc00) + Sup(u"\u00e9")),
       "t$\\text{\u00e4}+\\text{\u0109\u011d\U0001d400}^{\\text{\u00e9}}$"},
      {"typed empty delimiter prints nothing", u"t" + Zone(u"a" + C(DelimEmpty)), "t$a$"},
  });
}

// Letters in a zone may be a word, an operator name or a product of variables. In "x if x>0" the
// run "if" stands between spaces and goes into \text; "ab" at the start of "ab + c" stays a
// product, and so do single letters. An operator name must be the whole run: "sinx" is left alone,
// while the digit and the parenthesis in "2log(x)" bound the run, so it becomes \log.
TEST(ToTeX, WritesWordsSpacesAndOperatorNamesInZones) {
  RunRows({
      {"words between spaces are text, spaces are kept", u"t" + Zone(u"x if x>0, 0 otherwise"),
       "t$x\\ \\text{if}\\ x>0,\\ 0\\ \\text{otherwise}$"},
      {"a product beside a space stays mathematics", u"t" + Zone(u"ab + c"), "t$ab\\ +\\ c$"},
      {"single letters between spaces stay mathematics", u"t" + Zone(u"a b"), "t$a\\ b$"},
      {"operator names", u"t" + Zone(u"sin x+det A+lim"), "t$\\sin \\ x+\\det \\ A+\\lim $"},
      {"operator names beside other atoms", u"t" + Zone(u"2log(x)gcd" + Sub(u"i")),
       "t$2\\log (x)\\gcd _{i}$"},
      {"a run that only starts with a name is a product", u"t" + Zone(u"sinx"), "t$sinx$"},
      {"a word in a part of a structure", u"t" + Zone(Frac(u"a if b", u"c")),
       "t$\\frac{a\\ \\text{if}\\ b}{c}$"},
      {"a Cyrillic word", u"t" + Zone(u"x \u0435\u0441\u043b\u0438 y"),
       "t$x\\ \\text{{\\fontencoding{T2A}\\selectfont \u0435\u0441\u043b\u0438}}\\ y$"},
      {"spaces outside zones are plain", u"a b" + Zone(u"x"), "a b$x$"},
  });
}

TEST(TeXSpelling, GivesTheTableTextOrNothing) {
  struct SpellingRow {
    const char* name;
    CellCode code;
    bool inZone;
    // nullopt means the table has no text for the code, which is different from an empty spelling.
    std::optional<std::u16string_view> spelling;
  };
  // The spellings end in a space so that a letter after them cannot become part of the command
  // name. The codes at the edges are tested on purpose: 60101 is the first symbol and 60100, one
  // below it, must give nothing. Markers give nothing either.
  const std::vector<SpellingRow> rows = {
      {"first symbol", 60101, true, u"\\subset "},
      {"last symbol", 60199, true, u"\\infty "},
      {"last symbol in text", 60199, false, u"$\\infty $"},
      {"contour integrals", 60176, true, u"\\oiiint "},
      {"blackboard letter", 60170, true, u"\\mathbb{Z} "},
      {"double up-down arrow", DelimDoubleUpDownArrow, true, u"\\Updownarrow "},
      {"empty delimiter", DelimEmpty, true, u". "},
      {"final sigma", 962, true, u"\\varsigma "},
      {"latin look-alike", 935, false, u"X"},
      {"small square", kSmallSquare, true, u"\\square "},
      {"letter passes", u'a', true, std::nullopt},
      {"equals passes", u'=', true, std::nullopt},
      {"marker passes", FractionOpen, true, std::nullopt},
      {"no class passes", 60100, true, std::nullopt},
  };
  for (const SpellingRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Comparing optionals checks first whether both hold a value, so an unexpected spelling fails
    // a nullopt row too.
    EXPECT_EQ(TeXSpelling(row.code, row.inZone), row.spelling);
  }
  // The names come without the backslash, and a code that is no accent gives an empty name, not an
  // error.
  EXPECT_EQ(AccentName(AccentLineOver), u"overline");
  EXPECT_EQ(AccentName(AccentWideTildeOver), u"widetilde");
  EXPECT_EQ(AccentName(DecorOpen), u"");
}

// Input that no letter holds once loaded still gives balanced TeX and never
// puts a private code into it.
TEST(ToTeX, CopesWithMalformedCodes) {
  // What is promised here is balance, not complete TeX: a fraction cut in its numerator gives
  // \frac{x} and no second group. A line end closes a zone left open, and the end of the codes
  // closes whatever is still open. A ragged matrix cannot be turned into rows, so its entries come
  // out in stored order, ()abc. The string holding a 0 is built with its length, because the
  // constructor from a literal alone would stop at the 0 and the test would prove nothing.
  RunRows({
      {"zone open at the line end", u"t" + C(FormulaOpen) + u"x" + LE + u"b", "t$x$\r\n\r\nb"},
      {"zone open at the end", u"t" + C(FormulaOpen) + u"x", "t$x$"},
      {"zone opener is the last code", u"x" + C(FormulaOpen), "x"},
      {"script look-ahead cut at the end", u"x" + C(FormulaOpen) + C(UpperIndexOpen), "$x^{}$"},
      {"stray closers", u"a" + C(FormulaClose) + C(FractionClose) + C(DecorClose) + u"b", "ab"},
      {"decoration never closed", u"t" + Zone(C(DecorOpen) + C(AccentLineOver) + C(BaseOpen) + u"x"),
       "t$\\overline{x}$"},
      {"accent outside a decoration", u"t" + Zone(C(AccentLineOver) + u"x"), "t$x$"},
      {"codes of no class are left out", u"a" + C(60050) + C(60200) + C(60250) + C(61600) + C(65000) + u"b",
       "ab"},
      {"the first 0 ends the codes", std::u16string(u"a\0b", 3), "a"},
      {"matrix without a column",
       u"t" + Zone(C(MatrixOpen) + C(DelimLeftParen) + C(DelimRightParen) + C(MatrixClose)), "t$()$"},
      {"ragged matrix is not rewritten",
       u"t" + Zone(Matrix(DelimLeftParen, DelimRightParen, {{u"a", u"b"}, {u"c"}})), "t$()abc$"},
      {"matrix entry never closed",
       u"t" +
           Zone(C(MatrixOpen) + C(DelimLeftParen) + C(DelimRightParen) + C(ColumnOpen) + C(EntryOpen) +
                u"a") +
           LE,
       "t$()a$\r\n\r\n"},
      {"root degree with more than its placeholder", u"t" + Zone(Root(P + u"2", u"x")), "t$\\sqrt[2]{x}$"},
      {"fraction cut in its numerator", u"t" + Zone(C(FractionOpen) + C(NumeratorOpen) + u"x"),
       "t$\\frac{x}$"},
      {"mismatched closer is left out",
       u"t" + Zone(C(UpperIndexOpen) + u"x" + C(SubscriptClose) + C(UpperIndexClose)), "$t^{x}$"},
      {"nested zones",
       u"t" + C(FormulaOpen) + u"a" + C(FormulaOpen) + u"b" + C(FormulaClose) + C(FormulaClose), "t$ab$"},
  });
}

// Braces balanced and "$" paired, escapes ("\\{", "\\$", "\\\\") skipped.
testing::AssertionResult Balanced(const std::u16string& tex) {
  int depth = 0;
  int dollars = 0;
  for (size_t i = 0; i < tex.size(); ++i) {
    // Skips the unit after a backslash, so "\{" and "\$" are not counted. After "\\" the scan goes
    // on behind both backslashes, so a brace following them does count.
    if (tex[i] == u'\\') {
      ++i;
    } else if (tex[i] == u'{') {
      ++depth;
    } else if (tex[i] == u'}' && --depth < 0) {
      // The depth is lowered inside the condition, which runs just for a closing brace. Failing as
      // soon as it drops below 0 catches "}{", whose total would be 0.
      return testing::AssertionFailure() << "closing brace at " << i;
    } else if (tex[i] == u'$') {
      ++dollars;
    }
  }
  if (depth != 0) return testing::AssertionFailure() << depth << " unclosed braces";
  // An opening and a closing "$" look alike, so an even count is all that can be checked.
  if (dollars % 2 != 0) return testing::AssertionFailure() << "unpaired $";
  return testing::AssertionSuccess();
}

// A private code that slipped into the output would be far above 127, so the test for ASCII also
// shows that none does. This works because the ordinary atoms in the alphabet have pure ASCII
// spellings; adding an accented or Cyrillic letter would break it.
TEST(ToTeX, RandomCodesGiveBalancedAsciiText) {
  // A fixed pseudo-random walk over markers, atoms and line ends.
  const std::vector<CellCode> alphabet = test::WithEveryMarker(
      {u'a', u'\\', u'$', u'^', Placeholder, 60101, 60199, DelimLeftParen, DelimEmpty, LineEnd, 60050, 60200},
      {60434, 61434, 61435});
  // A fixed start value gives the same 2000 strings in each run, so a reported round number is
  // enough to find a failure again.
  uint32_t state = 12345;
  for (int round = 0; round < 2000; ++round) {
    std::u16string codes;
    // Lengths run from 0 to 59; the first round has 12345 % 60 = 45 codes.
    const int length = static_cast<int>(state % 60);
    for (int k = 0; k < length; ++k) {
      // Unsigned arithmetic wraps at 32 bits by definition, so this linear congruential step
      // cannot overflow in an undefined way.
      state = state * 1103515245u + 12345u;
      // Uses the upper half of the state, because the low bits of such a generator repeat after
      // short periods.
      codes.push_back(static_cast<char16_t>(alphabet[(state >> 16) % alphabet.size()]));
    }
    // Needed for rounds of length 0: the loop above does not run then, and without this step the
    // state would stay the same and every later round would be empty too.
    state = state * 1103515245u + 12345u;
    const std::u16string tex = ToTeX(codes);
    // ASSERT stops at the first bad round, so one fault does not flood the log with thousands of
    // messages.
    for (char16_t unit : tex) ASSERT_LT(unit, 128) << "round " << round;
    ASSERT_TRUE(Balanced(tex)) << "round " << round << ": " << Utf16ToUtf8(tex);
  }
}

}  // namespace
}  // namespace vellumite
