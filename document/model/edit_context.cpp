#include "document/model/edit_context.h"

#include <algorithm>

namespace vellumite {

void EditContext::AddListener(LetterListener& listener) {
  if (std::find(listeners.begin(), listeners.end(), &listener) == listeners.end())
    listeners.push_back(&listener);
}

void EditContext::RemoveListener(LetterListener& listener) { std::erase(listeners, &listener); }

void TellLetterChanges(EditContext& ctx) {
  if (ctx.changeDepth > 0 || !ctx.document) return;
  Document& doc = ctx.Doc();
  // The news is taken before anyone hears it: a listener that raises does not
  // make it be told twice.
  const ChangedLines changed = doc.changed;
  doc.changed.Clear();
  const bool cursorMoved = ctx.cursorLine != ctx.toldCursorLine || ctx.cursorColumn != ctx.toldCursorColumn ||
                           !(doc.selection == ctx.toldSelection);
  ctx.toldCursorLine = ctx.cursorLine;
  ctx.toldCursorColumn = ctx.cursorColumn;
  ctx.toldSelection = doc.selection;

  // Told by index: a listener may add or remove listeners while it is told.
  const int32_t lastLine = static_cast<int32_t>(doc.LineCount()) - 1;
  if (!changed.Empty() && lastLine >= 0) {
    const int32_t first = std::clamp(changed.first, 0, lastLine);
    const int32_t last = changed.linesMoved ? lastLine : std::clamp(changed.last, first, lastLine);
    for (size_t i = 0; i < ctx.listeners.size(); ++i)
      ctx.listeners[i]->LinesChanged(first, last, changed.linesMoved);
  }
  if (cursorMoved) {
    for (size_t i = 0; i < ctx.listeners.size(); ++i) ctx.listeners[i]->CursorMoved();
  }
  if (ctx.modified) {
    for (size_t i = 0; i < ctx.listeners.size(); ++i) ctx.listeners[i]->LetterEdited();
  }
}

}  // namespace vellumite
