#pragma once
// Shared steps of the extending movements.

#include "document/edit/selection.h"
#include "document/model/edit_context.h"

namespace vellumite {

Position CursorOf(const EditContext& ctx);
void SetCursor(EditContext& ctx, Position at);
Position SelectionStart(const Document& doc);
Position SelectionEnd(const Document& doc);

// The innermost structure of any kind around a position (formula zones not
// counted); -1 when there is none.
int32_t InnermostStructure(const Document& doc, int32_t line, int32_t index);
// The zone markers around a position; -1 when it lies in no zone.
int32_t ZoneOpenOf(const Document& doc, int32_t line, int32_t index);
int32_t ZoneCloseOf(const Document& doc, int32_t line, int32_t index);

// The selection growing forward or backward after a movement from o to the
// cursor.
void ExtendForward(EditContext& ctx, Position o);
void ExtendBackward(EditContext& ctx, Position o);

}  // namespace vellumite
