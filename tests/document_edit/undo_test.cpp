// Undo and Redo reverse and repeat whole commands.

#include "tests/document_edit/script.h"

namespace vellumite::test {
namespace {

// A row passes only if the caret and selection marks come out right along with the text, so these
// rows also pin where undo and redo leave the caret. In UndoUndoRedoRedoTypeUndo the letter goes
// abc, ab, a, ab, abc, abcx, abc. In ACommandAfterUndoDiscardsTheRedo, DelSel has nothing selected
// and RedoKey still cannot bring the b back.
const Script kUndo[] = {
    {"TwoTypedCharactersUndoTheSecondOnly", "‸", {Type("ab"), UndoKey}, "a‸"},
    {"RedoRepeatsIt", "‸", {Type("ab"), UndoKey, RedoKey}, "ab‸"},
    {"FractionOutsideAZoneIsOneAction", "a‸b", {Frac, Type("x"), UndoKey, UndoKey}, "a‸b"},
    {"RedoOfAFractionPutsTheCaretWhereTheCommandLeftIt", "a‸b", {Frac, UndoKey, RedoKey}, "a$(F(‸?|?))b"},
    {"JoiningLinesComesBack", "ab‸\ncd", {Del, UndoKey}, "ab‸\ncd"},
    {"BreakingALineComesBack", "ab‸cd", {Enter, UndoKey}, "ab‸cd"},
    {"UndoUndoRedoRedoTypeUndo",
     "‸",
     {Type("abc"), UndoKey, UndoKey, RedoKey, RedoKey, Type("x"), UndoKey},
     "abc‸"},
    {"ACommandAfterUndoDiscardsTheRedo", "‸", {Type("ab"), UndoKey, DelSel, RedoKey}, "a‸"},
    {"UndoWithNothingToUndo", "a‸b", {UndoKey}, "a‸b"},
    {"RedoWithNothingToRedo", "a‸b", {RedoKey}, "a‸b"},
    {"MovementsAreNoActions", "‸ab", {Type("x"), Right, Right, UndoKey}, "‸ab"},
    {"PasteOverTwoLinesIsOneAction", "a‸b", {Paste("x\ny"), UndoKey}, "a‸b"},
    {"PasteOfSeveralLinesBetweenLinesComesBackAndAgain",
     "ab\nc‸d\nef",
     {Paste("x\n$(R(?|y))\nz\nw"), UndoKey, RedoKey, UndoKey, RedoKey},
     "ab\ncx\n$(R(?|y))\nz\nw‸d\nef"},
    {"DeleteSelectionComesBack", "a«b\nc»‸d", {DelSel, UndoKey}, "ab\nc‸d"},
    {"RootAroundASelectionIsOneAction", "$(x«ab»‸)", {Root, UndoKey}, "$(xab‸)"},
    {"RemoveColumnComesBack", "$(M[()](‸a;b))", {ColRemove, UndoKey}, "$(M[()](‸a;b))"},
};
// gtest needs the names ScriptName returns to be unique and made of letters, digits and
// underscores, so a new row must bring its own name.
INSTANTIATE_TEST_SUITE_P(Undo, ScriptTest, ::testing::ValuesIn(kUndo), ScriptName);

}  // namespace
}  // namespace vellumite::test
