#pragma once
// Finding one's way in the display rows of an edit context.

#include <cstdint>

#include "document/model/edit_context.h"

namespace vellumite {

// The index after the last cell of row `row` (RowLastCell, in
// document/edit/rows.h, is the last cell itself).
uint32_t RowEnd(const EditContext& context, uint32_t row);
// The row that shows cell `column` of `line`: the last row of that line that
// starts at or before the column; -1 when no row does. Rows stay in letter
// order, so this is a binary search.
int32_t RowOf(const EditContext& context, int32_t line, int32_t column);
// The row's top in the stacked letter (rows one pixel apart).
int32_t StackedRowTop(const EditContext& context, uint32_t row);

}  // namespace vellumite
