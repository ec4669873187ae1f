#pragma once
// The editor's Undo and Redo: one whole action at a time.

#include "document/model/edit_context.h"

namespace vellumite {

// Reverses the last action and puts the cursor where it stood when the action
// began; the touched lines are measured and laid out again. Must not run
// inside an action.
void Undo(EditContext& ctx);
// Repeats the last undone action; the cursor goes where the action left it.
void Redo(EditContext& ctx);

}  // namespace vellumite
