#pragma once
// Enter: breaking a line at the cursor.

#include "document/model/edit_context.h"

namespace vellumite {

// Splits the line at the cursor; the cursor goes to the start of the new
// line (at column 0 the whole line moves down and the cursor stays on its
// cell). A formula zone is never broken: inside one nothing happens, and at
// its end (the caret before its closer) the line breaks after it.
void BreakLine(EditContext& ctx);

}  // namespace vellumite
