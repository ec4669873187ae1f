#include <gtest/gtest.h>

#include <random>

#include "document/model/code_string.h"
#include "tests/render_layout/layout_fixture.h"

namespace vellumite::testing {
namespace {

// Letters that are laid out and wrapped whatever their codes hold: repaired
// by the loader, or put into lines as they stand.
struct MalformedRow {
  const char* name;
  Codes codes;
};

Codes Repeat(const Codes& codes, int times) {
  Codes out;
  for (int i = 0; i < times; ++i) out += codes;
  return out;
}

// x in the numerator of a fraction in the numerator of ... `depth` deep.
Codes DeepFractions(int depth) {
  const Codes opening = Seq({FractionOpen, NumeratorOpen});
  const Codes closing = Seq({NumeratorClose, DenominatorOpen, u'y', DenominatorClose, Rule, FractionClose});
  return Zone(Repeat(opening, depth) + u"x" + Repeat(closing, depth));
}

std::vector<MalformedRow> MalformedRows() {
  return {
      {"StrayClosers", Seq({FractionClose, u'a', NumeratorClose, FormulaClose, BracketClose})},
      {"UnclosedOpeners", Seq({FormulaOpen, FractionOpen, NumeratorOpen, u'x'})},
      {"StructureOutsideAZone", Fraction(u"x", u"y")},
      {"NestedZones", Zone(u"a" + Zone(u"b"))},
      {"EmptySlots", Zone(Fraction(Codes(), Codes()))},
      {"RaggedMatrix",
       Zone(Seq({MatrixOpen, DelimLeftParen, DelimRightParen, ColumnOpen, EntryOpen, u'a', EntryClose,
                 EntryOpen, u'b', EntryClose, ColumnClose, ColumnOpen, EntryOpen, u'c', EntryClose,
                 ColumnClose, MatrixClose}))},
      {"CodesOfNoClass", Zone(Seq({60050, 60200, 60250, 60505, 60414, 60415, 60356, u'a'}))},
      {"BracketWithoutElements", Zone(Seq({BracketOpen, DelimLeftParen, DelimRightParen, BracketClose}))},
      {"FortyElements", Zone(Group(BracketOpen, Codes(1, DelimLeftParen) +
                                                    Repeat(Group(ElementOpen, u"x") + Codes(1, DelimBar), 40)))},
      {"DeepNesting", DeepFractions(200)},
      {"HugeStretchedDelimiter",
       Zone(Brackets(DelimLeftParen, {Repeat(Fraction(u"x", Matrix(DelimEmpty, DelimEmpty, {{u"a", u"b", u"c"}})), 3)},
                     DelimRightParen))},
      {"DecorationWithTwoAccents", Zone(Seq({DecorOpen, AccentLineOver, AccentWideHatOver, BaseOpen, u'x',
                                             BaseClose, AccentLineUnder, AccentBraceUnder, DecorClose}))},
      {"LoneZero", Seq({u'a', 0, u'b'})},
  };
}

class MalformedLetter : public LayoutTest, public ::testing::WithParamInterface<MalformedRow> {};

TEST_P(MalformedLetter, RepairedLetterIsLaidOutAndWrapped) {
  Load(GetParam().codes + Codes(1, LineEnd) + GetParam().codes);
  ASSERT_TRUE(CheckInvariants(Doc()));
  for (const int32_t width : {0, 40, 400}) {
    Wrap(width);
    EXPECT_GE(ctx_.rows.size(), Doc().lines.size());
    EXPECT_GT(ctx_.totalHeight, 0);
  }
}

TEST_P(MalformedLetter, UnrepairedLineIsLaidOutAndWrapped) {
  // Cells put into the line as they stand, past the loader.
  Doc().lines.assign(1, Line{});
  for (const CellCode code : GetParam().codes) Doc().lines[0].cells.push_back(MakeCodeCell(code));
  Doc().lines[0].cells.push_back(MakeLineEndCell());
  LayoutLines(Doc());
  for (const int32_t width : {0, 40, 400}) {
    Wrap(width);
    EXPECT_GE(ctx_.rows.size(), 1u);
  }
  const int32_t count = static_cast<int32_t>(Doc().lines[0].cells.size());
  const int32_t step = 1 + count / 200;
  for (int32_t at = 0; at < count; at += step) RelayoutAfterInsert(Doc(), 0, at, 1 + at % 3);
  Wrap(40);
}

INSTANTIATE_TEST_SUITE_P(Letters, MalformedLetter, ::testing::ValuesIn(MalformedRows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, DeepNestingThatKeepsTheGrammarIsLaidOutWithoutExhaustingTheStack) {
  Doc().lines.assign(1, Line{});
  for (const CellCode code : DeepFractions(20000)) Doc().lines[0].cells.push_back(MakeCodeCell(code));
  Doc().lines[0].cells.push_back(MakeLineEndCell());
  ASSERT_TRUE(CheckInvariants(Doc()));
  LayoutLines(Doc());
  Wrap(100);
  EXPECT_EQ(ctx_.rows.size(), 1u);
  EXPECT_GT(At(0).width, 0);
}

TEST_F(LayoutTest, RandomCodesInALineNeverBreakLayout) {
  // Codes drawn from every class, markers most often.
  std::mt19937 random(20261218);
  const CellCode pool[] = {u'a', u' ', Placeholder, 60150, 60177, DelimLeftParen, DelimEmpty,
                           BracketOpen, ElementOpen, ElementClose, BracketClose, DecorOpen, OverOpen,
                           OverClose, BaseOpen, BaseClose, UnderOpen, UnderClose, DecorClose,
                           AccentLineOver, FractionOpen, NumeratorOpen, NumeratorClose, DenominatorOpen,
                           DenominatorClose, Rule, FractionClose, RootOpen, RootIndexOpen, RootIndexClose,
                           RadicandOpen, RadicandClose, RadicalSign, RootClose, IndicesOpen,
                           SuperscriptOpen, SuperscriptClose, SubscriptOpen, SubscriptClose, IndicesClose,
                           MatrixOpen, ColumnOpen, ColumnClose, EntryOpen, EntryClose, MatrixClose,
                           UpperIndexOpen, UpperIndexClose, LowerIndexOpen, LowerIndexClose, FormulaOpen,
                           FormulaClose, LineEnd};
  std::uniform_int_distribution<size_t> pick(0, std::size(pool) - 1);
  for (int letter = 0; letter < 300; ++letter) {
    Doc().lines.assign(1, Line{});
    for (int i = 0; i < 60; ++i) Doc().lines[0].cells.push_back(MakeCodeCell(pool[pick(random)]));
    Doc().lines[0].cells.push_back(MakeLineEndCell());
    LayoutLines(Doc());
    Wrap(letter % 50);
    RelayoutAfterInsert(Doc(), 0, letter % 60, 3);
    Wrap(30);
  }
}

}  // namespace
}  // namespace vellumite::testing
