#include "document/edit/insert_codes.h"

#include <algorithm>
#include <vector>

#include "document/edit/line_scan.h"
#include "document/edit/make_cell.h"
#include "document/edit/rows.h"
#include "document/model/code_string.h"
#include "document/model/grammar.h"
#include "document/model/primitives.h"
#include "document/model/queries.h"
#include "render/layout.h"

namespace vellumite {
namespace {

std::vector<Cell> CellsOf(std::u16string_view codes) {
  std::vector<Cell> cells;
  cells.reserve(codes.size());
  for (char16_t code : codes) cells.push_back(MakeCell(code, 16));
  return cells;
}

// Fits the codes to a caret inside a formula zone; false when they cannot
// be inserted there.
bool FitToZone(const Document& doc, int32_t line, int32_t column, std::u16string& codes) {
  if (codes.size() > 1) {
    // Close the zone before the text and reopen it after, unless the text
    // itself starts or ends inside a zone.
    if (codes.front() == FormulaOpen)
      codes.erase(0, 1);
    else
      codes.insert(codes.begin(), FormulaClose);
    if (!codes.empty() && codes.back() == FormulaClose)
      codes.pop_back();
    else
      codes.push_back(FormulaOpen);
  }
  // Inside a structure (its slot) no zone marker may stand, and no line end.
  const bool inStructure = HasStructureBefore(doc, line, column);
  if (inStructure || codes.size() == 1) {
    if (codes.find(LineEnd) != std::u16string::npos) return false;
    std::erase_if(codes, [](char16_t c) { return c == FormulaOpen || c == FormulaClose; });
  }
  return true;
}

void InsertSingleLine(EditContext& ctx, const std::u16string& codes) {
  Document& doc = ctx.Doc();
  const std::vector<Cell> cells = CellsOf(codes);
  InsertCells(doc, ctx.cursorLine, ctx.cursorColumn, cells);
  RelayoutAfterInsert(doc, ctx.cursorLine, ctx.cursorColumn, static_cast<int32_t>(cells.size()));
  ctx.SetCursor(ctx.cursorLine, ctx.cursorColumn + static_cast<int32_t>(cells.size()));
}

void InsertLines(EditContext& ctx, const std::u16string& codes, int32_t lineEnds) {
  Document& doc = ctx.Doc();
  const int32_t first = ctx.cursorLine;
  const int32_t last = first + lineEnds;
  for (int32_t i = 1; i <= lineEnds; ++i) InsertLine(doc, first + i);
  AddLineRows(ctx, first + 1, lineEnds);
  // The rest of the cursor line moves to the last new line.
  const auto& cells = doc.lines[first].cells;
  const std::vector<Cell> tail(cells.begin() + ctx.cursorColumn, cells.end());
  RemoveCells(doc, first, ctx.cursorColumn, static_cast<int32_t>(tail.size()));
  InsertCells(doc, last, 0, tail);

  int32_t line = first;
  int32_t column = ctx.cursorColumn;
  size_t from = 0;
  while (from < codes.size()) {
    const size_t end = codes.find(LineEnd, from);
    const size_t stop = end == std::u16string::npos ? codes.size() : end + 1;
    const std::vector<Cell> part = CellsOf(std::u16string_view(codes).substr(from, stop - from));
    InsertCells(doc, line, column, part);
    column += static_cast<int32_t>(part.size());
    if (end != std::u16string::npos) {
      ++line;
      column = 0;
    }
    from = stop;
  }
  ctx.SetCursor(last, column);
  for (int32_t l = first; l <= last; ++l) RemeasureAndLayoutLine(doc, l);
}

}  // namespace

void InsertCodes(EditContext& ctx, std::u16string_view input) {
  Document& doc = ctx.Doc();
  ClampCursor(ctx);
  // The repair keeps only the codes before a first 0.
  std::u16string codes = RepairCodeString(input);
  if (codes.empty()) return;
  const int32_t line = ctx.cursorLine;
  if (!IsContentPosition(doc, line, ctx.cursorColumn)) return;
  // Nothing is pasted that would nest deeper than a stored letter may hold.
  if (StructureDepthAt(doc, line, ctx.cursorColumn) + StructureDepthOf(codes) > kMaxNesting) return;

  if (IsInFormula(doc, line, ctx.cursorColumn)) {
    if (!FitToZone(doc, line, ctx.cursorColumn, codes)) return;
    if (codes.empty()) return;
    // Typing into an empty slot replaces its Placeholder.
    const int32_t placeholder = SlotPlaceholderAt(doc, line, ctx.cursorColumn);
    if (placeholder >= 0) {
      ctx.SetCursor(ctx.cursorLine, placeholder);
      RemoveCell(doc, line, placeholder);
    }
  }
  const auto lineEnds = static_cast<int32_t>(std::count(codes.begin(), codes.end(), LineEnd));
  if (lineEnds == 0) {
    InsertSingleLine(ctx, codes);
    FinishEdit(ctx, line);
  } else {
    InsertLines(ctx, codes, lineEnds);
    FinishEdit(ctx);
  }
}

}  // namespace vellumite
