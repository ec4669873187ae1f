#pragma once
// Removing the selected cells of a letter.

#include "document/model/edit_context.h"

namespace vellumite {

// Removes the selected cells and clears the selection; the cursor goes to
// where the selection began. A selection is first widened to whole
// structures (see NormaliseSelection), so no structure is ever cut in half;
// an emptied slot gets a Placeholder, an emptied formula zone is removed, a
// selected line end joins the next line, and the letter's last LineEnd is
// never removed. Nothing happens without a selection. Runs inside the
// caller's action.
void DeleteSelection(EditContext& ctx);

}  // namespace vellumite
