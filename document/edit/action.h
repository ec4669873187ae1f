#pragma once
// Running one editing command as one undoable action, and one movement of the
// caret or the selection; the letter's listeners hear of either when it ends.

#include <utility>

#include "document/model/edit_context.h"
#include "document/model/primitives.h"

namespace vellumite {

// BeginAction, the command, EndAction with the cursor the command left; Undo
// and Redo then reverse and repeat the command as a whole. The action is also
// closed when the command fails, so the primitives it already ran stay one
// action. Not for Undo and Redo themselves, which must not open an action
// (closing one discards what could be redone); they tell their listeners
// themselves.
template <typename Command>
void RunAction(EditContext& ctx, Command&& command) {
  RunLetterChange(ctx, [&] {
    BeginAction(ctx);
    try {
      std::forward<Command>(command)();
    } catch (...) {
      EndAction(ctx.Doc(), ctx.cursorLine, ctx.cursorColumn);
      throw;
    }
    EndAction(ctx.Doc(), ctx.cursorLine, ctx.cursorColumn);
  });
}

// A movement, hit test or selection command as the editor runs it: no action
// is opened, and the listeners hear where the caret and the selection went.
template <typename Movement>
void RunMovement(EditContext& ctx, Movement&& movement) {
  RunLetterChange(ctx, std::forward<Movement>(movement));
}

}  // namespace vellumite
