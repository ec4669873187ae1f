#pragma once
// The caret to the start or the end of the whole letter (Ctrl with Home and
// End), and the selection grown there (with Shift too).

#include "document/model/edit_context.h"

namespace vellumite {

// The caret before the first cell of the first line, or on the last line's
// LineEnd; the selection is cleared.
void MoveLetterStart(EditContext& ctx);
void MoveLetterEnd(EditContext& ctx);
// The selection from its anchor (the end the caret does not stand at, or the
// caret itself when nothing is selected) to the letter's start or end.
void ExtendLetterStart(EditContext& ctx);
void ExtendLetterEnd(EditContext& ctx);

}  // namespace vellumite
