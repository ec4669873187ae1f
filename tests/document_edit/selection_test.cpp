// Growing and shrinking the selection, and removing it.

#include "tests/document_edit/script.h"

namespace vellumite::test {
namespace {

// Each row gives a name, the start, the keys and the expected end. Shift+Down from "a‸b" moves the
// caret to column 1 of the next line and takes b, the line end and c. The selection turns about
// the place where it began: Shift+End and then Shift+Home from "ab‸cd" drops cd and takes ab.
// Where a step would leave a slot or a zone, the whole structure or zone is taken, so in
// "x$(a‸b)y" Shift+End starts before the zone and not at the caret.
const Script kExtend[] = {
    {"ShiftRightGrowsCellByCell", "‸abc", {ShiftRight, ShiftRight}, "«ab»‸c"},
    {"ShiftLeftShrinksItAgain", "‸abc", {ShiftRight, ShiftRight, ShiftLeft}, "«a»‸bc"},
    {"ShiftLeftBackToTheStartClears", "‸abc", {ShiftRight, ShiftLeft}, "‸abc"},
    {"ShiftLeftFromTheEnd", "abc‸", {ShiftLeft}, "ab‸«c»"},
    {"ShiftRightOverAZoneTakesItWhole", "‸$(F(a|b))c", {ShiftRight}, "«$(F(a|b))»‸c"},
    {"ShiftRightOnAPlaceholderTakesTheWholeStructure", "$(F(‸?|?))", {ShiftRight}, "$(«F(?|?)»‸)"},
    {"ShiftRightInARootTakesTheRoot", "$(R(?|‸?))", {ShiftRight}, "$(«R(?|?)»‸)"},
    {"ShiftRightInABracketElementTakesTheBrackets", "$(B[()](‸?))", {ShiftRight}, "$(«B[()](?)»‸)"},
    {"ShiftRightOnFormulaCloseTakesTheZone", "$(ab‸)c", {ShiftRight}, "«$(ab)»‸c"},
    {"ShiftLeftAfterAStructureTakesItWhole", "$(xF(a|b)‸)", {ShiftLeft}, "$(x‸«F(a|b)»)"},
    {"ShiftLeftAfterFormulaOpenTakesTheZone", "$(‸ab)", {ShiftLeft}, "‸«$(ab)»"},
    {"ShiftEndToTheRowEnd", "ab‸cd", {ShiftEnd}, "ab«cd»‸"},
    {"ShiftEndInAZoneStartsAtTheZone", "x$(a‸b)y", {ShiftEnd}, "x«$(ab)y»‸"},
    {"ShiftHomeToTheRowStart", "ab‸cd", {ShiftHome}, "‸«ab»cd"},
    {"ShiftHomeInAZoneEndsAtTheZone", "x$(a‸b)y", {ShiftHome}, "‸«x$(ab)»y"},
    {"ShiftEndThenShiftHomeFromTheEnd", "ab‸cd", {ShiftEnd, ShiftHome}, "‸«ab»cd"},
    {"ShiftDownInAStructureTakesTheStructure", "$(F(‸a|b))\nx", {ShiftDown}, "$(«F(a|b)»‸)\nx"},
    {"ShiftDownInPlainTextTakesTheRestOfTheRow", "a‸b\ncd", {ShiftDown}, "a«b\nc»‸d"},
    {"ShiftUpInPlainText", "ab\nc‸d", {ShiftUp}, "a‸«b\nc»d"},
    {"ShiftUpInAStructureTakesTheStructure", "x\n$(F(a|‸b))", {ShiftUp}, "x\n$(‸«F(a|b)»)"},
    {"ShiftDownTwiceGrowsOverThreeLines", "a‸b\ncd\nef", {ShiftDown, ShiftDown}, "a«b\ncd\ne»‸f"},
    {"ShiftUpAfterShiftDownClearsAgain", "a‸b\ncd\nef", {ShiftDown, ShiftUp}, "a‸b\ncd\nef"},
    {"ShiftEndThenShiftDownKeepsTheStart", "a‸b\ncd", {ShiftEnd, ShiftDown}, "a«b\ncd»‸"},
    {"ShiftHomeOnTheEndRowShrinksToTheLineAbove", "a‸b\ncd", {ShiftDown, ShiftHome}, "a«b\n»‸cd"},
    {"SelectAllOfAnEmptyLetterSelectsNothing", "‸", {SelectAllKey}, "‸"},
    {"SelectAllOfOneLine", "a‸b", {SelectAllKey}, "«ab»‸"},
    {"SelectAllOfSeveralLines", "a‸b\ncd", {SelectAllKey}, "«ab\ncd»‸"},
    {"SelectAllEndsBeforeAnEmptyLastLine", "ab\n‸", {SelectAllKey}, "«ab\n»‸"},
};
// ScriptName makes the script's name part of the test's name, so within a table names must be
// unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Extend, ScriptTest, ::testing::ValuesIn(kExtend), ScriptName);

// What a removal empties decides the result: an emptied zone goes too, an emptied slot gets its
// placeholder back, and the letter's last line end stays. In "$(F(‸?|?))" Shift+Right takes the
// whole fraction; removing it leaves the zone empty, so that goes as well and an empty letter
// remains.
const Script kDeleteSelection[] = {
    {"InsideAZone", "$(a«b»‸c)", {DelSel}, "$(a‸c)"},
    {"AllOfAZonesContentTakesTheZone", "x$(«ab»‸)y", {DelSel}, "x‸y"},
    {"AllOfASlotLeavesItsPlaceholder", "$(F(«ab»‸|?))", {DelSel}, "$(F(‸?|?))"},
    {"PlainText", "a«bc»‸d", {DelSel}, "a‸d"},
    {"PlainTextBeforeATriangle", "a«bc»‸{8710}d", {DelSel}, "a‸{8710}d"},
    {"ATriangleInPlainText", "a«{8710}»‸d", {DelSel}, "a‸d"},
    {"OverSeveralLines", "a«b\nc»‸d", {DelSel}, "a‸d"},
    {"EndingOnALineEndJoinsTheNextLine", "a«b\n»‸c", {DelSel}, "a‸c"},
    {"TheLastLineEndStays", "a«b»‸", {DelSel}, "a‸"},
    {"AWholeStructure", "$(x«F(a|b)»‸y)", {DelSel}, "$(x‸y)"},
    {"AStructureThroughShiftRightOnItsPlaceholder", "$(F(‸?|?))", {ShiftRight, DelSel}, "‸"},
    {"NothingSelectedDoesNothing", "a‸b", {DelSel}, "a‸b"},
};
// The prefix keeps these tests apart from the Extend ones, as both tables feed the same test.
INSTANTIATE_TEST_SUITE_P(DeleteSelection, ScriptTest, ::testing::ValuesIn(kDeleteSelection), ScriptName);

}  // namespace
}  // namespace vellumite::test
