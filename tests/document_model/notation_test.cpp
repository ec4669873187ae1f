/*
 * Checks the test notation against the codes it stands for. Codes reads notation, Notation writes
 * it, and Letter reads it and adds the LineEnd and 0 that end a letter. The rule the tests guard
 * is that reading what was written gives the same codes back, even for broken structures; the
 * opposite need not hold, since two spellings can read alike. A table pins the exact form of the
 * constructs, and later tests cover bad input, deep nesting and random codes.
 */
#include "tests/support/notation.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include "document/model/codes.h"

namespace vellumite {
namespace {

// notation must be spelled just as Notation writes it, because the row is compared as text in that
// direction; codes is the expected reading.
struct NotationRow {
  const char* name;
  const char* notation;
  std::u16string codes;
};

std::u16string U(std::initializer_list<CellCode> codes) {
  std::u16string s;
  for (CellCode c : codes) s.push_back(static_cast<char16_t>(c));
  return s;
}

class NotationTable : public testing::TestWithParam<NotationRow> {};

TEST_P(NotationTable, ReadsAndWritesBack) {
  const NotationRow& row = GetParam();
  EXPECT_EQ(Codes(row.notation), row.codes);
  EXPECT_EQ(Notation(row.codes), row.notation);
}

// The square brackets after B and M list the delimiters from left to right, and a dot is
// DelimEmpty. In B[(|)](a|b) the bar is stored between the two elements it separates. A matrix is
// written by rows but stored by columns: M[⌊.](a,b;c,d) gives the column a, c and then the column
// b, d. A character needs a backslash only where it would be read as structure: the comma is plain
// in a fraction slot but escaped in a matrix entry. The row's name becomes the test's name, so it
// must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Forms, NotationTable,
    testing::Values(
        NotationRow{"PlainText", "ab c", U({'a', 'b', ' ', 'c'})}, NotationRow{"Greek", "αβ", U({945, 946})},
        NotationRow{"PlaceholderAndLineEnd", "?\nx", U({Placeholder, LineEnd, 'x'})},
        NotationRow{"CodeByNumber", "{60123}{10}", U({60123, 10})},
        NotationRow{"Escapes", "\\?\\{\\\\", U({'?', '{', '\\'})},
        NotationRow{"LetterBeforeParen", "\\F(x)", U({'F', '(', 'x', ')'})},
        NotationRow{"Zone", "$(x)", U({FormulaOpen, 'x', FormulaClose})},
        NotationRow{"Fraction", "F(?|?)",
                    U({FractionOpen, NumeratorOpen, Placeholder, NumeratorClose, DenominatorOpen, Placeholder,
                       DenominatorClose, Rule, FractionClose})},
        NotationRow{"Root", "R(?|x)",
                    U({RootOpen, RootIndexOpen, Placeholder, RootIndexClose, RadicandOpen, 'x', RadicandClose,
                       RadicalSign, Rule, RootClose})},
        NotationRow{"Pair", "S(2|i)",
                    U({IndicesOpen, SuperscriptOpen, '2', SuperscriptClose, SubscriptOpen, 'i',
                       SubscriptClose, IndicesClose})},
        NotationRow{"LoneScripts", "^(2)_(i)",
                    U({UpperIndexOpen, '2', UpperIndexClose, LowerIndexOpen, 'i', LowerIndexClose})},
        NotationRow{"DecorationAccentAndContent", "D(:hat|x|y)",
                    U({DecorOpen, AccentWideHatOver, BaseOpen, 'x', BaseClose, UnderOpen, 'y', UnderClose,
                       DecorClose})},
        NotationRow{"DecorationUnderAccentOnly", "D(|x|:ubrace)",
                    U({DecorOpen, BaseOpen, 'x', BaseClose, AccentBraceUnder, DecorClose})},
        NotationRow{"Bracket", "B[(|)](a|b)",
                    U({BracketOpen, DelimLeftParen, ElementOpen, 'a', ElementClose, DelimBar, ElementOpen,
                       'b', ElementClose, DelimRightParen, BracketClose})},
        NotationRow{"BracketSquareBeforeParen", "B[\\]((](x|y)",
                    U({BracketOpen, DelimRightSquare, ElementOpen, 'x', ElementClose, DelimLeftParen,
                       ElementOpen, 'y', ElementClose, DelimLeftParen, BracketClose})},
        NotationRow{
            "MatrixByRows", "M[⌊.](a,b;c,d)",
            U({MatrixOpen, DelimLeftFloor, DelimEmpty,  ColumnOpen, EntryOpen, 'a', EntryClose, EntryOpen,
               'c',        EntryClose,     ColumnClose, ColumnOpen, EntryOpen, 'b', EntryClose, EntryOpen,
               'd',        EntryClose,     ColumnClose, MatrixClose})},
        NotationRow{"SeparatorsEscapedInSlots", "F(a\\|b\\)|,)",
                    U({FractionOpen, NumeratorOpen, 'a', '|', 'b', ')', NumeratorClose, DenominatorOpen, ',',
                       DenominatorClose, Rule, FractionClose})},
        NotationRow{"CommaEscapedInEntry", "M[()](\\,)",
                    U({MatrixOpen, DelimLeftParen, DelimRightParen, ColumnOpen, EntryOpen, ',', EntryClose,
                       ColumnClose, MatrixClose})},
        NotationRow{"BrokenStructureByNumber", "{60401}{60402}x", U({FractionOpen, NumeratorOpen, 'x'})},
        NotationRow{
            "NestedInZone", "$(F(S(2|?)|x))",
            U({FormulaOpen, FractionOpen, NumeratorOpen, IndicesOpen, SuperscriptOpen, '2', SuperscriptClose,
               SubscriptOpen, Placeholder, SubscriptClose, IndicesClose, NumeratorClose, DenominatorOpen, 'x',
               DenominatorClose, Rule, FractionClose, FormulaClose})},
        NotationRow{"LoneSurrogate", "{55296}a", U({0xD800, 'a'})}),
    [](const testing::TestParamInfo<NotationRow>& info) { return info.param.name; });

// Inner parentheses are counted, so the ) of f(x) does not end the numerator; escaping them gives
// the same codes.
TEST(Notation, BalancedParenthesesInASlotAreText) { EXPECT_EQ(Codes("F(f(x)|2)"), Codes("F(f\\(x\\)|2)")); }

TEST(Notation, LetterEndsLikeACodeString) {
  EXPECT_EQ(Letter("x"), U({'x', LineEnd, 0}));
  EXPECT_EQ(Letter(""), U({LineEnd, 0}));
}

TEST(Notation, BadNotationIsReported) {
  // In order: an unclosed slot list, a fraction with one slot, a number without digits, a code
  // above 65535, two elements without a separator between them, an unknown accent name and a
  // matrix with one delimiter.
  for (const char* bad : {"F(a", "F(a)", "{}", "{70000}", "B[()](a|b)", "D(:nope|x|)", "M[(](a)"})
    EXPECT_THROW(Codes(bad), std::invalid_argument) << bad;
}

TEST(Notation, EveryCodeStringWritesBack) {
  // No structure here is whole: the matrix has one delimiter and no closer, and the decoration
  // stops after opening its base. The 0 and the LineEnd inside must come back too.
  const std::u16string odd = U({MatrixOpen, DelimBar, ColumnOpen, EntryOpen, 'a', EntryClose, ColumnClose,
                                DecorOpen, OverOpen, OverClose, BaseOpen, 0, LineEnd});
  EXPECT_EQ(Codes(Notation(odd)), odd);
}

std::string RepeatText(std::string_view unit, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += unit;
  return s;
}

// x in the numerator of a fraction in the numerator of ... `depth` deep.
std::u16string DeepFractionCodes(int depth) {
  std::u16string codes;
  for (int i = 0; i < depth; ++i) codes += U({FractionOpen, NumeratorOpen});
  codes += u'x';
  // Each level costs eight codes, two before the x and six after it, so depth 200 makes 1601.
  for (int i = 0; i < depth; ++i)
    codes += U({NumeratorClose, DenominatorOpen, 'y', DenominatorClose, Rule, FractionClose});
  return codes;
}

TEST(Notation, NestingWithinTheBoundReadsAndWritesBack) {
  const std::string notation = RepeatText("F(", 200) + "x" + RepeatText("|y)", 200);
  EXPECT_EQ(Codes(notation), DeepFractionCodes(200));
  EXPECT_EQ(Notation(DeepFractionCodes(200)), notation);
}

// Deep letters neither exhaust the stack nor lose codes: reading refuses
// them, writing falls back to markers by number below the bound.
TEST(Notation, DeeperNestingIsBounded) {
  EXPECT_THROW(Codes(RepeatText("F(", 201) + "x" + RepeatText("|y)", 201)), std::invalid_argument);
  // Refused by an exception: a reader that recursed through all 100000 levels could run out of
  // stack first.
  EXPECT_THROW(Codes(RepeatText("$(", 100000)), std::invalid_argument);
  // One level past the bound, and far past it. The outermost fraction is still written as F(, and
  // the markers given by number do not count as nesting when read, which is why the text reads
  // back.
  for (const int depth : {201, 20000}) {
    const std::u16string deep = DeepFractionCodes(depth);
    const std::string written = Notation(deep);
    EXPECT_EQ(written.rfind("F(", 0), 0u);
    EXPECT_EQ(Codes(written), deep) << depth;
  }
  std::u16string unclosed;
  // 1000 brackets that never close, each with one delimiter and an open element, must still come
  // back code for code.
  for (int i = 0; i < 1000; ++i) unclosed += U({BracketOpen, DelimBar, ElementOpen});
  EXPECT_EQ(Codes(Notation(unclosed)), unclosed);
}

// Random runs of markers, delimiters and the notation's own characters.
TEST(Notation, RandomCodeStringsWriteBack) {
  // 10 and LineEnd are different codes: {10} and a line break in the notation. 0xD800 and 0xDC00
  // are halves of a surrogate pair and can land alone or, in that order, as one character.
  const std::u16string alphabet = U({'a',
                                     'F',
                                     'B',
                                     '$',
                                     '(',
                                     ')',
                                     '[',
                                     ']',
                                     '|',
                                     ',',
                                     ';',
                                     ':',
                                     '\\',
                                     '?',
                                     '{',
                                     '}',
                                     0,
                                     Placeholder,
                                     LineEnd,
                                     10,
                                     0xD800,
                                     0xDC00,
                                     FormulaOpen,
                                     FormulaClose,
                                     FractionOpen,
                                     NumeratorOpen,
                                     NumeratorClose,
                                     DenominatorOpen,
                                     DenominatorClose,
                                     Rule,
                                     FractionClose,
                                     BracketOpen,
                                     ElementOpen,
                                     ElementClose,
                                     BracketClose,
                                     DelimLeftParen,
                                     DelimRightSquare,
                                     MatrixOpen,
                                     ColumnOpen,
                                     EntryOpen,
                                     EntryClose,
                                     ColumnClose,
                                     MatrixClose,
                                     DecorOpen,
                                     OverOpen,
                                     OverClose,
                                     BaseOpen,
                                     BaseClose,
                                     DecorClose,
                                     AccentWideHatOver});
  // The fixed seed and plain modulo give the same strings on each run, so a failing round can be
  // repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    std::u16string codes(random() % 40, u'a');
    for (char16_t& c : codes) c = alphabet[random() % alphabet.size()];
    ASSERT_EQ(Codes(Notation(codes)), codes) << Notation(codes);
  }
}

}  // namespace
}  // namespace vellumite
