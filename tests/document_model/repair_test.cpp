/*
 * Checks that a load turns whatever codes it is given, however broken, into a letter that follows
 * the grammar and keeps the visible characters ahead of the first 0. ExpectSoundLoad carries the
 * common checks: invariants, grammar, kept atoms, line count, agreement with RepairCodeString, and
 * a second load that changes nothing. Tables pin the exact repair of known cases, while the
 * truncated, large and random tests rely mainly on the common checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "document/model/code_string.h"
#include "document/model/grammar.h"
#include "tests/document_model/model_fixture.h"

namespace vellumite {
namespace {

// The codes up to the first 0.
std::u16string_view Prefix(std::u16string_view codes) {
  return codes.substr(0, std::min(codes.size(), codes.find(u'\0')));
}

// The visible atoms of a code string, sorted: no repair may lose one. (The
// repair adds Placeholders and empty delimiters, which print nothing.)
std::vector<char16_t> VisibleAtoms(std::u16string_view codes) {
  std::vector<char16_t> atoms;
  for (char16_t c : Prefix(codes))
    if (IsClassAtom(c) && c != Placeholder && c != DelimEmpty) atoms.push_back(c);
  // Repair may reorder content, as when a decoration's over part follows its base, so the atoms
  // are compared sorted; a duplicate still counts.
  std::sort(atoms.begin(), atoms.end());
  return atoms;
}

// Every LineEnd ends a line; a last run without one is a line when its
// repair keeps something.
size_t LinesOf(std::u16string_view codes) {
  codes = Prefix(codes);
  const size_t ends = static_cast<size_t>(std::count(codes.begin(), codes.end(), LineEnd));
  const size_t lastStart = codes.rfind(static_cast<char16_t>(LineEnd));
  const std::u16string_view last =
      lastStart == std::u16string_view::npos ? codes : codes.substr(lastStart + 1);
  // For x, LineEnd and two stray markers, ends is 1 and the last run repairs to nothing, giving
  // one line. For two LineEnds the last run is empty and the count is 2. Empty input would give 0,
  // but a loaded document has at least one line, hence the max.
  const bool lastKept = !RepairCodeString(last).empty();
  return std::max<size_t>(1, ends + (lastKept ? 1 : 0));
}

// Loads the codes and checks everything a loaded letter promises.
void ExpectSoundLoad(std::u16string_view input, Document& doc) {
  // doc may still hold an earlier letter, which the load replaces. A failed ASSERT leaves only
  // this function, so callers that loop must ask HasFailure() themselves.
  LoadCodeString(doc, input);
  std::string why;
  ASSERT_TRUE(CheckInvariants(doc, &why)) << why;
  // The grammar is checked on a line without its LineEnd; the size is at least 1 because
  // CheckInvariants has passed.
  for (const Line& l : doc.lines)
    ASSERT_TRUE(LineFollowsGrammar(l.cells.data(), l.cells.size() - 1, kMaxNesting, &why)) << why;
  const std::u16string loaded = CodeString(doc);
  EXPECT_EQ(VisibleAtoms(loaded), VisibleAtoms(input));
  EXPECT_EQ(doc.LineCount(), LinesOf(input));
  // The loader and the clipboard's gate agree.
  std::u16string repaired = RepairCodeString(input);
  // RepairCodeString adds no closing LineEnd or 0, but a loaded letter has both, so they are added
  // before the comparison. A result that already ends in LineEnd gets no second one.
  if (repaired.empty() || repaired.back() != LineEnd) repaired.push_back(LineEnd);
  repaired.push_back(0);
  EXPECT_TRUE(repaired == loaded);
  // Repairing is idempotent.
  Document again;
  LoadCodeString(again, loaded);
  EXPECT_TRUE(CodeString(again) == loaded);
}

struct RepairRow {
  const char* name;
  const char* input;     // notation
  const char* expected;  // notation of the repaired letter; null: the input, unchanged
};

// gtest finds this by argument lookup and prints the row's name in failures instead of the raw
// bytes of its pointers.
void PrintTo(const RepairRow& row, std::ostream* os) { *os << row.name; }

class RepairTable : public testing::TestWithParam<RepairRow> {};

TEST_P(RepairTable, LoadsToTheGrammar) {
  const RepairRow& row = GetParam();
  const std::u16string input = Codes(row.input);
  Document doc;
  ExpectSoundLoad(input, doc);
  const std::string expected = row.expected ? row.expected : row.input;
  EXPECT_EQ(NotationOf(doc), Notation(Letter(expected)));
}

// Letters already sound must come through untouched. {10} in ControlCharacters is a character of
// the line, not the LineEnd, so it does not split the line.
INSTANTIATE_TEST_SUITE_P(
    WellFormed, RepairTable,
    testing::Values(RepairRow{"PlainLines", "ab\ncd\n\nx", nullptr},
                    RepairRow{"EveryStructure",
                              "$(F(a|b)R(?|x)S(2|i)^(n)_(k)D(:hat|x|)D(a|b|c)D(|x|:ubrace)B[(|)](a|b)"
                              "M[()](a,b;c,d))",
                              nullptr},
                    RepairRow{"NestedStructures", "$(F(R(S(1|2)|B[{}](M[||](F(a|b))))|c))", nullptr},
                    RepairRow{"EmptyZoneAndAdjacentZones", "$()x$(a)$(b)", nullptr},
                    RepairRow{"SymbolOutsideAZone", "{60150}x{60101}", nullptr},
                    RepairRow{"DelimiterAsContent", "{60212}$(F({60212}|x))", nullptr},
                    RepairRow{"PlaceholderAsText", "?a?", nullptr}, RepairRow{"SurrogatePair", "𝑥", nullptr},
                    RepairRow{"LoneSurrogateIsACharacter", "{55296}a{57343}", nullptr},
                    RepairRow{"ControlCharacters", "{13}{10}{9}", nullptr},
                    RepairRow{"PlaceholderBesideTextInASlot", "$(F(?a|b))", nullptr}),
    [](const testing::TestParamInfo<RepairRow>& info) { return info.param.name; });

// Broken markers are given by number; a closer is its opener plus 1000. In CrossedMarkers the
// zone's close 61502 arrives while the numerator and fraction are open: it closes them all, the
// absent denominator becomes a Placeholder, and the 61403 left over is dropped, giving $(F(x|?)).
// A LineEnd does the same: in StructureCrossingALineEnd the first line becomes $(F(a|?)), and the
// next keeps only b and c as plain text. In NestedZone the inner opener is dropped, so the first
// 61502 ends the zone and c falls outside.
INSTANTIATE_TEST_SUITE_P(
    Malformed, RepairTable,
    testing::Values(
        RepairRow{"CloserWithoutOpener", "a{61401}b$(x{61402})", "ab$(x)"},
        RepairRow{"CrossedMarkers", "{60502}{60401}{60402}x{61502}{61403}", "$(F(x|?))"},
        RepairRow{"CrossedSlots", "$({60401}{60402}a{60403}b{61402}{61403}{61401})", "$(F(ab|?))"},
        RepairRow{"StructureCrossingALineEnd", "$(F(a\nb|c))", "$(F(a|?))\nbc"},
        RepairRow{"RaggedMatrix", "$(M[()](a,b;c))", "$(M[()](a,b;c,?))"},
        RepairRow{"MatrixColumnWithoutEntries", "$({60431}{60212}{60213}{60432}{61432}{61431})",
                  "$(M[()](?))"},
        RepairRow{"MatrixWithoutDelimitersOrColumns", "$({60431}x{61431})", "$(M[..](x))"},
        RepairRow{"MatrixLooseContentJoinsTheEntryBefore",
                  "$({60431}{60212}{60213}{60432}{60433}a{61433}b{61432}c{61431})", "$(M[()](abc))"},
        RepairRow{"EmptySlots", "$(F(|x)^()B[()]())", "$(F(?|x)^(?)B[()](?))"},
        RepairRow{"FractionWithoutRule", "$({60401}{60402}a{61402}{60403}b{61403}{61401})", "$(F(a|b))"},
        RepairRow{"RootWithoutItsMarks", "$({60411}{60413}x{61413}{61411})", "$(R(?|x))"},
        RepairRow{"RootLooseContentIsTheRadicand", "$({60411}x{61411})", "$(R(?|x))"},
        RepairRow{"DrawnMarksOutOfPlace", "a{60415}{60414}b$({60415}c)", "ab$(c)"},
        RepairRow{"AccentOutOfPlace", "{60366}$(x{60366})", "$(x)"},
        RepairRow{"DecorationWithTwoOverAccents", "$({60351}{60366}{60367}{60353}x{61353}{61351})",
                  "$(D(:hat|x|))"},
        RepairRow{"DecorationEmptyOverPart", "$({60351}{60352}{61352}{60353}x{61353}{61351})", "$(D(?|x|))"},
        RepairRow{"DecorationWithoutBase", "$({60351}{60366}{61351})", "$(D(:hat|?|))"},
        RepairRow{"DecorationPartsOutOfOrder", "$({60351}{60353}x{61353}{60352}o{61352}{61351})",
                  "$(D(o|x|))"},
        RepairRow{"BracketWithoutDelimiters", "$({60301}{60302}x{61302}{61301})", "$(B[..](x))"},
        RepairRow{"BracketWithoutElements", "$({60301}{60212}{60213}{61301})", "$(B[()](?))"},
        RepairRow{"BracketLooseContentFormsAnElement", "$({60301}{60212}x{60214}y{60213}{61301})",
                  "$(B[(|)](x|y))"},
        RepairRow{"StructureOutsideAZone", "aF(b|c)d", "a$(F(b|c))d"},
        RepairRow{"RunOfStructuresOutsideAZone", "F(a|b)S(c|d)e", "$(F(a|b)S(c|d))e"},
        RepairRow{"NestedZone", "$(a{60502}b{61502}c{61502})", "$(ab)c"},
        RepairRow{"ZoneInsideASlot", "F($(x)|y)", "$(F(x|y))"},
        RepairRow{"UnclosedZone", "{60502}ab", "$(ab)"},
        RepairRow{"UnclosedFraction", "{60502}{60401}{60402}ab", "$(F(ab|?))"},
        RepairRow{"PartsOutOfPlace", "a{60402}b{61402}c$({60433}x{61433})", "abc$(x)"},
        RepairRow{"CodeZeroInside", "ab{0}cd\nef", "ab"},
        RepairRow{"CodesOfNoClass", "a{60050}{60200}{60250}{60305}{61305}{60600}{61600}{63000}{65535}b",
                  "ab"},
        RepairRow{"EmptyLinesKept", "\n\n", "\n"},
        RepairRow{"LastLineKeepingNothingVanishes", "x\n{61403}{60414}", "x"}),
    [](const testing::TestParamInfo<RepairRow>& info) { return info.param.name; });

// A stored body cut short anywhere still loads soundly.
TEST(RepairTruncated, EveryPrefixOfALetterLoads) {
  const std::u16string letter =
      Letter("Dear $(F(a|S(2|i))R(?|x)D(:hat|y|:ubar)B[(|)](a|b)M[()](1,2;3,4))\nbye $(^(n)_(k))");
  // The range takes in cut 0, the empty string, and the full length with its closing 0.
  for (size_t cut = 0; cut <= letter.size(); ++cut) {
    Document doc;
    ExpectSoundLoad(std::u16string_view(letter).substr(0, cut), doc);
    if (testing::Test::HasFailure()) {
      ADD_FAILURE() << "cut at " << cut;
      return;
    }
  }
}

struct FragmentRow {
  const char* name;
  const char* input;
  const char* expected;
};

// The clipboard's gate: a fragment keeps its shape, without a LineEnd added.
TEST(RepairCodeString, FragmentsForPasting) {
  const FragmentRow rows[] = {
      {"PlainFragment", "abc", "abc"},
      {"StrayCloserDropped", "a{61401}", "a"},
      {"StructureWrapped", "F(a|b)", "$(F(a|b))"},
      {"LinesKept", "x\ny\n", "x\ny\n"},
      {"StopsAtZero", "x{0}y", "x"},
      {"Empty", "", ""},
  };
  for (const FragmentRow& row : rows)
    EXPECT_EQ(Notation(RepairCodeString(Codes(row.input))), Notation(Codes(row.expected))) << row.name;
}

std::u16string Repeat(std::u16string_view unit, size_t times) {
  std::u16string s;
  s.reserve(unit.size() * times);
  for (size_t i = 0; i < times; ++i) s += unit;
  return s;
}

TEST(RepairLarge, SeventyThousandLines) {
  Document doc;
  // More lines than the 65535 a 16-bit number can hold.
  ExpectSoundLoad(Repeat(Codes("x$(F(a|b))\n"), 70000), doc);
  EXPECT_EQ(doc.LineCount(), 70000u);
}

TEST(RepairLarge, OneMegabyteSingleLine) {
  // Each repeat is 23 codes, so 30000 make 690000 and resize shortens the line to 524288 codes,
  // one mebibyte at two bytes each.
  std::u16string line = Repeat(Codes("text $(F(a|S(2|i)))"), 30000);
  line.resize(1 << 19);  // cut through a structure
  Document doc;
  ExpectSoundLoad(line, doc);
  EXPECT_EQ(doc.LineCount(), 1u);
}

TEST(RepairLarge, ThousandDeepNestingIsFlattened) {
  // Spelled by number because Codes refuses notation nested deeper than 200. Each close ends the
  // numerator, adds a denominator holding a Placeholder and a Rule, then ends the fraction.
  const std::u16string open = Codes("{60401}{60402}");
  const std::u16string close = Codes("{61402}{60403}?{61403}{60415}{61401}");
  const std::u16string line =
      Codes("{60502}") + Repeat(open, 1000) + u"x" + Repeat(close, 1000) + Codes("{61502}");
  Document doc;
  ExpectSoundLoad(line, doc);
  // The outer 32 fractions stay; the ones inside are taken apart.
  const auto& cells = doc.lines[0].cells;
  EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [](const Cell& c) { return c.code == FractionOpen; }),
            kMaxNesting);
}

// One column of n entries beside n columns of one entry.
std::u16string RaggedMatrix(size_t n) {
  return Codes("{60502}{60431}{60212}{60213}{60432}") + Repeat(Codes("{60433}a{61433}"), n) +
         Codes("{61432}") + Repeat(Codes("{60432}{60433}b{61433}{61432}"), n) + Codes("{61431}{61502}");
}

TEST(RepairRaggedMatrix, SlightlyRaggedIsPadded) {
  Document doc;
  ExpectSoundLoad(RaggedMatrix(2), doc);
  // Three columns by two rows need six entries; four exist, so two Placeholders are added to the
  // short columns.
  EXPECT_EQ(NotationOf(doc), Notation(Letter("$(M[()](a,b,b;a,?,?))")));
}

TEST(RepairRaggedMatrix, VeryRaggedKeepsItsContentWithoutTheMarkers) {
  Document doc;
  ExpectSoundLoad(RaggedMatrix(20), doc);
  // Padding here would turn 40 entries into 21 columns by 20 rows, 420 in all. The matrix is taken
  // apart instead, and its two delimiters stay in the zone as content ahead of the a's and b's.
  EXPECT_EQ(NotationOf(doc),
            Notation(Letter("$({60212}{60213}" + std::string(20, 'a') + std::string(20, 'b') + ")")));
}

// Padding would make n * n entries of a run of about 7 n codes.
TEST(RepairRaggedMatrix, RepairStaysLinear) {
  const std::u16string input = RaggedMatrix(50000);
  Document doc;
  ExpectSoundLoad(input, doc);
  // For n = 50000 a padded matrix would have about 2.5 billion entries; the input has 400008
  // codes, and the result has to stay under twice that.
  EXPECT_LT(CodeString(doc).size(), 2 * input.size());
}

TEST(RepairLarge, HalfAMillionUnclosedOpenersAndStrayClosers) {
  Document doc;
  // The first input opens two markers before each a and closes none, 300001 codes; the second has
  // only b's and closers without openers, and all 200000 b's must survive.
  ExpectSoundLoad(Codes("{60502}") + Repeat(Codes("{60421}{60422}a"), 100000), doc);
  ExpectSoundLoad(Repeat(Codes("{61401}{61502}b"), 200000), doc);
}

// Random code strings from an alphabet biased towards markers: whatever
// comes in, the loaded letter keeps every invariant and loading it again
// changes nothing.
TEST(RepairRandom, AnyCodesLoadSoundly) {
  std::vector<CellCode> alphabet = {'a',   'b',   Placeholder, LineEnd, 0,     60150,  60050,
                                    60200, 60250, 60305,       61305,   63000, 0xD800, 0xDC00};
  // Picks are uniform over the list, so repeating a code raises its odds: three copies of each
  // opener in use and of its closer, four of each mark and delimiter below.
  for (CellCode c = kFirstOpener; c <= kLastOpener; ++c) {
    if (IsUsedOpener(c)) {
      for (int i = 0; i < 3; ++i) alphabet.push_back(c);
      for (int i = 0; i < 3; ++i) alphabet.push_back(CloserOf(c));
    }
  }
  for (CellCode c : {RadicalSign, Rule, AccentWideHatOver, AccentBraceUnder, DelimLeftParen, DelimRightParen,
                     DelimBar, DelimEmpty})
    for (int i = 0; i < 4; ++i) alphabet.push_back(c);
  std::mt19937 random(20261218);
  // Unlike mt19937 itself, the distributions may differ between standard libraries, so a failing
  // round is repeated with the same one.
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<size_t> length(0, 300);
  for (int round = 0; round < 2000; ++round) {
    std::u16string codes(length(random), u'\0');
    for (char16_t& c : codes) {
      c = static_cast<char16_t>(alphabet[pick(random)]);
      if (c == 0 && random() % 8 != 0) c = 'z';  // a 0 ends the string; keep most strings long
    }
    Document doc;
    ExpectSoundLoad(codes, doc);
    if (testing::Test::HasFailure()) {
      ADD_FAILURE() << "round " << round << ": " << Notation(codes);
      return;
    }
  }
}

}  // namespace
}  // namespace vellumite
