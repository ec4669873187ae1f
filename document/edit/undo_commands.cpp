#include "document/edit/undo_commands.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "document/edit/make_cell.h"
#include "document/edit/rows.h"
#include "document/model/primitives.h"

namespace vellumite {
namespace {

void Note(std::vector<int32_t>& touched, int32_t line) {
  if (line >= 0 && std::find(touched.begin(), touched.end(), line) == touched.end()) touched.push_back(line);
}

template <typename Step>
void Replay(EditContext& ctx, Step step, bool undo) {
  Document& doc = ctx.Doc();
  std::vector<int32_t> touched;
  while (std::optional<UndoRecord> r = step(doc)) {
    ctx.cursorLine = r->line;
    ctx.cursorColumn = r->column;
    Note(touched, r->line);
    const bool lineGone = undo ? r->kind == UndoKind::LineInserted : r->kind == UndoKind::LineRemoved;
    const bool lineBack = undo ? r->kind == UndoKind::LineRemoved : r->kind == UndoKind::LineInserted;
    if (lineGone) RemoveLineRows(ctx, r->line);
    if (lineBack) {
      AddLineRow(ctx, r->line);
      Note(touched, r->line - 1);
    }
    ctx.cursorLine = undo ? r->beforeLine : r->afterLine;
    ctx.cursorColumn = undo ? r->beforeColumn : r->afterColumn;
  }
  ClampCursor(ctx);
  for (int32_t line : touched) RemeasureAndLayoutLine(doc, line);
  RemeasureAndLayoutLine(doc, ctx.cursorLine);
  doc.selection.Clear();
  FinishEdit(ctx);
}

}  // namespace

void Undo(EditContext& ctx) { Replay(ctx, UndoOne, true); }
void Redo(EditContext& ctx) { Replay(ctx, RedoOne, false); }

}  // namespace vellumite
