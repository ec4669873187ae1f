// Caret movement through text and structures.

#include "tests/document_edit/script.h"

namespace vellumite::test {
namespace {

// Checks where single caret keys lead, with letters before and after written in the notation. Left
// and Right do not visit every slot: Right from a numerator leaves the fraction, and its
// denominator is reached with Down, while a root is walked through degree and radicand. A matrix
// is walked along the row the caret is in. Its right delimiter is a stop of its own that the
// notation cannot show, so the rows that cross it take two steps and compare only the end.
const Script kMoveRight[] = {
    {"EmptyNumeratorGoesPastTheFraction", "$(F(‸?|?))", {Right}, "$(F(?|?)‸)"},
    {"EndOfNumeratorGoesPastTheFraction", "$(F(ab‸|c))", {Right}, "$(F(ab|c)‸)"},
    {"DenominatorGoesPastTheFraction", "$(F(?|‸?))", {Right}, "$(F(?|?)‸)"},
    {"IntoTheNumeratorFromBeforeTheFraction", "$(x‸F(a|b))", {Right}, "$(xF(‸a|b))"},
    {"OverSetEntersItsBaseNotItsOverPart", "$(‸D(a|b|))", {Right}, "$(D(a|‸b|))"},
    {"RootVisitsDegreeThenRadicand", "$(‸R(?|?))", {Right, Right}, "$(R(?|‸?))"},
    {"RootRadicandGoesPastTheRoot", "$(R(?|‸?))", {Right}, "$(R(?|?)‸)"},
    {"IndicesEnterTheSuperscript", "$(x‸S(?|?))", {Right}, "$(xS(‸?|?))"},
    {"SubscriptGoesPastThePair", "$(xS(?|‸?))", {Right}, "$(xS(?|?)‸)"},
    {"LoneSuperscriptPlaceholderSteppedOver", "$(x^(‸?)y)", {Right}, "$(x^(?)‸y)"},
    {"MatrixEntryToTheSameRowOfTheNextColumn", "$(M[()](a‸,b;c,d))", {Right}, "$(M[()](a,‸b;c,d))"},
    {"SecondRowOfTheMatrixWalksItsRow", "$(M[()](a,b;‸c,d))", {Right, Right}, "$(M[()](a,b;c,‸d))"},
    // From the last column to the right delimiter, then past the matrix.
    {"LastColumnToTheRightDelimiterThenPast", "$(M[()](a,b‸;c,d)x)", {Right, Right}, "$(M[()](a,b;c,d)‸x)"},
    {"PlainTextOneCellAtATime", "‸ab", {Right}, "a‸b"},
    {"LineEndToTheNextLine", "ab‸\ncd", {Right}, "ab\n‸cd"},
    {"LastCellOfTheLetterStays", "ab\ncd‸", {Right}, "ab\ncd‸"},
    {"OutOfAZoneOntoItsClose", "$(a‸)b", {Right}, "$(a)‸b"},
};
INSTANTIATE_TEST_SUITE_P(MoveRight, ScriptTest, ::testing::ValuesIn(kMoveRight), ScriptName);

// Left is not the mirror of Right. From behind a fraction it enters the numerator's end, yet from
// either slot's start it goes in front of the fraction. A zone opening a line adds no stop: from
// $(‸x) the caret goes to the line above if there is one, otherwise to column 0.
const Script kMoveLeft[] = {
    {"AfterAFractionLandsAtTheEndOfTheNumerator", "$(F(ab|c)‸)", {Left}, "$(F(ab‸|c))"},
    {"AfterAnEmptyFractionLandsOnTheNumeratorPlaceholder", "$(F(?|?)‸)", {Left}, "$(F(‸?|?))"},
    {"FromTheNumeratorToBeforeTheFraction", "$(xF(‸a|b))", {Left}, "$(x‸F(a|b))"},
    {"FromTheDenominatorToBeforeTheFraction", "$(xF(a|‸b))", {Left}, "$(x‸F(a|b))"},
    {"ColumnOneAfterFormulaOpenActsAsColumnZero", "$(‸x)", {Left}, "‸$(x)"},
    {"ColumnOneOfALaterLineGoesToTheLineAbove", "ab\n$(‸x)", {Left}, "ab‸\n$(x)"},
    {"LineStartToTheEndOfTheLineAbove", "ab\n‸cd", {Left}, "ab‸\ncd"},
    {"StartOfTheLetterStays", "‸ab", {Left}, "‸ab"},
    {"MatrixEntryToTheSameRowOfThePreviousColumn", "$(M[()](a,‸b;c,d))", {Left}, "$(M[()](a‸,b;c,d))"},
    // Back onto the right delimiter, then to the end of the last column's
    // first entry.
    {"AfterAMatrixBackIntoItsLastColumn", "$(M[()](a,b;c,d)‸x)", {Left, Left}, "$(M[()](a,b‸;c,d)x)"},
    {"FirstColumnToTheLeftDelimiterThenBeforeTheMatrix", "$(xM[()](‸a,b))", {Left, Left}, "$(x‸M[()](a,b))"},
    {"OverSetBaseToBeforeTheDecoration", "$(xD(a|‸b|))", {Left}, "$(x‸D(a|b|))"},
    {"AfterADecorationToTheEndOfItsBase", "$(D(a|bc|)‸)", {Left}, "$(D(a|bc‸|))"},
    {"AfterARootToTheEndOfItsRadicand", "$(R(?|ab)‸)", {Left}, "$(R(?|ab‸))"},
    {"AfterLoneScriptPlaceholderSteppedOver", "$(x^(?)‸y)", {Left}, "$(x^(‸?)y)"},
};
INSTANTIATE_TEST_SUITE_P(MoveLeft, ScriptTest, ::testing::ValuesIn(kMoveLeft), ScriptName);

// Up and Down look for a part in the innermost structure first and then go outward: in
// F(F(a|‸b)|c) the inner fraction has nothing below b, so the outer one gives c. An accent is a
// mark and not a slot, so the base under a bar has no part above it.
const Script kUpDown[] = {
    {"EmptyNumeratorDownToTheDenominator", "$(F(‸?|?))", {Down}, "$(F(?|‸?))"},
    {"DenominatorUpToTheNumerator", "$(F(a|b‸c))", {Up}, "$(F(‸a|bc))"},
    {"OverSetBaseUpToTheOverPart", "$(D(a|‸b|))", {Up}, "$(D(‸a|b|))"},
    {"UnderSetBaseDownToTheUnderPart", "$(D(|‸b|u))", {Down}, "$(D(|b|‸u))"},
    {"AccentOverHasNoPartToGoUpTo", "$(D(:bar|‸b|))\nx", {Up}, "$(D(:bar|‸b|))\nx"},
    {"SuperscriptDownToTheSubscript", "$(xS(‸a|b))", {Down}, "$(xS(a|‸b))"},
    {"MatrixEntryDownInItsColumn", "$(M[()](a,b‸;c,d))", {Down}, "$(M[()](a,b;c,‸d))"},
    {"NestedFractionGoesOutwardWhenTheInnerGivesNoMove", "$(F(F(a|‸b)|c))", {Down}, "$(F(F(a|b)|‸c))"},
    {"PlainTextDownToTheNextLine", "a‸b\ncd", {Down}, "ab\nc‸d"},
    {"PlainTextUpToTheLineAbove", "ab\nc‸d", {Up}, "a‸b\ncd"},
    {"LastRowDownStays", "a‸b", {Down}, "a‸b"},
    {"HomeAndEndOfTheRow", "ab‸cd", {Home, End}, "abcd‸"},
};
INSTANTIATE_TEST_SUITE_P(UpDown, ScriptTest, ::testing::ValuesIn(kUpDown), ScriptName);

}  // namespace
}  // namespace vellumite::test
