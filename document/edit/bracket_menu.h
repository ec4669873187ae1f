#pragma once
// The bracket menu: adding and removing elements of the bracket structure
// whose element holds the cursor. Each does nothing unless the cursor's
// innermost frame is a bracket element (InBracketElement).

#include "document/model/edit_context.h"

namespace vellumite {

// A new empty element before or after the cursor's element, separated by a
// vertical bar; the cursor goes into it. A structure already holding the
// most elements (kMaxBracketElements) gets no more.
void InsertElementLeft(EditContext& ctx);
void InsertElementRight(EditContext& ctx);
// Removes the cursor's element with one separator; the only element takes
// the whole structure with it.
void RemoveElement(EditContext& ctx);

}  // namespace vellumite
