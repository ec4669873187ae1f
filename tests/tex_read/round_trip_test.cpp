// Reading the TeX the export writes gives back the letter: for the letters of
// the test corpora and for thousands of random letters, after the export's
// own normalisations, which are named below.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "document/model/code_string.h"
#include "document/model/codes.h"
#include "export/letter_files.h"
#include "tests/support/notation.h"
#include "tests/support/random_letter.h"
#include "tex/tex_export.h"
#include "tex/tex_spelling.h"
#include "tex_read/tex_reader.h"
#include "text/utf.h"

namespace vellumite {
namespace {

constexpr char16_t kLineEnd = static_cast<char16_t>(LineEnd);
constexpr char16_t kEmptyZone[] = {FormulaOpen, FormulaClose, 0};
constexpr char16_t kTouchingZones[] = {FormulaClose, FormulaOpen, 0};

bool IsScriptOpener(char16_t c) { return c == UpperIndexOpen || c == LowerIndexOpen || c == IndicesOpen; }

// Whether the export writes a space in a zone so that TeX keeps it ("\ ");
// a plain space is one TeX ignores in math.
bool ExportKeepsZoneSpaces() { return ToTeX(u"\uEC56a b\uF03E").find(u"\\ ") != std::u16string::npos; }

// How the export reads an atom back when another code has the same spelling:
// the code the reader takes for that spelling ("(" for the delimiter glyph
// 60212, "<" for the relation glyph 60123, ":" "=" for 60184).
std::u16string SharedSpelling(char16_t atom, bool inZone) {
  const auto spelled = TeXSpelling(atom, inZone);
  if (!spelled) return std::u16string(1, atom);
  const std::u16string tex = (inZone ? u"$x" : u"x") + std::u16string(*spelled) + (inZone ? u"x$" : u"x");
  std::u16string read = ReadTeX(tex, TeXSource::Document);
  // Strip the LineEnd, the zone and the x around the atom.
  read.pop_back();
  const size_t around = inZone ? 2 : 1;
  return read.substr(around, read.size() - 2 * around);
}

// The letter as the export's TeX says it:
//  1. an atom outside a zone that TeX knows only in math ("\alpha",
//     "\leq") is written in a formula of its own;
//  2. an atom right before a zone that opens with a script is written in
//     that formula (the script's base; a space there is one TeX ignores);
//  3. touching zones are one formula;
//  4. spaces in a zone are the spaces TeX ignores in math (while the export
//     writes them as plain spaces);
//  5. a run of k line ends is written as ceil(k / 2) paragraph breaks
//     (an empty line between two is not written);
//  6. an atom that shares its spelling with another code reads back as the
//     one the reader takes for that spelling, and the empty delimiter
//     standing as content is not written at all;
//  7. a line of nothing but spaces is a blank line of TeX: an empty line
//     (5 is of the letter's own line ends, before the others).
std::u16string Normalised(std::u16string codes) {
  if (const size_t nul = codes.find(u'\0'); nul != std::u16string::npos) codes.resize(nul);
  std::u16string step;
  // 5.
  step.clear();
  for (size_t i = 0; i < codes.size();) {
    if (codes[i] != kLineEnd) {
      step.push_back(codes[i++]);
      continue;
    }
    size_t run = 0;
    while (i < codes.size() && codes[i] == kLineEnd) ++run, ++i;
    step.append((run + 1) / 2, kLineEnd);
  }
  codes = step;
  // 2, once for each zone (the export looks at the atom just before it),
  // and 3.
  auto moveAndJoin = [&codes](bool move) {
    if (move) {
      for (size_t i = 0; i + 2 < codes.size(); ++i) {
        if (!IsAtom(codes[i]) || codes[i] == Placeholder || codes[i + 1] != FormulaOpen ||
            !IsScriptOpener(codes[i + 2]))
          continue;
        // A space there is one TeX ignores in math.
        if (codes[i] == u' ') {
          codes.erase(i, 1);
        } else {
          std::swap(codes[i], codes[i + 1]);
        }
        i += 1;
      }
    }
    for (size_t at = codes.find(kTouchingZones); at != std::u16string::npos; at = codes.find(kTouchingZones))
      codes.erase(at, 2);
  };
  moveAndJoin(true);
  // 1 and 6.
  step.clear();
  bool inZone = false;
  for (size_t i = 0; i < codes.size(); ++i) {
    const char16_t c = codes[i];
    if (c == FormulaOpen) inZone = true;
    if (c == FormulaClose || c == kLineEnd) inZone = false;
    const char16_t before = i > 0 ? codes[i - 1] : 0;
    const bool structureDelimiter =
        IsDelimiter(c) && (before == BracketOpen || before == ElementClose || before == MatrixOpen ||
                           (IsDelimiter(before) && i > 1 && codes[i - 2] == MatrixOpen));
    if (IsAtom(c) && c != Placeholder && c != u' ' && !structureDelimiter) {
      const auto text = TeXSpelling(c, false);
      const bool mathOnly = !inZone && text && text->starts_with(u"$");
      std::u16string read = c == DelimEmpty ? u"" : SharedSpelling(c, inZone || mathOnly);
      if (mathOnly) read = std::u16string(1, FormulaOpen) + read + std::u16string(1, FormulaClose);
      step += read;
    } else {
      step.push_back(c);
    }
  }
  // A slot left empty holds its Placeholder.
  codes = RepairCodeString(step);
  moveAndJoin(false);
  // 4.
  if (!ExportKeepsZoneSpaces()) {
    step.clear();
    inZone = false;
    for (const char16_t c : codes) {
      if (c == FormulaOpen) inZone = true;
      if (c == FormulaClose) inZone = false;
      if (!(inZone && c == u' ')) step.push_back(c);
    }
    codes = step;
  }
  // A zone left empty (of spaces, of empty delimiters) is not written.
  for (size_t at = codes.find(kEmptyZone); at != std::u16string::npos; at = codes.find(kEmptyZone))
    codes.erase(at, 2);
  // 7.
  step.clear();
  for (size_t start = 0; start < codes.size();) {
    size_t end = codes.find(kLineEnd, start);
    end = end == std::u16string::npos ? codes.size() : end + 1;
    const std::u16string_view line = std::u16string_view(codes).substr(start, end - start);
    if (line.find_first_not_of(u" \uF234") != std::u16string_view::npos) {
      step += line;
    } else if (line.ends_with(kLineEnd)) {
      step.push_back(kLineEnd);
    }
    start = end;
  }
  if (step.empty() || step.back() != kLineEnd) step.push_back(kLineEnd);
  return step;
}

testing::AssertionResult ReadsBack(const std::u16string& codes) {
  const std::u16string tex = ToTeX(codes);
  const std::u16string read = ReadTeX(tex, TeXSource::Document);
  const std::u16string expected = Normalised(codes);
  if (read == expected) return testing::AssertionSuccess();
  const size_t differs =
      std::mismatch(read.begin(), read.end(), expected.begin(), expected.end()).first - read.begin();
  return testing::AssertionFailure() << "differs at " << differs << ": "
                                     << Notation(read.substr(differs > 20 ? differs - 20 : 0, 40)) << "\n"
                                     << "letter   " << Notation(codes) << "\nTeX      " << Utf16ToUtf8(tex)
                                     << "\nread     " << Notation(read) << "\nexpected "
                                     << Notation(expected);
}

TEST(TeXRoundTrip, LettersOfTheCorpora) {
  std::ifstream corpus(VELLUMITE_TEST_DATA "/paint/corpus.txt");
  ASSERT_TRUE(corpus.good());
  std::string line;
  int letters = 0;
  while (std::getline(corpus, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t', line.find('\t') + 1);
    std::string notation = line.substr(tab + 1);
    for (size_t at = notation.find("\\n"); at != std::string::npos; at = notation.find("\\n", at))
      notation.replace(at, 2, "\n");
    SCOPED_TRACE(line);
    EXPECT_TRUE(ReadsBack(Letter(notation)));
    ++letters;
  }
  EXPECT_GT(letters, 10);
  EXPECT_TRUE(ReadsBack(ReadLetterCodes(VELLUMITE_TEST_DATA "/paint/every_glyph.fp")));
}

// Atoms of every kind the export spells: letters and digits, the characters
// TeX treats specially, text beyond ASCII, Greek, the symbol and delimiter
// glyphs, the primes and the degree ring.
std::vector<CellCode> EveryAtom() {
  std::vector<CellCode> atoms;
  for (char16_t c : std::u16string_view(u"aZ09+-=*/.,;:!?'()[]<>@\"#$%&^_`{|}~\\\u00e9\u0416\u00ba\u00a7"))
    atoms.push_back(c);
  for (CellCode c = 945; c <= 969; ++c) atoms.push_back(c);
  for (CellCode c : {915, 916, 920, 923, 926, 928, 931, 933, 934, 936, 937}) atoms.push_back(c);
  for (CellCode c = kFirstSymbolGlyph; c <= kLastSymbolGlyph; ++c)
    if (TeXSpelling(c, true)) atoms.push_back(c);
  for (CellCode c = kFirstDelimiter; c <= kLastDelimiter; ++c) atoms.push_back(c);
  for (CellCode c : {kHBar, kPartial, kTriangle, kNotEqual, kIdentical, kAngstrom, kSmallSquare})
    atoms.push_back(c);
  return atoms;
}

TEST(TeXRoundTrip, RandomLetters) {
  test::Random random(20270104);
  test::LetterShape shape;
  shape.atoms = EveryAtom();
  shape.decorationsWithAPart = true;
  for (int round = 0; round < 5000; ++round) {
    std::u16string codes = test::RandomLetter(random, shape);
    ASSERT_TRUE(ReadsBack(codes)) << "round " << round;
  }
}

// The letter a TeX text gives is always one the loader takes unchanged.
TEST(TeXRoundTrip, WhatIsReadFollowsTheGrammar) {
  test::Random random(7);
  test::LetterShape shape;
  shape.atoms = EveryAtom();
  for (int round = 0; round < 500; ++round) {
    const std::u16string tex = ToTeX(test::RandomLetter(random, shape));
    // Cut it anywhere: what is read still follows the grammar.
    const std::u16string cut =
        tex.substr(0, static_cast<size_t>(test::Pick(random, static_cast<int>(tex.size()) + 1)));
    for (const TeXSource source : {TeXSource::Document, TeXSource::PlainText}) {
      const std::u16string read = ReadTeX(cut, source);
      ASSERT_EQ(RepairCodeString(read), read) << Utf16ToUtf8(cut);
    }
  }
}

}  // namespace
}  // namespace vellumite
