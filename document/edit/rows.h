#pragma once
// Display-row terms the movements use (with RowOf and RowEnd of
// render/paint/rows.h), and the row table's bookkeeping when
// a line is added or removed.

#include <cstdint>

#include "document/model/edit_context.h"
#include "render/paint/rows.h"

namespace vellumite {

// The row's last cell: one before the next row's first cell when that row
// belongs to the same line, otherwise the line's LineEnd.
int32_t RowLastCell(const EditContext& ctx, int32_t row);
// The first cell of the row whose box holds x (row-relative), FormulaOpen
// skipped; RowLastCell when none does. The answer is an index in the row's line.
int32_t XHit(const EditContext& ctx, int32_t row, int32_t x);
// Puts the cursor at the given column within the row (clamped to the line);
// a row that does not exist, or whose line does not, gives the last cell of
// the letter.
void SetCursorAtRow(EditContext& ctx, int32_t column, int32_t row);

// The line of a row and its first cell, safe for any row number.
int32_t RowLine(const EditContext& ctx, int32_t row);
int32_t RowFirst(const EditContext& ctx, int32_t row);
int32_t LastRow(const EditContext& ctx);

// Keeps the row table in step when a line is inserted or removed: a new
// line gets one provisional row (first cell 0, width 1, height 17) below the
// row before it; a removed line loses all its rows. Later rows follow.
void AddLineRow(EditContext& ctx, int32_t line);
void RemoveLineRows(EditContext& ctx, int32_t line);
// The same for `count` lines inserted or removed together from `line` on,
// in one pass over the rows.
void AddLineRows(EditContext& ctx, int32_t line, int32_t count);
void RemoveLineRows(EditContext& ctx, int32_t line, int32_t count);

// Keeps the cursor on an existing cell.
void ClampCursor(EditContext& ctx);

// The end of every edit: selection cleared, rows wrapped again for the view,
// the cursor kept on a cell, the letter marked modified. An edit that
// changed one line and added or removed none names it, and only that line's
// rows are made again (the rows below are restacked).
void FinishEdit(EditContext& ctx, int32_t editedLine = -1);

}  // namespace vellumite
