#include "document/edit/undo_commands.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "document/edit/make_cell.h"
#include "document/edit/rows.h"
#include "document/model/primitives.h"

namespace vellumite {
namespace {

// Lines that came and went while an action is replayed, gathered into runs
// so that a paste of many lines costs one pass over the rows, not one per
// line. A run is a block of consecutive lines added, or removed, together.
class RowRun {
 public:
  explicit RowRun(EditContext& ctx) : ctx_(ctx) {}

  void Removed(int32_t line) {
    // Removing line, then line - 1 (reverse order), or the same index again
    // (the lines after it move up) grows a block of removed lines.
    if (count_ > 0 && !adding_ && (line == first_ || line == first_ - 1)) {
      first_ = line;
      ++count_;
      return;
    }
    Flush();
    adding_ = false;
    first_ = line;
    count_ = 1;
  }

  void Added(int32_t line) {
    if (count_ > 0 && adding_ && line == first_ + count_) {
      ++count_;
      return;
    }
    Flush();
    adding_ = true;
    first_ = line;
    count_ = 1;
  }

  void Flush() {
    if (count_ == 0) return;
    if (adding_)
      AddLineRows(ctx_, first_, count_);
    else
      RemoveLineRows(ctx_, first_, count_);
    count_ = 0;
  }

 private:
  EditContext& ctx_;
  bool adding_ = false;
  int32_t first_ = 0;
  int32_t count_ = 0;
};

template <typename Step>
void Replay(EditContext& ctx, Step step, bool undo) {
  Document& doc = ctx.Doc();
  std::vector<int32_t> touched;
  RowRun rows(ctx);
  while (std::optional<UndoRecord> r = step(doc)) {
    ctx.SetCursor(r->line, r->column);
    touched.push_back(r->line);
    const bool lineGone = undo ? r->kind == UndoKind::LineInserted : r->kind == UndoKind::LineRemoved;
    const bool lineBack = undo ? r->kind == UndoKind::LineRemoved : r->kind == UndoKind::LineInserted;
    if (lineGone) rows.Removed(r->line);
    if (lineBack) {
      rows.Added(r->line);
      touched.push_back(r->line - 1);
    }
    ctx.SetCursor(undo ? r->beforeLine : r->afterLine, undo ? r->beforeColumn : r->afterColumn);
  }
  rows.Flush();
  ClampCursor(ctx);
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  for (int32_t line : touched) {
    if (line >= 0) RemeasureAndLayoutLine(doc, line);
  }
  RemeasureAndLayoutLine(doc, ctx.cursorLine);
  doc.selection.Clear();
  FinishEdit(ctx);
}

}  // namespace

void Undo(EditContext& ctx) {
  RunLetterChange(ctx, [&] { Replay(ctx, UndoOne, true); });
}
void Redo(EditContext& ctx) {
  RunLetterChange(ctx, [&] { Replay(ctx, RedoOne, false); });
}

}  // namespace vellumite
