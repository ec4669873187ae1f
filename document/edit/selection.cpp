/*
 * Turns pairs of cell positions into a stored selection that covers whole structures. Counted
 * rejects reversed or negative ranges, WidenedSelection clamps and grows the ends and counts
 * again, and the result goes into doc.selection. Within one line the ends grow until they are
 * items of one content group; over several lines only the formula zones at the two ends are
 * completed. Stored ends are inclusive cells, while the caret and anchor are insertion points, so
 * SelectAll and SelectBetween step one cell back for the end.
 */
#include "document/edit/selection.h"

#include <algorithm>

#include "document/edit/line_scan.h"
#include "document/edit/rows.h"
#include "document/model/queries.h"

namespace vellumite {
namespace {

Selection Counted(const Document& doc, Position start, Position end) {
  Selection s;
  if (end < start || start.line < 0 || start.column < 0) return s;
  int64_t count = 0;
  for (int32_t line = start.line; line <= end.line; ++line) {
    const int32_t first = line == start.line ? start.column : 0;
    const int32_t last = line == end.line ? end.column : CellCount(doc, line) - 1;
    count += last - first + 1;
  }
  // A start beyond its line's last cell can make the sum zero or negative; the selection then
  // stays empty.
  if (count <= 0) return s;
  s.startLine = static_cast<uint32_t>(start.line);
  s.startColumn = static_cast<uint32_t>(start.column);
  s.endLine = static_cast<uint32_t>(end.line);
  s.endColumn = static_cast<uint32_t>(end.column);
  // The sum runs in 64 bits, so it is capped here instead of overflowing the 32-bit count.
  s.count = static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
  return s;
}

// The chain of groups around a cell, outermost first.
std::vector<int32_t> Ancestors(const Document& doc, int32_t line, int32_t index) {
  std::vector<int32_t> chain;
  // Each parent is the index of a group's opener, which serves as the next cell to ask about. A
  // negative index means the line's top level.
  for (int32_t group = ParentOf(doc, line, index); group >= 0; group = ParentOf(doc, line, group)) {
    chain.push_back(group);
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// Widens [a, b] within one line to a run of whole items of one content group.
void WidenInLine(const Document& doc, int32_t line, int32_t& a, int32_t& b) {
  // A round makes one adjustment and starts over, because a moved end may stand in another group.
  // The loop ends when nothing needs moving, or after 4096 rounds. If a partner marker is missing,
  // the ends stay as widened so far.
  for (int guard = 0; guard < 4096; ++guard) {
    if (IsCloser(CodeAt(doc, line, a))) {
      const int32_t open = OpenerIndex(doc, line, a);
      if (open < 0) return;
      a = open;
      continue;
    }
    // The mirror of the start: an end on an opener would take the marker without its content, so
    // it moves on to the closer.
    if (IsOpener(CodeAt(doc, line, b))) {
      const int32_t close = CloserIndex(doc, line, b);
      if (close < 0) return;
      b = close;
      continue;
    }
    const auto chainA = Ancestors(doc, line, a);
    const auto chainB = Ancestors(doc, line, b);
    size_t common = 0;
    while (common < chainA.size() && common < chainB.size() && chainA[common] == chainB[common]) ++common;
    // The chains part at index common. With one end in a numerator and the other in the
    // denominator of the same fraction, a moves to NumeratorOpen and b to DenominatorClose; a
    // later round then finds the fraction itself as their shared group.
    if (common < chainA.size() || common < chainB.size()) {
      // Lift both ends to the items that stand in their common group.
      if (common < chainA.size()) a = chainA[common];
      if (common < chainB.size()) {
        const int32_t close = CloserIndex(doc, line, chainB[common]);
        if (close < 0) return;
        b = close;
      }
      continue;
    }
    // Both ends in one group: it must be content, not a structure's frame.
    if (common > 0) {
      const int32_t group = chainA[common - 1];
      // Slots standing side by side in a frame cannot be selected without it, so the range takes
      // the whole structure and is tested again one level up.
      if (!IsContentGroup(CodeAt(doc, line, group))) {
        const int32_t close = CloserIndex(doc, line, group);
        if (close < 0) return;
        a = group;
        b = close;
        continue;
      }
    }
    return;
  }
}

// For a range over several lines: a zone around either end is taken whole.
void WidenToZone(const Document& doc, int32_t line, int32_t& index, bool start) {
  // An end in plain text stays put. Otherwise the start searches left for FormulaOpen and the end
  // searches right for FormulaClose; if the marker is not found, the index is unchanged.
  if (!IsInFormula(doc, line, index) && CodeAt(doc, line, index) != FormulaOpen) return;
  if (start) {
    const int32_t open = FindCode(doc, line, index, FormulaOpen, true);
    if (open >= 0) index = open;
  } else {
    const int32_t close = FindCode(doc, line, index, FormulaClose, false);
    if (close >= 0) index = close;
  }
}

}  // namespace

void ClearSelection(Document& doc) { doc.selection.Clear(); }

Position CellBefore(const Document& doc, Position at) {
  if (at.column > 0) return Position{at.line, at.column - 1};
  // Nothing precedes the first cell. Column -1 sorts before every real start, so Counted turns a
  // range ending here into an empty selection.
  if (at.line <= 0) return Position{0, -1};
  return Position{at.line - 1, CellCount(doc, at.line - 1) - 1};
}

Position CellAfter(const Document& doc, Position at) {
  // On the last line the column may run one past the last cell, so a caret set from the answer
  // needs ClampCursor, as in SelectBetween.
  if (at.column + 1 < CellCount(doc, at.line) || at.line + 1 >= static_cast<int32_t>(doc.LineCount())) {
    return Position{at.line, at.column + 1};
  }
  return Position{at.line + 1, 0};
}

Selection WidenedSelection(const Document& doc, const Selection& s) {
  if (s.Empty() || doc.LineCount() == 0) return Selection{};
  const int32_t lines = static_cast<int32_t>(doc.LineCount());
  Position start{static_cast<int32_t>(std::min<uint32_t>(s.startLine, lines - 1)), 0};
  Position end{static_cast<int32_t>(std::min<uint32_t>(s.endLine, lines - 1)), 0};
  // The lines are clamped first, since each column's limit is the cell count of the line finally
  // used.
  start.column = static_cast<int32_t>(std::min<uint32_t>(s.startColumn, CellCount(doc, start.line) - 1));
  end.column = static_cast<int32_t>(std::min<uint32_t>(s.endColumn, CellCount(doc, end.line) - 1));
  if (end < start) return Selection{};
  if (start.line == end.line) {
    WidenInLine(doc, start.line, start.column, end.column);
  } else {
    WidenToZone(doc, start.line, start.column, true);
    WidenToZone(doc, end.line, end.column, false);
  }
  return Counted(doc, start, end);
}

void NormaliseSelection(Document& doc) { doc.selection = WidenedSelection(doc, doc.selection); }

void SetSelection(Document& doc, Position start, Position end) {
  // The first count only makes a valid Selection to widen; the stored count is taken again after
  // widening.
  doc.selection = WidenedSelection(doc, Counted(doc, start, end));
}

void SetSelection(Document& doc, int32_t startLine, int32_t startColumn, int32_t endLine, int32_t endColumn) {
  SetSelection(doc, Position{startLine, startColumn}, Position{endLine, endColumn});
}

void SelectAll(EditContext& ctx) {
  Document& doc = ctx.Doc();
  const int32_t lastLine = static_cast<int32_t>(doc.LineCount()) - 1;
  ctx.SetCursor(lastLine, CellCount(doc, lastLine) - 1);
  ClearSelection(doc);
  if (lastLine > 0) {
    Position end{lastLine, ctx.cursorColumn - 1};
    // The final LineEnd is left out of the selection. When the last line holds nothing else, the
    // range ends on the last cell of the line above.
    if (ctx.cursorColumn == 0) end = Position{lastLine - 1, CellCount(doc, lastLine - 1) - 1};
    SetSelection(doc, Position{0, 0}, end);
  } else if (ctx.cursorColumn > 0) {
    SetSelection(doc, Position{0, 0}, Position{0, ctx.cursorColumn - 1});
  }
}

Position SelectionAnchor(const EditContext& ctx) {
  const Document& doc = ctx.Doc();
  const Position caret{ctx.cursorLine, ctx.cursorColumn};
  if (doc.selection.Empty()) return caret;
  const Position start{static_cast<int32_t>(doc.selection.startLine),
                       static_cast<int32_t>(doc.selection.startColumn)};
  const Position end{static_cast<int32_t>(doc.selection.endLine),
                     static_cast<int32_t>(doc.selection.endColumn)};
  // A caret at or before the start means the far side is the end, given as the insertion point
  // after the last selected cell.
  return caret <= start ? CellAfter(doc, end) : start;
}

void SelectBetween(EditContext& ctx, Position anchor, Position to) {
  Document& doc = ctx.Doc();
  ClearSelection(doc);
  if (to == anchor) {
    ctx.SetCursor(to.line, to.column);
    ClampCursor(ctx);
    return;
  }
  const bool forward = anchor < to;
  // From insertion point {0,2} to {0,5} the cells are 2 to 4, before any widening.
  SetSelection(doc, forward ? anchor : to, CellBefore(doc, forward ? to : anchor));
  if (doc.selection.Empty()) {
    ctx.SetCursor(to.line, to.column);
  } else if (forward) {
    // The caret is taken from the widened selection, not from the requested point, which may lie
    // inside a structure that is now wholly selected.
    const Position after = CellAfter(doc, Position{static_cast<int32_t>(doc.selection.endLine),
                                                   static_cast<int32_t>(doc.selection.endColumn)});
    ctx.SetCursor(after.line, after.column);
  } else {
    ctx.SetCursor(static_cast<int32_t>(doc.selection.startLine),
                  static_cast<int32_t>(doc.selection.startColumn));
  }
  ClampCursor(ctx);
}

}  // namespace vellumite
