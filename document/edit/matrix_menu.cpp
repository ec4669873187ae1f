/*
 * Edits the rows and columns of a matrix directly in the flat cell list of the cursor's line. Each
 * command starts with FindEntry, which parses the matrix into cell indices, and stops when the
 * cursor is in no entry. Those indices describe the line before the edit, so changes that touch
 * several columns run from the last column to the first. Insertion works out the new cursor cell
 * itself, while removal parses the matrix again in PlaceInMatrix. Both set the cursor before the
 * relayout and end with FinishEdit, which rewraps the line's rows.
 */
#include "document/edit/matrix_menu.h"

#include <algorithm>
#include <vector>

#include "document/edit/deleting.h"
#include "document/edit/line_scan.h"
#include "document/edit/make_cell.h"
#include "document/edit/rows.h"
#include "document/edit/selection.h"
#include "document/model/primitives.h"
#include "document/model/queries.h"
#include "render/layout.h"

namespace vellumite {
namespace {

// The matrix around the cursor's entry, with the entry's column and row.
struct EntryAt {
  MatrixShape shape;
  int32_t column = -1;
  int32_t row = -1;
  bool Found() const { return column >= 0; }
};

// Searches back for the EntryOpen around the cursor, then climbs two parents: the entry's is the
// column, the column's is the matrix. The result holds plain indices, so it is stale once cells
// before them are inserted or removed.
EntryAt FindEntry(const EditContext& ctx) {
  EntryAt at;
  if (!InMatrixEntry(ctx)) return at;
  const Document& doc = ctx.Doc();
  const int32_t line = ctx.cursorLine;
  const int32_t entry = FindMatch(doc, line, ctx.cursorColumn, EntryOpen, MatrixOpen, MatrixClose, true);
  if (entry < 0) return at;
  const int32_t column = ParentOf(doc, line, entry);
  const int32_t open = ParentOf(doc, line, column);
  at.shape = MatrixAt(doc, line, open);
  // Found() tests the column alone, so a failed lookup resets both numbers.
  if (!EntryOf(at.shape, entry + 1, at.column, at.row)) at.column = at.row = -1;
  return at;
}

std::vector<Cell> NewEntry() {
  return {MakeCell(EntryOpen, 0), MakeCell(Placeholder, 0), MakeCell(EntryClose, 0)};
}

// Inserts a new entry into every column before its entry `row` (or at its
// end when row is the row count); the cursor goes to the first column's.
void InsertRow(EditContext& ctx, const EntryAt& at, int32_t row) {
  Document& doc = ctx.Doc();
  const int32_t line = ctx.cursorLine;
  const std::vector<Cell> entry = NewEntry();
  int32_t first = -1;
  // Right to left, because each insertion shifts the cells behind it. With two columns, three
  // cells put into the second leave the first column's indices valid; the other order would put
  // the second insertion three cells too early.
  for (int32_t j = at.shape.Columns() - 1; j >= 0; --j) {
    const auto& entries = at.shape.entries[j];
    // A column too short to have this row gets the entry just before its closer.
    const int32_t place =
        row < static_cast<int32_t>(entries.size()) ? entries[row].open : at.shape.columns[j].close;
    InsertCells(doc, line, place, entry);
    // The loop ends with column 0, so this finishes as the leftmost insertion point.
    first = place;
  }
  ctx.SetCursor(ctx.cursorLine, first + 1);
  RelayoutAfterInsert(doc, line, first, static_cast<int32_t>(entry.size()));
  FinishEdit(ctx, ctx.cursorLine);
}

void InsertColumn(EditContext& ctx, bool right) {
  const EntryAt at = FindEntry(ctx);
  if (!at.Found()) return;
  Document& doc = ctx.Doc();
  // The selected cells stay where they are: a selection inside the entry
  // cannot move into a column inserted beside it.
  ClearSelection(doc);
  const int32_t line = ctx.cursorLine;
  std::vector<Cell> column{MakeCell(ColumnOpen, 0)};
  // The new column takes its length from Rows(), so it matches the row count the matrix reports.
  for (int32_t i = 0; i < at.shape.Rows(); ++i) {
    const std::vector<Cell> entry = NewEntry();
    column.insert(column.end(), entry.begin(), entry.end());
  }
  column.push_back(MakeCell(ColumnClose, 0));
  const Part& current = at.shape.columns[at.column];
  const int32_t place = right ? current.close + 1 : current.open;
  InsertCells(doc, line, place, column);
  // Skips ColumnOpen and EntryOpen to land on the first Placeholder: with place 10 these are cells
  // 10 and 11, and the cursor goes to 12.
  ctx.SetCursor(ctx.cursorLine, place + 2);
  RelayoutAfterInsert(doc, line, place, static_cast<int32_t>(column.size()));
  FinishEdit(ctx, ctx.cursorLine);
}

// After a row or column went: the cursor to the entry at the same place, or
// the nearest one left.
void PlaceInMatrix(EditContext& ctx, int32_t open, int32_t column, int32_t row) {
  Document& doc = ctx.Doc();
  // `open` is still right here, since the removed cells all lay behind it; the indices of the
  // entries are not, hence the new parse.
  const MatrixShape shape = MatrixAt(doc, ctx.cursorLine, open);
  if (shape.Columns() > 0) {
    // After the last of three columns is removed, column 2 becomes 1.
    const int32_t j = std::clamp(column, 0, shape.Columns() - 1);
    const auto& entries = shape.entries[j];
    if (!entries.empty()) {
      const int32_t i = std::clamp(row, 0, static_cast<int32_t>(entries.size()) - 1);
      ctx.SetCursor(ctx.cursorLine, entries[i].open + 1);
    }
  }
  RelayoutAfterInsert(doc, ctx.cursorLine, open, 0);
  FinishEdit(ctx, ctx.cursorLine);
}

}  // namespace

void InsertRowAbove(EditContext& ctx) {
  const EntryAt at = FindEntry(ctx);
  if (at.Found()) InsertRow(ctx, at, at.row);
}

void InsertRowBelow(EditContext& ctx) {
  const EntryAt at = FindEntry(ctx);
  // On the last row this passes the row count, which InsertRow takes as the end of each column.
  if (at.Found()) InsertRow(ctx, at, at.row + 1);
}

void InsertColumnLeft(EditContext& ctx) { InsertColumn(ctx, false); }
void InsertColumnRight(EditContext& ctx) { InsertColumn(ctx, true); }

void RemoveRow(EditContext& ctx) {
  const EntryAt at = FindEntry(ctx);
  if (!at.Found()) return;
  if (at.shape.Rows() <= 1) {
    // DeleteForward acts at the cursor, so the cursor first leaves the entry for the matrix's
    // opener.
    ctx.SetCursor(ctx.cursorLine, at.shape.open);
    DeleteForward(ctx);
    return;
  }
  Document& doc = ctx.Doc();
  // Right to left again, so that a removal does not shift the entries still to be removed.
  for (int32_t j = at.shape.Columns() - 1; j >= 0; --j) {
    const auto& entries = at.shape.entries[j];
    if (at.row >= static_cast<int32_t>(entries.size())) continue;
    const Part& entry = entries[at.row];
    RemoveCells(doc, ctx.cursorLine, entry.open, entry.close - entry.open + 1);
  }
  PlaceInMatrix(ctx, at.shape.open, at.column, at.row);
}

void RemoveColumn(EditContext& ctx) {
  const EntryAt at = FindEntry(ctx);
  if (!at.Found()) return;
  if (at.shape.Columns() <= 1) {
    ctx.SetCursor(ctx.cursorLine, at.shape.open);
    DeleteForward(ctx);
    return;
  }
  const Part& column = at.shape.columns[at.column];
  RemoveCells(ctx.Doc(), ctx.cursorLine, column.open, column.close - column.open + 1);
  PlaceInMatrix(ctx, at.shape.open, at.column, at.row);
}

int32_t MatrixRows(const EditContext& ctx) {
  const EntryAt at = FindEntry(ctx);
  return at.Found() ? at.shape.Rows() : 0;
}

int32_t MatrixColumns(const EditContext& ctx) {
  const EntryAt at = FindEntry(ctx);
  return at.Found() ? at.shape.Columns() : 0;
}

}  // namespace vellumite
