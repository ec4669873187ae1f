#pragma once
// Delete and Backspace without a selection.

#include "document/model/edit_context.h"

namespace vellumite {

// Removes the cell at the cursor, or the whole structure that opens there;
// on a line's LineEnd joins the next line onto it. A slot that would become
// empty gets a Placeholder, a formula zone that would become empty goes
// with it. Frame delimiters, markers inside a structure, a Placeholder and
// the letter's last LineEnd are left alone.
void DeleteForward(EditContext& ctx);

// Removes what stands before the cursor: an atom, or the whole structure
// that ends there; at column 0 joins the line onto the one above. In an
// empty slot of a structure whose slots are all empty the structure goes.
void DeleteBackward(EditContext& ctx);

}  // namespace vellumite
