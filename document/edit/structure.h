#pragma once
// Inserting a structure template at the cursor, inside a formula zone.

#include <cstdint>
#include <span>

#include "document/model/edit_context.h"

namespace vellumite {

// Inserts the template's codes at the cursor (wrapped in a new formula zone
// when the cursor is in plain text, replacing the Placeholder of an empty
// slot) and puts the cursor `offset` cells into it. A selection is cut and
// put into the new structure's slot at the cursor. Nothing happens for a
// selection over several lines (it could not go into a slot) or where the
// structure would break another one's frame.
void InsertStructure(EditContext& ctx, std::span<const CellCode> codes, int32_t offset);

// Makes sure the cursor is inside a formula zone: when it is not, inserts an
// empty zone at the cursor and puts the cursor inside it. Answers the number
// of markers inserted (0 or 2).
int32_t EnsureFormulaZone(EditContext& ctx);

}  // namespace vellumite
