#pragma once
// Keystroke scripts for the editing engine: a letter written in the test
// notation with the caret and the selection marked, a list of keys and
// commands, and the letter expected afterwards.
//
//   ‸      the caret: it stands before the next cell
//   « »    the selection: « before its first cell, » after its last
//
// "$(a«b»‸c)" is a formula zone holding a, b and c, with b selected and the
// caret before c. A caret at the very end stands on the last LineEnd.
//
// Every command runs as one action, as the editor runs it; movements do
// not. After every step the letter must keep the model's invariants, the
// caret must stand on a cell, the selection must hold whole structures and
// the display rows must belong to existing cells.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/edit/bracket_menu.h"
#include "document/edit/delete_selection.h"
#include "document/edit/deleting.h"
#include "document/edit/extend.h"
#include "document/edit/line_break.h"
#include "document/edit/matrix_menu.h"
#include "document/edit/movement.h"
#include "document/edit/selection.h"
#include "document/edit/templates.h"
#include "document/edit/undo_commands.h"
#include "document/model/edit_context.h"

namespace vellumite::test {

struct Step {
  std::string name;
  std::function<void(EditContext&)> run;
  bool action = false;  // a command: one undoable action
};

inline Step MoveStep(std::string name, void (*move)(EditContext&)) {
  return Step{std::move(name), move, false};
}
inline Step CommandStep(std::string name, std::function<void(EditContext&)> command) {
  return Step{std::move(name), std::move(command), true};
}

// Movements. Inline, so that the tables of every test file can use them
// during static initialisation.
inline const Step Right = MoveStep("Right", MoveRight);
inline const Step Left = MoveStep("Left", MoveLeft);
inline const Step Up = MoveStep("Up", MoveUp);
inline const Step Down = MoveStep("Down", MoveDown);
inline const Step Home = MoveStep("Home", MoveHome);
inline const Step End = MoveStep("End", MoveEnd);
inline const Step PgUp = MoveStep("PageUp", PageUp);
inline const Step PgDn = MoveStep("PageDown", PageDown);
inline const Step ShiftRight = MoveStep("Shift+Right", ExtendRight);
inline const Step ShiftLeft = MoveStep("Shift+Left", ExtendLeft);
inline const Step ShiftUp = MoveStep("Shift+Up", ExtendUp);
inline const Step ShiftDown = MoveStep("Shift+Down", ExtendDown);
inline const Step ShiftHome = MoveStep("Shift+Home", ExtendHome);
inline const Step ShiftEnd = MoveStep("Shift+End", ExtendEnd);
inline const Step ShiftPgUp = MoveStep("Shift+PageUp", ExtendPageUp);
inline const Step ShiftPgDn = MoveStep("Shift+PageDown", ExtendPageDown);
inline const Step SelectAllKey = MoveStep("SelectAll", SelectAll);

// Commands. Undo and Redo are no actions of their own.
inline const Step Enter = CommandStep("Enter", BreakLine);
inline const Step Del = CommandStep("Delete", DeleteForward);
inline const Step Bksp = CommandStep("Backspace", DeleteBackward);
inline const Step DelSel = CommandStep("DeleteSelection", DeleteSelection);
inline const Step UndoKey = MoveStep("Undo", Undo);
inline const Step RedoKey = MoveStep("Redo", Redo);
inline const Step Frac = CommandStep("InsertFraction", InsertFraction);
inline const Step Root = CommandStep("InsertRoot", InsertRoot);
inline const Step Indices = CommandStep("InsertIndices", InsertIndices);
inline const Step Upper = CommandStep("InsertUpperIndex", InsertUpperIndex);
inline const Step Lower = CommandStep("InsertLowerIndex", InsertLowerIndex);
inline const Step OverSet = CommandStep("InsertOverSet", InsertOverSet);
inline const Step UnderSet = CommandStep("InsertUnderSet", InsertUnderSet);
inline const Step OverUnderSet = CommandStep("InsertOverUnderSet", InsertOverUnderSet);
inline const Step ElemLeft = CommandStep("InsertElementLeft", InsertElementLeft);
inline const Step ElemRight = CommandStep("InsertElementRight", InsertElementRight);
inline const Step ElemRemove = CommandStep("RemoveElement", RemoveElement);
inline const Step RowAbove = CommandStep("InsertRowAbove", InsertRowAbove);
inline const Step RowBelow = CommandStep("InsertRowBelow", InsertRowBelow);
inline const Step ColLeft = CommandStep("InsertColumnLeft", InsertColumnLeft);
inline const Step ColRight = CommandStep("InsertColumnRight", InsertColumnRight);
inline const Step RowRemove = CommandStep("RemoveRow", RemoveRow);
inline const Step ColRemove = CommandStep("RemoveColumn", RemoveColumn);

// Each character of the notation text typed as its own command.
Step Type(std::string_view text);
Step TypeCodeStep(char16_t code);
// The codes of the notation inserted as one command.
Step Paste(std::string_view notation);
Step ReplaceWith(char16_t code);
Step Click(int x, int y);
Step AccentOver(char16_t accent);
Step AccentUnder(char16_t accent);
// Delimiters written as in the notation's B[...] list.
Step Brackets(std::string_view delimiters);
Step Matrix(char16_t left, char16_t right, int rows, int columns);

struct Script {
  std::string name;
  std::string start;
  std::vector<Step> steps;
  std::string expected;
  int viewWidth = 400;  // the view the rows are wrapped for
  int viewHeight = 200;
};

// A context holding the letter of the marked notation, laid out and wrapped
// for the view.
std::unique_ptr<EditContext> ContextOf(std::string_view marked, int viewWidth = 400, int viewHeight = 200);
// The letter with its caret and selection, in the marked notation.
std::string MarkedNotation(const EditContext& ctx);
// Empty when the context keeps every rule a command must leave true;
// otherwise what is broken.
std::string BrokenRule(const EditContext& ctx);
// Runs the steps; a broken rule after a step is reported as a test failure
// naming the step. The rows and boxes are also compared with a layout of
// the whole letter, after every `layoutCheckEvery`-th step and the last.
void RunSteps(EditContext& ctx, const std::vector<Step>& steps, const std::string& scriptName,
              int layoutCheckEvery = 1);
// Runs a script and answers the marked notation it ends with.
std::string RunScript(const Script& script);
// The marked notation normalised (parsed and written again), for comparing.
std::string Normalised(std::string_view marked);

}  // namespace vellumite::test

#include <gtest/gtest.h>

namespace vellumite::test {

// One table row per script: the letter it ends with must be the expected one.
class ScriptTest : public ::testing::TestWithParam<Script> {};

inline std::string ScriptName(const ::testing::TestParamInfo<Script>& info) { return info.param.name; }
inline void PrintTo(const Script& script, std::ostream* out) { *out << script.name; }

}  // namespace vellumite::test
