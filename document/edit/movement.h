#pragma once
// Plain cursor movements: the caret visits the places where the user can
// type (the content of slots, the places between structures) and skips the
// markers. Nothing here changes the letter, the selection or the undo
// history; every result is a cell of an existing line.

#include <cstdint>

#include "document/model/edit_context.h"

namespace vellumite {

void MoveRight(EditContext& ctx);
void MoveLeft(EditContext& ctx);
void MoveDown(EditContext& ctx);
void MoveUp(EditContext& ctx);
void MoveHome(EditContext& ctx);
void MoveEnd(EditContext& ctx);
void PageDown(EditContext& ctx);
void PageUp(EditContext& ctx);
// One display row down or up, keeping the horizontal position.
void RowDown(EditContext& ctx);
void RowUp(EditContext& ctx);

// Maps a point in stacked document coordinates to the cursor.
void HitTest(EditContext& ctx, int32_t x, int32_t y);

}  // namespace vellumite
