/*
 * Lists keyboard cases as data, one table for each group of keys, with no code that plays them.
 * The groups differ in when a key takes effect. Under Ctrl + Alt the keys are collected until
 * either modifier comes up, so Mul pressed once, twice or three times can give three different
 * glyphs. Under Ctrl alone or a held Caps Lock, each key acts at once and may be repeated. Every
 * row has its own starting letter and releases the modifiers it presses, so rows do not depend on
 * their order.
 */
#pragma once
// The keystroke scripts that run the same rows on the keyboard without a
// widget (tests/keyboard, the fake host) and on the real letter window
// (tests/ui/editor, Qt key events on the widgets): a letter in the marked
// notation of the editing tests, the keys (tests/support/key_notation.h) and
// the letter expected.

#include <ostream>
#include <string>

namespace vellumite::test {

// Rows are filled in by position: name, start, keys, expected. All four are strings, so the
// compiler accepts two swapped ones, and a member inserted between them would shift the existing
// rows. For example, {"Backspace", "ab‸", "Bksp", "a‸"} starts behind the b, presses one key and
// expects the caret behind the a. The tables take their length from their rows, so a new case
// needs no count changed.
struct KeyScript {
  // The only part that a failure prints, so it has to tell similar rows apart by itself.
  // MultiplyTwice and EightTwice expect the same glyph, and just the name shows which key was at
  // fault.
  std::string name;
  // The mark ‸ is the caret, and « and » enclose a selection. The caret stands at the selection's
  // moving end, so "«ab»‸" and "‸«ab»" are different states: a further Shift movement extends them
  // from opposite ends. A formula is written $(...), with F(1|2) for a fraction and ? for an empty
  // slot. In a matrix, commas separate the columns and semicolons the rows, so "a,b;c,d" has two
  // of each.
  std::string start;
  // Letter keys and typed text are different input: H without quotes is a key that gives "h", and
  // needs +Shift for a capital, while quoted characters arrive as they are. A second +Z without a
  // -Z between them is an auto-repeat. After "abc", the keys +Ctrl +Z +Z -Z -Ctrl therefore undo
  // two steps and leave "a", since each typed character is a step of its own. Replacing a
  // selection counts as one step, both for the removal and for the new text.
  std::string keys;
  // Uses the notation of the start, so the caret and the selection are part of the expectation
  // along with the text. In a row where nothing may happen it equals the start, as with Shift +
  // Del on "a«b»‸c", where the selection must survive too. A number in braces is a glyph: a typed
  // < is expected as {60123}, not as the character. After a removal the caret must land in what
  // remains: taking the second column from "a,‸b;c,d" gives "‸a;c".
  std::string expected;
};

// Failures name the script.
inline void PrintTo(const KeyScript& script, std::ostream* out) { *out << script.name; }

// Plain keys, their Shift forms, typed characters and Esc.
inline const KeyScript kPlainKeyScripts[] = {
    {"TypedText", "‸", "\"ab c\"", "ab c‸"},
    {"LetterKeysTypeTheirCharacters", "‸", "H I", "hi‸"},
    {"ShiftedLetterKeyTypesACapital", "‸", "+Shift H -Shift I", "Hi‸"},
    {"LessThanTypesItsGlyph", "‸", "\"<\"", "{60123}‸"},
    {"TheCommaKeyWithShiftTypesTheLessThanGlyph", "‸", "+Shift , -Shift", "{60123}‸"},
    {"GreaterThanAsteriskTildeTypeTheirGlyphs", "‸", "\">*~\"", "{60125}{60142}{60131}‸"},
    {"GlyphsInAFormula", "$(x‸)", "\"<y\"", "$(x{60123}y‸)"},
    {"TypingReplacesTheSelection", "«ab»‸", "\"x\"", "x‸"},
    {"TypingReplacesASelectionMadeByShift", "replace abc‸", "+Shift Left Left Left -Shift +Shift Z -Shift",
     "replace Z‸"},
    {"TypingOverTheSelectionIsOneUndoStep", "replace abc‸",
     "+Shift Left Left Left -Shift \"z\" +Ctrl Z -Ctrl", "replace ‸abc"},
    {"BackspaceTakesTheSelection", "replace abc‸", "+Shift Left Left -Shift Bksp", "replace a‸"},
    {"BackspaceOverTheSelectionIsOneUndoStep", "a«bc»‸d", "Bksp +Ctrl Z -Ctrl", "abc‸d"},
    {"Backspace", "ab‸", "Bksp", "a‸"},
    {"BackspaceTakesAWholeStructure", "$(xF(1|2)‸)", "Bksp", "$(x‸)"},
    {"BackspaceAfterAnEmptyFractionTakesIt", "$(xF(?|?)‸)", "Bksp", "$(x‸)"},
    {"BackspaceInAFreshFractionTakesIt", "$(xF(‸?|?))", "Bksp", "$(x‸)"},
    {"BackspaceInTheEmptyDenominatorTakesTheFraction", "$(xF(?|‸?))", "Bksp", "$(x‸)"},
    {"BackspaceInTheOnlyEmptySlotTakesTheSuperscript", "$(x^(‸?))", "Bksp", "$(x‸)"},
    {"BackspaceTakesAnEmptyFractionWithItsZone", "a$(F(‸?|?))", "Bksp", "a‸"},
    {"BackspaceTakesAFreshFractionAndThenTheText", "$(xF(‸?|?))", "Bksp Bksp", "‸"},
    {"BackspaceInAnEmptySlotBesideContentTakesNothing", "$(F(1|‸?))", "Bksp", "$(F(1|‸?))"},
    {"BackspaceInAnEmptyBracketTakesIt", "$(xB[()](‸?))", "Bksp", "$(x‸)"},
    {"CtrlHomeGoesToTheLetterStart", "ab\ncd‸", "+Ctrl Home -Ctrl \"x\"", "x‸ab\ncd"},
    {"CtrlEndGoesToTheLetterEnd", "a‸b\ncd\nef", "+Ctrl End -Ctrl \"x\"", "ab\ncd\nefx‸"},
    {"CtrlEndFromAFormula", "$(F(‸1|2))\ncd", "+Ctrl End -Ctrl", "$(F(1|2))\ncd‸"},
    {"CtrlShiftEndSelectsToTheLetterEnd", "a‸b\ncd", "+Ctrl +Shift End -Shift -Ctrl", "a«b\ncd»‸"},
    {"CtrlShiftHomeSelectsToTheLetterStart", "ab\nc‸d", "+Ctrl +Shift Home -Shift -Ctrl", "‸«ab\nc»d"},
    {"CtrlShiftEndTakesAWholeFormula", "a$(F(1|‸2))b", "+Ctrl +Shift End -Shift -Ctrl", "a«$(F(1|2))b»‸"},
    {"CtrlShiftEndAfterAShiftSelectionKeepsItsAnchor", "ab‸cd",
     "+Shift Left -Shift +Ctrl +Shift End -Shift -Ctrl", "ab«cd»‸"},
    {"CtrlEndClearsTheSelection", "«ab»‸cd", "+Ctrl End -Ctrl", "abcd‸"},
    {"Enter", "ab‸cd", "Enter", "ab\n‸cd"},
    {"EnterInAFormulaDoesNotBreakIt", "$(a‸b)", "Enter", "$(a‸b)"},
    {"EnterAtAZonesEndBreaksTheLineAfterIt", "a $(F(1|2)‸) b", "Enter \"c\"", "a $(F(1|2))\nc‸ b"},
    {"EnterAtAZonesEndAtTheLineEnd", "a $(x‸)", "Enter \"c\"", "a $(x)\nc‸"},
    {"RightThenEnterLeavesTheZone", "$(F(1|2‸))", "Right Enter \"and\"", "$(F(1|2))\nand‸"},
    {"Delete", "a‸bc", "Del", "a‸c"},
    {"DeleteTakesTheSelection", "a«bc»‸d", "Del", "a‸d"},
    {"MovesLeftAndRight", "ab‸c", "Left Left Right", "a‸bc"},
    {"HomeAndEnd", "ab‸c", "Home \"x\" End \"y\"", "xabcy‸"},
    {"UpAndDown", "ab\ncd‸", "Up \"x\" Down", "abx\ncd‸"},
    {"ShiftRightSelects", "‸abc", "+Shift Right Right -Shift", "«ab»‸c"},
    {"ShiftLeftSelects", "abc‸", "+Shift Left -Shift", "ab‸«c»"},
    {"ShiftHomeSelectsToTheLineStart", "ab‸c", "+Shift Home -Shift", "‸«ab»c"},
    {"AMovementClearsTheSelection", "a«bc»‸d", "Right", "abcd‸"},
    {"ShiftEnterChangesNothing", "a«b»‸c", "+Shift Enter -Shift", "a«b»‸c"},
    {"ShiftDeleteChangesNothing", "a«b»‸c", "+Shift Del -Shift", "a«b»‸c"},
    {"ShiftBackspaceChangesNothing", "ab‸c", "+Shift Bksp -Shift", "ab‸c"},
    {"TabTypesNothing", "a‸", "Tab", "a‸"},
    {"EscTypesNothing", "a‸", "Esc \"b\"", "ab‸"},
};

// Alt: the Greek letters.
inline const KeyScript kGreekScripts[] = {
    {"CapitalAlpha", "‸", "+Alt G A -Alt", "Α‸"},
    {"SmallOmega", "‸", "+Alt S W -Alt", "ω‸"},
    {"CapitalTheta", "‸", "+Alt G Q -Alt", "Θ‸"},
    {"SmallChi", "‸", "+Alt S C -Alt", "χ‸"},
    {"SmallPsi", "‸", "+Alt S J -Alt", "ψ‸"},
    {"FinalSigmaOnInsert", "‸", "+Alt S Ins -Alt", "ς‸"},
    {"InAFormula", "$(x‸)", "+Alt S P -Alt", "$(xπ‸)"},
    {"GAloneGivesNothing", "a‸", "+Alt G -Alt", "a‸"},
    {"AltAloneGivesNothing", "a‸", "Alt \"b\"", "ab‸"},
    {"AnotherFirstKeyGivesNothing", "‸", "+Alt A B -Alt", "‸"},
    {"AKeyOfNoLetterGivesNothing", "‸", "+Alt G Y -Alt", "‸"},
    {"AThirdKeyIsIgnored", "‸", "+Alt G A B -Alt", "Α‸"},
    {"TwoLettersInARow", "‸", "+Alt G A -Alt +Alt S B -Alt", "Αβ‸"},
    {"TypingGoesOnAfterwards", "‸", "+Alt S A -Alt \"x\"", "αx‸"},
    {"OneUndoTakesTheLetter", "a‸", "+Alt G D -Alt +Ctrl Z -Ctrl", "a‸"},
};

// Ctrl + Alt: the symbol mnemonics.
inline const KeyScript kSymbolScripts[] = {
    {"ContourDoubleIntegral", "$(‸)", "+Ctrl +Alt O I I -Ctrl -Alt", "$({60175}‸)"},
    {"ReleasingAltFirstEndsItToo", "$(‸)", "+Ctrl +Alt O I I -Alt -Ctrl", "$({60175}‸)"},
    {"AltPressedFirst", "$(‸)", "+Alt +Ctrl O I I -Ctrl -Alt", "$({60175}‸)"},
    {"MultiplyOnce", "$(‸)", "+Ctrl +Alt Mul -Ctrl -Alt", "$({60142}‸)"},
    {"MultiplyTwice", "$(‸)", "+Ctrl +Alt Mul Mul -Ctrl -Alt", "$({60144}‸)"},
    {"MultiplyThreeTimes", "$(‸)", "+Ctrl +Alt Mul Mul Mul -Ctrl -Alt", "$({60143}‸)"},
    {"EightOnce", "$(‸)", "+Ctrl +Alt 8 -Ctrl -Alt", "$({60142}‸)"},
    {"EightTwice", "$(‸)", "+Ctrl +Alt 8 8 -Ctrl -Alt", "$({60144}‸)"},
    {"EightThreeTimes", "$(‸)", "+Ctrl +Alt 8 8 8 -Ctrl -Alt", "$({60143}‸)"},
    {"CommaStandsForLessThan", "$(‸)", "+Ctrl +Alt , - -Ctrl -Alt", "$({60113}‸)"},
    {"ShiftPlaysNoPart", "$(‸)", "+Ctrl +Alt +Shift , - -Shift -Ctrl -Alt", "$({60113}‸)"},
    {"FourKeys", "$(‸)", "+Ctrl +Alt O I I I -Ctrl -Alt", "$({60176}‸)"},
    {"FiveKeysGiveNothing", "$(‸)", "+Ctrl +Alt O I I I I -Ctrl -Alt", "$(‸)"},
    {"SixteenKeysGiveNothing", "$(‸)", "+Ctrl +Alt O O O O O O O O O O O O O O O O O O O O -Ctrl -Alt",
     "$(‸)"},
    {"AnUnlistedSequenceGivesNothing", "$(‸)", "+Ctrl +Alt X Q -Ctrl -Alt", "$(‸)"},
    {"AKeyOfNoMnemonicSpoilsTheSequence", "$(‸)", "+Ctrl +Alt O F5 -Ctrl -Alt", "$(‸)"},
    {"NoKeysGiveNothing", "a‸", "+Ctrl +Alt -Ctrl -Alt \"b\"", "ab‸"},
    {"InPlainTextTheSymbolStaysText", "a‸", "+Ctrl +Alt O O -Ctrl -Alt", "a{60199}‸"},
    {"TwoSymbolsInARow", "$(‸)", "+Ctrl +Alt S -Ctrl -Alt +Ctrl +Alt P -Ctrl -Alt", "$({60177}{60178}‸)"},
    {"FractionThenTyping", "‸", "+Ctrl +Alt F -Ctrl -Alt \"1\" Down \"2\"", "$(F(1|2‸))"},
    {"OneUndoTakesTheStructure", "$(x‸)", "+Ctrl +Alt M -Ctrl -Alt +Ctrl Z -Ctrl", "$(x‸)"},
};

// Caps Lock in a matrix entry or a bracket element.
inline const KeyScript kCapsLockScripts[] = {
    {"MatrixColumnRight", "$(M[()](‸a,b;c,d))", "+Caps R -Caps", "$(M[()](a,‸?,b;c,?,d))"},
    {"MatrixColumnLeft", "$(M[()](a,‸b;c,d))", "+Caps L -Caps", "$(M[()](a,‸?,b;c,?,d))"},
    {"MatrixRowAbove", "$(M[()](a,b;‸c,d))", "+Caps A -Caps", "$(M[()](a,b;‸?,?;c,d))"},
    {"MatrixRowBelow", "$(M[()](‸a,b;c,d))", "+Caps B -Caps", "$(M[()](a,b;‸?,?;c,d))"},
    {"MatrixRemoveColumn", "$(M[()](a,‸b;c,d))", "+Caps C -Caps", "$(M[()](‸a;c))"},
    {"MatrixRemoveRow", "$(M[()](a,b;‸c,d))", "+Caps D -Caps", "$(M[()](‸a,b))"},
    {"MatrixTwoColumnsWhileHeld", "$(M[()](‸a;b))", "+Caps R R -Caps", "$(M[()](a,?,‸?;b,?,?))"},
    {"MatrixOtherKeysDoNothing", "$(M[()](‸a;b))", "+Caps X 1 Enter -Caps", "$(M[()](‸a;b))"},
    {"ElementRight", "$(B[()](‸a))", "+Caps R -Caps", "$(B[(|)](a|‸?))"},
    {"ElementLeft", "$(B[()](‸a))", "+Caps L -Caps", "$(B[(|)](‸?|a))"},
    {"ElementRemove", "$(B[(|)](a|‸b))", "+Caps D -Caps", "$(B[()](‸a))"},
    {"CapsLockOutsideAStructureTypesAsBefore", "a‸", "Caps \"b\"", "ab‸"},
    {"CapsLockOutsideAStructureIgnoresLetters", "a‸", "+Caps R -Caps", "ar‸"},
};

// Ctrl: the editing commands.
inline const KeyScript kCommandScripts[] = {
    {"UndoAndRedo", "‸", "\"ab\" +Ctrl Z -Ctrl", "a‸"},
    {"UndoThenRedo", "‸", "\"ab\" +Ctrl Z -Ctrl +Ctrl Y -Ctrl", "ab‸"},
    {"SelectAllThenDelete", "ab‸", "+Ctrl A -Ctrl +Ctrl D -Ctrl", "‸"},
    {"CutThenPaste", "a«bc»‸d", "+Ctrl X -Ctrl End +Ctrl V -Ctrl", "adbc‸"},
    {"CopyThenPaste", "a«b»‸", "+Ctrl C -Ctrl +Ctrl V -Ctrl", "abb‸"},
    {"CtrlAloneChangesNothing", "a«b»‸", "Ctrl", "a«b»‸"},
    {"EveryCommandKeyRunsWhileCtrlIsHeld", "‸", "\"abc\" +Ctrl Z Z Z -Ctrl", "‸"},
    {"AutoRepeatedUndoWhileCtrlIsHeld", "‸", "\"abc\" +Ctrl +Z +Z -Z -Ctrl", "a‸"},
    {"UndoThenRedoUnderOneCtrl", "‸", "\"ab\" +Ctrl Z Z Y -Ctrl", "a‸"},
    {"AKeyTheLayerDoesNotKnowTypesNothing", "‸", "\"ab\" +Ctrl Z +Shift = -Shift K Z -Ctrl", "‸"},
    {"UnboundKeysDoNothing", "ab‸", "+Ctrl K -Ctrl +Ctrl 1 -Ctrl", "ab‸"},
};

}  // namespace vellumite::test
