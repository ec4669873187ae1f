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

#include "document/edit/selection.h"
#include "document/model/edit_context.h"

namespace vellumite::test {

struct Step {
  std::string name;
  std::function<void(EditContext&)> run;
  bool action = false;  // a command: one undoable action
};

// Movements.
extern const Step Right, Left, Up, Down, Home, End, PgUp, PgDn;
extern const Step ShiftRight, ShiftLeft, ShiftUp, ShiftDown, ShiftHome, ShiftEnd, ShiftPgUp, ShiftPgDn;
extern const Step SelectAllKey;
// Commands.
extern const Step Enter, Del, Bksp, DelSel, UndoKey, RedoKey;
extern const Step Frac, Root, Indices, Upper, Lower, OverSet, UnderSet, OverUnderSet;
extern const Step ElemLeft, ElemRight, ElemRemove;
extern const Step RowAbove, RowBelow, ColLeft, ColRight, RowRemove, ColRemove;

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
// naming the step.
void RunSteps(EditContext& ctx, const std::vector<Step>& steps, const std::string& scriptName);
// Runs a script and answers the marked notation it ends with.
std::string RunScript(const Script& script, int viewWidth = 400, int viewHeight = 200);
// The marked notation normalised (parsed and written again), for comparing.
std::string Normalised(std::string_view marked);

}  // namespace vellumite::test

#include <gtest/gtest.h>

namespace vellumite::test {

// One table row per script: the letter it ends with must be the expected one.
class ScriptTest : public ::testing::TestWithParam<Script> {};

inline std::string ScriptName(const ::testing::TestParamInfo<Script>& info) { return info.param.name; }

}  // namespace vellumite::test
