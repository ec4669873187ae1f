#pragma once
// Inserting a run of codes at the cursor (paste, and re-inserting a cut
// selection into a new structure).

#include <string_view>

#include "document/model/edit_context.h"

namespace vellumite {

// Inserts the codes (up to the first 0, if any) before the cursor and leaves
// the cursor behind them. The codes may come from outside (the clipboard):
// they are repaired to the letter grammar first, so any input keeps the
// letter well formed. Inside a formula zone the zone is closed before and
// reopened after the inserted text; inside a structure's slot the zone
// markers are dropped and a text with line ends is refused (nothing is
// inserted). Each LineEnd in the codes starts a new line. Runs inside the
// caller's action; clears nothing else.
void InsertCodes(EditContext& ctx, std::u16string_view codes);

}  // namespace vellumite
