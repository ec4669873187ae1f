// Structure templates and the bracket and matrix menus.

#include "tests/document_edit/script.h"

namespace vellumite::test {
namespace {

// A template in plain text brings its own zone, one inside a zone does not. A selection moves into
// the new structure, for a fraction into its first slot and for a root into its second, with the
// caret behind it. In the last row Frac leaves the caret on the first placeholder, "1" replaces
// it, Down moves to the lower slot and "x" fills that.
const Script kTemplates[] = {
    {"FractionInPlainTextGetsAZone", "a‸b", {Frac}, "a$(F(‸?|?))b"},
    {"FractionInAnEmptyLetter", "‸", {Frac}, "$(F(‸?|?))"},
    {"FractionInsideAZoneMakesNoSecondZone", "$(a‸)", {Frac}, "$(aF(‸?|?))"},
    {"FractionOnAnEmptySlotReplacesItsPlaceholder", "$(F(‸?|?))", {Frac}, "$(F(F(‸?|?)|?))"},
    {"RootAroundASelectedAb", "$(x«ab»‸)", {Root}, "$(xR(?|ab‸))"},
    {"RootAroundAllOfAZone", "$(«ab»‸)", {Root}, "$(R(?|ab‸))"},
    {"FractionAroundPlainText", "«ab»‸", {Frac}, "$(F(ab‸|?))"},
    {"SelectionOverTwoLinesIsNotCut", "a«b\nc»‸", {Frac}, "a«b\nc»‸"},
    {"IndicesLandInTheSuperscript", "$(x‸)", {Indices}, "$(xS(‸?|?))"},
    {"UpperIndex", "$(x‸)", {Upper}, "$(x^(‸?))"},
    {"LowerIndex", "$(x‸)", {Lower}, "$(x_(‸?))"},
    {"OverSetLandsInTheBase", "$(‸)", {OverSet}, "$(D(?|‸?|))"},
    {"UnderSetLandsInTheBase", "$(‸)", {UnderSet}, "$(D(|‸?|?))"},
    {"OverUnderSetLandsInTheBase", "$(‸)", {OverUnderSet}, "$(D(?|‸?|?))"},
    {"AccentOver", "$(‸)", {AccentOver(60356)}, "$(D(:bar|‸?|))"},
    {"AccentUnder", "$(‸)", {AccentUnder(60365)}, "$(D(|‸?|:ubrace))"},
    {"NoAccentForANonAccentCode", "$(‸)", {AccentOver(u'x')}, "$(‸)"},
    {"BracketsWithParentheses", "a‸", {Brackets("()")}, "a$(B[()](‸?))"},
    {"BracketsWithTwoElements", "$(‸)", {Brackets("(|)")}, "$(B[(|)](‸?|?))"},
    {"TwoByTwoMatrix", "$(‸)", {Matrix(60212, 60213, 2, 2)}, "$(M[()](‸?,?;?,?))"},
    {"SystemOfEquations", "$(‸)", {Matrix(60201, 60223, 2, 1)}, "$(M[{.](‸?;?))"},
    {"ThenTypingFillsTheSlot", "‸", {Frac, Type("1"), Down, Type("x")}, "$(F(1|x‸))"},
};
INSTANTIATE_TEST_SUITE_P(Templates, ScriptTest, ::testing::ValuesIn(kTemplates), ScriptName);

// An element comes and goes together with one delimiter, so "()" becomes "(|)" and back. After a
// removal the caret stands in the element that moved up into the gap, or in the one before when
// the last was removed. Removing the only element takes the brackets, and with them the zone they
// leave empty.
const Script kBracketMenu[] = {
    {"ElementRight", "$(B[()](‸a))", {ElemRight}, "$(B[(|)](a|‸?))"},
    {"ElementLeft", "$(B[()](‸a))", {ElemLeft}, "$(B[(|)](‸?|a))"},
    {"RemoveTheOnlyElementRemovesTheStructure", "$(B[()](‸a))", {ElemRemove}, "‸"},
    {"RemoveTheFirstElement", "$(B[(|)](‸a|b))", {ElemRemove}, "$(B[()](‸b))"},
    {"RemoveTheLastElement", "$(B[(|)](a|‸b))", {ElemRemove}, "$(B[()](‸a))"},
    {"RemoveAMiddleElement", "$(B[(||)](a|‸b|c))", {ElemRemove}, "$(B[(|)](a|‸c))"},
    {"OutsideAnElementDoesNothing", "$(a‸)", {ElemRight}, "$(a‸)"},
    {"InAMatrixEntryInsideAnElementItIsTheMatrix", "$(B[()](M[()](‸a)))", {ElemRight}, "$(B[()](M[()](‸a)))"},
};
INSTANTIATE_TEST_SUITE_P(BracketMenu, ScriptTest, ::testing::ValuesIn(kBracketMenu), ScriptName);

// A new row puts the caret into its first entry, even when it came from the second column, as in
// RowAbove. Removing a row keeps the caret's column: from d in "a,b;c,d" it goes to b. When the
// only row or column is removed the matrix goes, and its zone too unless something else, such as
// the x in "$(xM[()](‸a;b))", remains in it.
const Script kMatrixMenu[] = {
    {"RowBelow", "$(M[()](‸a,b;c,d))", {RowBelow}, "$(M[()](a,b;‸?,?;c,d))"},
    {"RowAbove", "$(M[()](a,b;c,‸d))", {RowAbove}, "$(M[()](a,b;‸?,?;c,d))"},
    {"RowBelowTheLastRowAppendsOne", "$(M[()](a,b;‸c,d))", {RowBelow}, "$(M[()](a,b;c,d;‸?,?))"},
    {"ColumnRight", "$(M[()](‸a,b;c,d))", {ColRight}, "$(M[()](a,‸?,b;c,?,d))"},
    {"ColumnLeft", "$(M[()](a,‸b;c,d))", {ColLeft}, "$(M[()](a,‸?,b;c,?,d))"},
    {"ColumnLeftDropsASelectionInTheEntry", "$(M[()](«ab»‸))", {ColLeft}, "$(M[()](‸?,ab))"},
    {"RemoveRowKeepsTheRowPosition", "$(M[()](a,b;‸c,d;e,f))", {RowRemove}, "$(M[()](a,b;‸e,f))"},
    {"RemoveTheLastRowGoesToTheRowAbove", "$(M[()](a,b;c,‸d))", {RowRemove}, "$(M[()](a,‸b))"},
    {"RemoveColumnKeepsTheColumnPosition", "$(M[()](a,‸b,c))", {ColRemove}, "$(M[()](a,‸c))"},
    {"RemoveTheLastColumnGoesToTheColumnBefore", "$(M[()](a,‸b;c,d))", {ColRemove}, "$(M[()](‸a;c))"},
    {"RemoveColumnOfAOneColumnMatrixTakesItsZone", "$(M[()](‸a;b))", {ColRemove}, "‸"},
    {"RemoveColumnOfAOneColumnMatrixKeepsTheRestOfTheZone", "$(xM[()](‸a;b))", {ColRemove}, "$(x‸)"},
    {"RemoveRowOfAOneRowMatrix", "$(M[()](a,‸b))y", {RowRemove}, "‸y"},
    {"OutsideAnEntryDoesNothing", "$(x‸)", {RowBelow}, "$(x‸)"},
};
INSTANTIATE_TEST_SUITE_P(MatrixMenu, ScriptTest, ::testing::ValuesIn(kMatrixMenu), ScriptName);

// Fractions nested `depth` deep with `inner` in the innermost numerator.
std::string NestedFractions(int depth, const std::string& inner) {
  // Opens all fractions first, then closes them from the inside out, giving each a placeholder as
  // denominator. Depth 2 with "‸?" gives "$(F(F(‸?|?)|?))".
  std::string notation = "$(";
  for (int i = 0; i < depth; ++i) notation += "F(";
  notation += inner;
  for (int i = 0; i < depth; ++i) notation += "|?)";
  return notation + ")";
}

// A stored letter holds structures at most 32 deep; what the editor builds
// must read back as it was built, so deeper insertions are refused.
const Script kNestingBound[] = {
    {"FractionAtDepth31IsInserted", NestedFractions(31, "‸?"), {Frac}, NestedFractions(32, "‸?")},
    {"FractionAtDepth32IsRefused", NestedFractions(32, "‸?"), {Frac}, NestedFractions(32, "‸?")},
    {"RootAroundASelectedFractionTooDeepIsRefusedUncut",
     NestedFractions(31, "«F(a|b)»‸"),
     {Root},
     NestedFractions(31, "«F(a|b)»‸")},
    {"PasteTooDeepIsRefused", NestedFractions(32, "‸?"), {Paste("F(1|2)")}, NestedFractions(32, "‸?")},
    {"PasteOfTextAtDepth32IsTyped", NestedFractions(32, "‸?"), {Paste("xy")}, NestedFractions(32, "xy‸")},
};
// A refused command must leave letter, caret and selection as they were, so those rows expect
// their own start. The zone does not count as a level: 32 fractions inside it are accepted. The
// selected F(a|b) inside 31 fractions is already the 32nd level, so a root around it would push it
// to 33. Plain text adds no level and can still be pasted at depth 32.
INSTANTIATE_TEST_SUITE_P(NestingBound, ScriptTest, ::testing::ValuesIn(kNestingBound), ScriptName);

}  // namespace
}  // namespace vellumite::test
