// Typing, line breaks, deleting and inserting codes.

#include "document/model/codes.h"
#include "document/model/grammar.h"
#include "tests/document_edit/script.h"

namespace vellumite::test {
namespace {

// Runs edits on small letters written as text: a row gives a name, the letter before, the steps
// and the letter expected after them. In the notation ‸ stands in front of the cell the caret is
// on, ? is a slot's placeholder, $( ) a formula zone and {8710} a character given by its number.
// The tables go through ScriptTest, so a new case needs only a new row. The test at the end builds
// its steps in a loop instead, because it finds its codes by asking the model.
const Script kTyping[] = {
    {"PlainText", "‸", {Type("ab")}, "ab‸"},
    {"IntoAnEmptySlotReplacesItsPlaceholder", "$(F(‸?|?))", {Type("x")}, "$(F(x‸|?))"},
    {"BehindAnEmptySlotsPlaceholderStillFillsTheSlot", "$(F(?‸|?))", {Type("x")}, "$(F(x‸|?))"},
    {"OutsideAZoneStaysText", "$(a)‸", {Type("b")}, "$(a)b‸"},
    {"InsideAZone", "$(a‸)", {Type("b")}, "$(ab‸)"},
    {"ReplaceThePlaceholderOfASlot", "$(F(‸?|?))", {ReplaceWith(u'y')}, "$(F(‸y|?))"},
    {"ReplaceAPlainCharacter", "a‸bc", {ReplaceWith(u'x')}, "a‸xc"},
    {"ReplaceNeverTakesTheLineEnd", "ab‸", {ReplaceWith(u'x')}, "ab‸"},
    {"ReplaceATriangle", "a‸{8710}c", {ReplaceWith(u'x')}, "a‸xc"},
    {"ReplaceTheCharacterBeforeATriangle", "a‸b{8710}", {ReplaceWith(u'x')}, "a‸x{8710}"},
};
// googletest builds a test's full name from this prefix and the name ScriptName returns, so
// prefixes must differ between the tables and names must be unique within one.
INSTANTIATE_TEST_SUITE_P(Typing, ScriptTest, ::testing::ValuesIn(kTyping), ScriptName);

// Enter leaves the caret at column 0 of the lower line: ab‸cd becomes ab and ‸cd. A zone does not
// span lines, so inside one the key changes nothing, while in front of one it moves the whole zone
// down.
const Script kBreakLine[] = {
    {"InsideAZoneDoesNothing", "$(a‸b)", {Enter}, "$(a‸b)"},
    {"AtColumnZeroPushesTheLineDown", "‸ab", {Enter}, "\n‸ab"},
    {"InTheMiddleSplitsTheLine", "ab‸cd", {Enter}, "ab\n‸cd"},
    {"AtTheLineEndOpensAnEmptyLine", "ab‸\ncd", {Enter}, "ab\n‸\ncd"},
    {"BeforeAZoneMovesTheZoneDown", "a‸$(x)", {Enter}, "a\n‸$(x)"},
    {"AfterATriangle", "a{8710}‸b", {Enter}, "a{8710}\n‸b"},
    {"BeforeATriangle", "a‸{8710}b", {Enter}, "a\n‸{8710}b"},
};
INSTANTIATE_TEST_SUITE_P(BreakLine, ScriptTest, ::testing::ValuesIn(kBreakLine), ScriptName);

// An emptied slot gets its placeholder back, but an emptied zone goes away: Delete turns
// $(F(‸x|?)) into $(F(‸?|?)) and a$(‸x)b into a‸b. On an opener it takes the whole structure and
// on a slot's closer it does nothing, so no structure is left half open. The last line end has no
// line to join and stays.
const Script kDelete[] = {
    {"OnlyCharacterOfANumeratorLeavesAPlaceholder", "$(F(‸x|?))", {Del}, "$(F(‸?|?))"},
    {"OnlyCharacterOfAZoneTakesTheZone", "a$(‸x)b", {Del}, "a‸b"},
    {"CharacterInAZone", "$(‸xy)", {Del}, "$(‸y)"},
    {"PlaceholderStays", "$(F(‸?|?))", {Del}, "$(F(‸?|?))"},
    {"WholeStructureAtItsOpener", "$(a‸F(x|y)b)", {Del}, "$(a‸b)"},
    {"StructureAloneInASlotLeavesAPlaceholder", "$(F(‸R(?|x)|y))", {Del}, "$(F(‸?|y))"},
    {"StructureAloneInAZoneTakesTheZone", "a‸$(F(x|y))", {Del}, "a‸"},
    {"LineEndJoinsTheNextLine", "ab‸\ncd", {Del}, "ab‸cd"},
    {"LastLineEndStays", "ab\ncd‸", {Del}, "ab\ncd‸"},
    {"ClosersAreLeftAlone", "$(F(a‸|b))", {Del}, "$(F(a‸|b))"},
    // The triangle stands a pixel right of its pen: the cells that close up
    // keep their own offsets.
    {"CharacterBeforeATriangle", "x‸a{8710}b", {Del}, "x‸{8710}b"},
    {"TriangleBeforeACharacter", "x‸{8710}ab", {Del}, "x‸ab"},
    {"LineEndBeforeALineStartingWithATriangle", "ab‸\n{8710}c", {Del}, "ab‸{8710}c"},
};
INSTANTIATE_TEST_SUITE_P(DeleteForward, ScriptTest, ::testing::ValuesIn(kDelete), ScriptName);

// Backspace acts on what ends in front of the caret, so behind a fraction or a zone it takes all
// of it. At column 0 it joins two lines, but at the start of a slot it stops, since joining there
// would break the structure.
const Script kBackspace[] = {
    {"AfterAFractionRemovesTheWholeFraction", "$(aF(x|y)‸)", {Bksp}, "$(a‸)"},
    {"AfterAFractionAloneInItsZoneRemovesTheZone", "x$(F(?|?)‸)", {Bksp}, "x‸"},
    {"AfterAZoneRemovesTheZone", "a$(xy)‸b", {Bksp}, "a‸b"},
    {"AtColumnZeroJoinsTheLineAbove", "ab\n‸cd", {Bksp}, "ab‸cd"},
    {"AtTheStartOfTheLetterDoesNothing", "‸ab", {Bksp}, "‸ab"},
    {"AtTheStartOfASlotDoesNothing", "$(F(‸ab|c))", {Bksp}, "$(F(‸ab|c))"},
    {"OnlyCharacterOfADenominator", "$(F(a|b‸))", {Bksp}, "$(F(a|‸?))"},
};
INSTANTIATE_TEST_SUITE_P(DeleteBackward, ScriptTest, ::testing::ValuesIn(kBackspace), ScriptName);

// A paste that does not fit is refused whole: x, line end, y leaves a slot untouched. In a zone
// the length decides: one character joins the formula, while xy closes the zone and opens it again
// behind the text, $(a)xy$(‸b). Pasted zones lose their markers where the caret is already in a
// formula.
const Script kInsertCodes[] = {
    {"TwoLineEndsSplitTheLineIntoThree", "ab‸cd", {Paste("x\ny\nz")}, "abx\ny\nz‸cd"},
    {"MultiLineTextIntoASlotIsRefused", "$(F(‸?|?))", {Paste("x\ny")}, "$(F(‸?|?))"},
    {"TextIntoASlotReplacesItsPlaceholder", "$(F(‸?|?))", {Paste("xy")}, "$(F(xy‸|?))"},
    {"TextIntoAZoneClosesAndReopensIt", "$(a‸b)", {Paste("xy")}, "$(a)xy$(‸b)"},
    {"OneCharacterIntoAZoneStaysInIt", "$(a‸b)", {Paste("x")}, "$(ax‸b)"},
    {"AZoneIntoAZoneMerges", "$(a‸b)", {Paste("$(F(x|y))")}, "$(aF(x|y)‸b)"},
    {"ZoneMarkersDroppedInsideASlot", "$(F(‸?|?))", {Paste("a$(x)")}, "$(F(ax‸|?))"},
    {"BrokenStructuresAreRepairedFirst", "‸", {Paste("{60401}{60402}a")}, "$(F(a|?))‸"},
    {"MultiLineTextIntoAZoneKeepsBothZones", "$(a‸b)", {Paste("x\ny")}, "$(a)x\ny$(‸b)"},
    {"EmptyTextInsertsNothing", "a‸b", {Paste("")}, "a‸b"},
};
INSTANTIATE_TEST_SUITE_P(InsertCodes, ScriptTest, ::testing::ValuesIn(kInsertCodes), ScriptName);

// Pasted codes come from outside: whatever they hold, the letter stays whole.
const Script kInsertBrokenCodes[] = {
    {"StopsAtTheFirstZero", "a‸b", {Paste("xy{0}z")}, "axy‸b"},
    {"AStrayCloserIsDropped", "a‸b", {Paste("x{61402}y")}, "axy‸b"},
    {"CodesOfNoClassAreDropped", "a‸b", {Paste("x{60060}{62010}y")}, "axy‸b"},
    {"ALoneLineEndInsideAZoneIsRefused", "$(a‸b)", {Paste("\n")}, "$(a‸b)"},
    {"ATruncatedMatrixIsCompleted", "‸", {Paste("{60431}{60212}")}, "$(M[(.](?))‸"},
    {"ATruncatedFractionInsideASlot", "$(F(‸?|?))", {Paste("{60401}{60402}x")}, "$(F(F(x|?)‸|?))"},
    {"AStructureOutsideAZoneGetsOne", "a‸", {Paste("{60481}x{61481}")}, "a$(^(x))‸"},
};
INSTANTIATE_TEST_SUITE_P(InsertBrokenCodes, ScriptTest, ::testing::ValuesIn(kInsertBrokenCodes), ScriptName);

// Codes of no class (unused markers in the atom range) reach typing from an
// input method as any character above 31 does. They are not typed and do not
// replace: the letter, its caret and its undo list stay as they were, where
// each of them would otherwise break the letter's grammar.
TEST(TypingNoClassCodes, AreNeitherTypedNorReplaced) {
  std::vector<char16_t> codes;
  // The counter is wider than char16_t, which would wrap at 65535 and never end the loop. Zero is
  // left out by starting at 1.
  for (uint32_t c = 1; c < 0x10000; ++c)
    if (IsAtom(static_cast<CellCode>(c)) && !HasClass(static_cast<CellCode>(c))) codes.push_back(char16_t(c));
  // The exact count notices a change to IsAtom or HasClass, and keeps the loops below from passing
  // on an empty list.
  EXPECT_EQ(codes.size(), 178u);
  // The caret starts in plain text, inside a zone, on a placeholder, at a zone's end, in a
  // bracket's element and at the line's end.
  for (const char* start : {"a‸b", "$(x‸y)", "$(F(‸?|?))", "$(a‸)", "$(B[()](‸x))", "a‸"}) {
    for (const char16_t code : codes) {
      SCOPED_TRACE(std::string(start) + " code " + std::to_string(code));
      std::vector<Step> steps = {TypeCodeStep(code), ReplaceWith(code)};
      const auto ctx = ContextOf(start);
      RunSteps(*ctx, steps, "no class");
      EXPECT_EQ(MarkedNotation(*ctx), Normalised(start));
      // A refused step must not leave an undo entry either, or the user's next Undo would appear
      // to do nothing.
      EXPECT_TRUE(ctx->Doc().undoList.empty());
    }
  }
}

}  // namespace
}  // namespace vellumite::test
