#pragma once
// Typing one code at the cursor, and exchanging the cell at the cursor.

#include "document/model/edit_context.h"

namespace vellumite {

// Types one character, symbol or delimiter glyph (an atom) before the cursor;
// an empty slot's Placeholder is replaced. Outside a formula zone the
// character stays ordinary text. Nothing happens where a cell would break a
// structure (on a frame delimiter or between a structure's markers) or for a
// code that is no atom or has no class.
void TypeCode(EditContext& ctx, CellCode code);

// Exchanges the atom at the cursor for another one (the delimiter keys). A
// frame delimiter only takes another delimiter glyph; markers and the
// LineEnd are never replaced.
void ReplaceAtCursor(EditContext& ctx, CellCode code);

}  // namespace vellumite
