#pragma once
// Running one editing command as one undoable action.

#include <utility>

#include "document/model/edit_context.h"
#include "document/model/primitives.h"

namespace vellumite {

// BeginAction, the command, EndAction with the cursor the command left; Undo
// and Redo then reverse and repeat the command as a whole. The action is also
// closed when the command fails, so the primitives it already ran stay one
// action. Not for Undo and Redo themselves, which must not open an action
// (closing one discards what could be redone).
template <typename Command>
void RunAction(EditContext& ctx, Command&& command) {
  BeginAction(ctx);
  try {
    std::forward<Command>(command)();
  } catch (...) {
    EndAction(ctx.Doc(), ctx.cursorLine, ctx.cursorColumn);
    throw;
  }
  EndAction(ctx.Doc(), ctx.cursorLine, ctx.cursorColumn);
}

}  // namespace vellumite
