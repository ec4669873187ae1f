#pragma once
// The matrix menu: rows and columns of the matrix whose entry holds the
// cursor. Each command does nothing unless the cursor's innermost frame is
// a matrix entry (InMatrixEntry).

#include <cstdint>

#include "document/model/edit_context.h"

namespace vellumite {

void InsertRowAbove(EditContext& ctx);
void InsertRowBelow(EditContext& ctx);
// A new column of empty entries; a selection stays where it is (deselected).
void InsertColumnLeft(EditContext& ctx);
void InsertColumnRight(EditContext& ctx);
// Removing the only row or column removes the whole matrix (and its formula
// zone when the matrix stood alone in it). Otherwise the cursor goes to the
// entry at the same row and column, or the nearest one that is left.
void RemoveRow(EditContext& ctx);
void RemoveColumn(EditContext& ctx);

// Entries of the first column and columns of the matrix around the cursor;
// 0 outside a matrix entry.
int32_t MatrixRows(const EditContext& ctx);
int32_t MatrixColumns(const EditContext& ctx);

}  // namespace vellumite
