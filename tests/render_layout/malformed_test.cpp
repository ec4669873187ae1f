/*
 * Feeds broken, random and extremely deep code sequences to layout, wrapping and relayout, mostly
 * to show that these return at all. Each row of the table takes two paths: through the loader,
 * after which CheckInvariants must hold, and straight into a line without repair, where only the
 * row count is checked. Both paths lay the cells out before wrapping them.
 */
#include <gtest/gtest.h>

#include <random>

#include "document/model/code_string.h"
#include "tests/render_layout/layout_fixture.h"
#include "tests/support/marker_codes.h"

namespace vellumite::test {
namespace {

// Letters that are laid out and wrapped whatever their codes hold: repaired
// by the loader, or put into lines as they stand.
struct MalformedRow {
  const char* name;
  std::u16string codes;
};

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// x in the numerator of a fraction in the numerator of ... `depth` deep.
// Built from the codes: deeper than the notation's own parser goes.
std::u16string DeepFractions(int depth) {
  // Each level adds two codes before the x and six after it, so the result has 8 * depth + 3
  // codes: 1603 at depth 200.
  std::u16string codes(1, FormulaOpen);
  for (int i = 0; i < depth; ++i) codes += {FractionOpen, NumeratorOpen};
  codes += u'x';
  for (int i = 0; i < depth; ++i) {
    codes += {NumeratorClose, DenominatorOpen, u'y', DenominatorClose, Rule, FractionClose};
  }
  codes.push_back(FormulaClose);
  return codes;
}

// LoneZero passes its length of 3, because a string built from the pointer alone would end at the
// zero and hold just the a. FortyElements has 41 delimiters: one before each element and one after
// the last.
std::vector<MalformedRow> MalformedRows() {
  return {
      {"StrayClosers", Codes("{61401}a{61402}{61502}{61301}")},
      {"UnclosedOpeners", Codes("{60502}{60401}{60402}x")},
      {"StructureOutsideAZone", Codes("F(x|y)")},
      {"NestedZones", Codes("$(a{60502}b{61502})")},
      {"EmptySlots", Codes("$(F(|))")},
      {"RaggedMatrix",
       Codes("$({60431}{60212}{60213}{60432}{60433}a{61433}{60433}b{61433}{61432}{60432}{60433}c{61433}"
             "{61432}{61431})")},
      {"CodesOfNoClass", Codes("$({60050}{60200}{60250}{60505}{60414}{60415}{60356}a)")},
      {"BracketWithoutElements", Codes("$({60301}{60212}{60213}{61301})")},
      {"FortyElements", Codes("$(B[(" + Repeat("|", 40) + "](" + Repeat("x|", 39) + "x))")},
      {"DeepNesting", DeepFractions(200)},
      {"HugeStretchedDelimiter", Codes("$(B[()](" + Repeat("F(x|M[..](a;b;c))", 3) + "))")},
      {"DecorationWithTwoAccents", Codes("$({60351}{60356}{60366}{60353}x{61353}{60360}{60365}{61351})")},
      {"LoneZero", std::u16string(u"a\0b", 3)},
  };
}

class MalformedLetter : public LayoutTest, public ::testing::WithParamInterface<MalformedRow> {};

TEST_P(MalformedLetter, RepairedLetterIsLaidOutAndWrapped) {
  // The codes stand twice with a LineEnd between them, so the loader also meets them right after
  // whatever the first copy left open.
  LoadCodes(GetParam().codes + std::u16string(1, LineEnd) + GetParam().codes);
  ASSERT_TRUE(CheckInvariants(Doc()));
  for (const int32_t width : {0, 40, 400}) {
    Wrap(width);
    EXPECT_GE(ctx_.rows.size(), Doc().lines.size());
    EXPECT_GT(ctx_.totalHeight, 0);
  }
}

TEST_P(MalformedLetter, UnrepairedLineIsLaidOutAndWrapped) {
  SetLineUnrepaired(GetParam().codes);
  for (const int32_t width : {0, 40, 400}) {
    Wrap(width);
    EXPECT_GE(ctx_.rows.size(), 1u);
  }
  const int32_t count = static_cast<int32_t>(Doc().lines[0].cells.size());
  // Lines under 200 cells are relaid out at every cell; the 1604 cells of DeepNesting give a step
  // of 9 and so 179 passes. Nothing is inserted: cells already there are named as the new ones.
  const int32_t step = 1 + count / 200;
  for (int32_t at = 0; at < count; at += step) RelayoutAfterInsert(Doc(), 0, at, 1 + at % 3);
  Wrap(40);
}

INSTANTIATE_TEST_SUITE_P(Letters, MalformedLetter, ::testing::ValuesIn(MalformedRows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, DeepNestingThatKeepsTheGrammarIsLaidOutWithoutExhaustingTheStack) {
  // This makes 160003 codes, where a pass that recursed once per level could run out of stack.
  SetLineUnrepaired(DeepFractions(20000));
  ASSERT_TRUE(CheckInvariants(Doc()));
  Wrap(100);
  EXPECT_EQ(ctx_.rows.size(), 1u);
  EXPECT_GT(At(0).width, 0);
}

TEST_F(LayoutTest, RandomCodesInALineNeverBreakLayout) {
  // Codes drawn from every class, markers most often.
  std::mt19937 random(20261218);
  const std::vector<CellCode> pool =
      test::WithEveryMarker({u'a', u' ', Placeholder, 60150, 60177, DelimLeftParen, DelimEmpty}, {LineEnd});
  std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
  for (int letter = 0; letter < 300; ++letter) {
    Doc().lines.assign(1, Line{});
    for (int i = 0; i < 60; ++i) Doc().lines[0].cells.push_back(MakeCodeCell(pool[pick(random)]));
    Doc().lines[0].cells.push_back(MakeLineEndCell());
    LayoutLines(Doc());
    // Widths run from 0 to 49. No expectation follows, so the test fails only through a crash or
    // an exception.
    Wrap(letter % 50);
    RelayoutAfterInsert(Doc(), 0, letter % 60, 3);
    Wrap(30);
  }
}

}  // namespace
}  // namespace vellumite::test
