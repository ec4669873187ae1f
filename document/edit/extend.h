#pragma once
// The movements with Shift held: each moves the cursor and grows or shrinks
// the selection from the old one. A selection never holds part of a
// structure (see NormaliseSelection).

#include "document/model/edit_context.h"

namespace vellumite {

void ExtendRight(EditContext& ctx);
void ExtendLeft(EditContext& ctx);
void ExtendDown(EditContext& ctx);
void ExtendUp(EditContext& ctx);
void ExtendHome(EditContext& ctx);
void ExtendEnd(EditContext& ctx);
void ExtendPageDown(EditContext& ctx);
void ExtendPageUp(EditContext& ctx);

}  // namespace vellumite
