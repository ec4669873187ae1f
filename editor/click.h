#pragma once
// Where a click in the letter puts the caret.

#include <cstdint>

#include "document/model/edit_context.h"

namespace vellumite {

// Moves the cursor to the insertion point under the point (x, y) of the
// stacked letter: before the glyph under it, or after it when the point lies
// on the glyph's right half. Where the hit test lands on a cell before which nothing
// can be typed (a fraction's Rule under a click above a short fraction
// beside a taller one), the caret goes to the cursor stop of that row
// nearest to the point instead, so that what the user types next lands.
void ClickToCursorStop(EditContext& ctx, int32_t x, int32_t y);

}  // namespace vellumite
