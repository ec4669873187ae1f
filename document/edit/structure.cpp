/*
 * Puts a template of codes into the line at the cursor, inside a formula zone, and moves selected
 * content into its slot. InsertStructure first copies the selection and checks the nesting depth,
 * then cuts, secures a zone, clears an empty slot, inserts and lays out. EnsureFormulaZone reports
 * how many markers it added, because the layout step must cover them too.
 */
#include "document/edit/structure.h"

#include <algorithm>
#include <string>
#include <vector>

#include "document/edit/copy_selection.h"
#include "document/edit/delete_selection.h"
#include "document/edit/insert_codes.h"
#include "document/edit/line_scan.h"
#include "document/edit/make_cell.h"
#include "document/edit/rows.h"
#include "document/model/grammar.h"
#include "document/model/primitives.h"
#include "document/model/queries.h"
#include "render/layout.h"

namespace vellumite {

int32_t EnsureFormulaZone(EditContext& ctx) {
  Document& doc = ctx.Doc();
  const bool empty = doc.LineCount() == 1 && CellCount(doc, 0) == 1;
  if (empty) {
    ctx.SetCursor(0, 0);
  } else if (IsInFormula(doc, ctx.cursorLine, ctx.cursorColumn)) {
    return 0;
  }
  const Cell zone[2] = {MakeCodeCell(FormulaOpen), MakeCodeCell(FormulaClose)};
  InsertCells(doc, ctx.cursorLine, ctx.cursorColumn, zone);
  ctx.SetCursor(ctx.cursorLine, ctx.cursorColumn + 1);
  ctx.modified = true;
  return 2;
}

void InsertStructure(EditContext& ctx, std::span<const CellCode> codes, int32_t offset) {
  Document& doc = ctx.Doc();
  ClampCursor(ctx);
  if (codes.empty()) return;
  std::u16string moved;
  if (!doc.selection.Empty()) {
    // What cannot go into a slot (text over several lines) is not cut.
    if (doc.selection.startLine != doc.selection.endLine) return;
    // The codes are copied while the selection still exists; DeleteSelection comes later. A
    // selection within one line can still include its LineEnd, which the next test refuses.
    moved = CopySelectionCodes(ctx);
    if (moved.find(LineEnd) != std::u16string::npos) return;
  }
  // A structure deeper than a stored letter may hold would be flattened when
  // the letter is read again: refuse it before anything is cut.
  const std::u16string_view templateCodes(reinterpret_cast<const char16_t*>(codes.data()), codes.size());
  const int32_t at0 =
      doc.selection.Empty() ? ctx.cursorColumn : static_cast<int32_t>(doc.selection.startColumn);
  const int32_t line0 =
      doc.selection.Empty() ? ctx.cursorLine : static_cast<int32_t>(doc.selection.startLine);
  // Moved content ends up inside the template, so the depths add up: with a limit of 32, 30 around
  // the cursor, 1 in the template and 1 moved still fit, while 2 moved do not.
  if (StructureDepthAt(doc, line0, at0) + StructureDepthOf(templateCodes) + StructureDepthOf(moved) >
      kMaxNesting)
    return;
  if (!doc.selection.Empty()) DeleteSelection(ctx);
  if (!IsContentPosition(doc, ctx.cursorLine, ctx.cursorColumn)) return;

  std::vector<Cell> cells;
  cells.reserve(codes.size());
  for (CellCode code : codes) cells.push_back(MakeCell(code, 0));

  const int32_t start = ctx.cursorColumn;
  const int32_t zone = EnsureFormulaZone(ctx);
  const int32_t line = ctx.cursorLine;
  // The structure takes an empty slot's place.
  const int32_t placeholder = SlotPlaceholderAt(doc, line, ctx.cursorColumn);
  if (placeholder >= 0) {
    ctx.SetCursor(ctx.cursorLine, placeholder);
    RemoveCell(doc, line, placeholder);
  }
  // Read again, since a new zone moves the cursor one cell right and a removed Placeholder may
  // move it left.
  const int32_t at = ctx.cursorColumn;
  InsertCells(doc, line, at, cells);
  ctx.SetCursor(ctx.cursorLine, at + offset);
  // Layout starts at the leftmost cell touched. A fraction of 9 cells typed into plain text at
  // column 4 stands at 5, but its zone opens at 4, so 11 cells from 4 are laid out.
  RelayoutAfterInsert(doc, line, std::min(start, at), static_cast<int32_t>(cells.size()) + zone);
  // This comes last because the codes go in at the cursor, which must already stand in the new
  // slot.
  if (!moved.empty()) InsertCodes(ctx, moved);
  FinishEdit(ctx, line);
}

}  // namespace vellumite
