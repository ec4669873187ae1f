/*
 * Answers questions about nesting by scanning a line's flat cells, where openers and closers are
 * the only trace of structure. Nothing is cached, so each answer reflects the line as it is now,
 * and indices got earlier go stale once cells are inserted or removed. CodeAt and CellCount absorb
 * positions outside the line, and the group, part and matrix functions build on them. The scans
 * count or stack markers without comparing their kinds, so they rely on well-nested lines.
 */
#include "document/edit/line_scan.h"

#include <algorithm>

namespace vellumite {

CellCode CodeAt(const Document& doc, int32_t line, int32_t index) {
  if (line < 0 || line >= static_cast<int32_t>(doc.LineCount())) return 0;
  const auto& cells = doc.lines[line].cells;
  if (index < 0 || index >= static_cast<int32_t>(cells.size())) return 0;
  return cells[index].code;
}

int32_t CellCount(const Document& doc, int32_t line) {
  if (line < 0 || line >= static_cast<int32_t>(doc.LineCount())) return 0;
  return static_cast<int32_t>(doc.lines[line].Count());
}

namespace {

// +1 for a structure opener, -1 for its closer, 0 for anything else.
int32_t DepthStep(CellCode code) {
  // Has to come first, because IsStructureOpener accepts FormulaOpen as well.
  if (code == FormulaOpen || code == FormulaClose) return 0;
  if (IsStructureOpener(code)) return 1;
  // Slot closers also pass IsCloser; looking up their opener keeps them from lowering the depth.
  if (IsCloser(code) && IsStructureOpener(OpenerOf(code))) return -1;
  return 0;
}

}  // namespace

int32_t StructureDepthAt(const Document& doc, int32_t line, int32_t index) {
  int32_t depth = 0;
  const int32_t end = std::min(index, CellCount(doc, line));
  for (int32_t i = 0; i < end; ++i) depth += DepthStep(CodeAt(doc, line, i));
  // Unmatched closers could take the sum below zero, which counts as top level.
  return std::max(depth, 0);
}

// Keeps the highest depth reached, not the final one: two openers, two closers, one opener and its
// closer give 2, although the sum ends at 0.
int32_t StructureDepthOf(std::u16string_view codes) {
  int32_t depth = 0;
  int32_t deepest = 0;
  for (const char16_t code : codes) {
    depth += DepthStep(code);
    deepest = std::max(deepest, depth);
  }
  return deepest;
}

bool IsStructureOpener(CellCode code) {
  switch (code) {
    case BracketOpen:
    case DecorOpen:
    case FractionOpen:
    case RootOpen:
    case IndicesOpen:
    case MatrixOpen:
    case UpperIndexOpen:
    case LowerIndexOpen:
    case FormulaOpen:
      return true;
    default:
      return false;
  }
}

bool IsContentGroup(CellCode openerCode) {
  // Code 0 stands for the top level, which has no opener; IsContentPosition passes it for group
  // -1.
  return openerCode == 0 || openerCode == FormulaOpen || IsSlotOpener(openerCode);
}

namespace {

// The stack of open groups before `index`, innermost last.
std::vector<int32_t> OpenGroupsBefore(const Document& doc, int32_t line, int32_t index) {
  std::vector<int32_t> stack;
  const int32_t count = CellCount(doc, line);
  if (index > count) index = count;
  for (int32_t i = 0; i < index; ++i) {
    const CellCode code = doc.lines[line].cells[i].code;
    if (IsOpener(code)) {
      stack.push_back(i);
    } else if (IsCloser(code) && !stack.empty()) {
      // Pops whatever is innermost. A closer with nothing open is ignored, so a stray one does no
      // harm to the stack.
      stack.pop_back();
    }
  }
  return stack;
}

}  // namespace

// The cell at `index` is not scanned, so a position on a closer still lies inside the group which
// that closer ends.
int32_t InsertionGroup(const Document& doc, int32_t line, int32_t index) {
  const auto stack = OpenGroupsBefore(doc, line, index);
  return stack.empty() ? -1 : stack.back();
}

int32_t ParentOf(const Document& doc, int32_t line, int32_t index) {
  auto stack = OpenGroupsBefore(doc, line, index);
  // A closer's own group is still open at this point, so it is dropped to give opener and closer
  // the same parent. With a structure opener at 0, a slot opener at 1, a letter at 2 and the slot
  // closer at 3, ParentOf of 3 is 0 while InsertionGroup of 3 is 1.
  if (IsCloser(CodeAt(doc, line, index)) && !stack.empty()) stack.pop_back();
  return stack.empty() ? -1 : stack.back();
}

bool IsContentPosition(const Document& doc, int32_t line, int32_t index) {
  // The index just past the last cell is refused too: content goes in before an existing cell.
  if (index < 0 || index >= CellCount(doc, line)) return false;
  const int32_t group = InsertionGroup(doc, line, index);
  return IsContentGroup(group < 0 ? 0 : CodeAt(doc, line, group));
}

int32_t CloserIndex(const Document& doc, int32_t line, int32_t index) {
  if (!IsOpener(CodeAt(doc, line, index))) return -1;
  const std::vector<Cell>& cells = doc.lines[static_cast<size_t>(line)].cells;
  return MatchingCloser(cells, index, static_cast<int32_t>(cells.size()));
}

int32_t OpenerIndex(const Document& doc, int32_t line, int32_t index) {
  if (!IsCloser(CodeAt(doc, line, index))) return -1;
  return MatchingOpener(doc.lines[static_cast<size_t>(line)].cells, index);
}

int32_t SlotPlaceholderAt(const Document& doc, int32_t line, int32_t index) {
  if (CodeAt(doc, line, index) == Placeholder) return index;
  // The opener must stand two cells back, which proves the Placeholder is alone in its slot:
  // opener 4, Placeholder 5 and closer 6 give 5 for index 6.
  if (index > 0 && CodeAt(doc, line, index - 1) == Placeholder &&
      OpenerIndex(doc, line, index) == index - 2) {
    return index - 1;
  }
  return -1;
}

std::vector<Part> PartsOf(const Document& doc, int32_t line, int32_t open) {
  std::vector<Part> parts;
  const int32_t close = CloserIndex(doc, line, open);
  if (close < 0) return parts;
  for (int32_t i = open + 1; i < close; ++i) {
    if (!IsOpener(CodeAt(doc, line, i))) continue;
    const int32_t partClose = CloserIndex(doc, line, i);
    // A part with no closer, or one reaching past the structure, ends the scan; the parts found so
    // far are kept.
    if (partClose < 0 || partClose > close) break;
    parts.push_back(Part{i, partClose});
    // Jumping to the closer skips everything nested in the part, so only direct children are
    // listed.
    i = partClose;
  }
  return parts;
}

MatrixShape MatrixAt(const Document& doc, int32_t line, int32_t open) {
  MatrixShape shape;
  if (CodeAt(doc, line, open) != MatrixOpen) return shape;
  shape.open = open;
  shape.close = CloserIndex(doc, line, open);
  for (const Part& column : PartsOf(doc, line, open)) {
    if (CodeAt(doc, line, column.open) != ColumnOpen) continue;
    shape.columns.push_back(column);
    std::vector<Part> entries;
    for (const Part& entry : PartsOf(doc, line, column.open)) {
      if (CodeAt(doc, line, entry.open) == EntryOpen) entries.push_back(entry);
    }
    // Pushed once for each column, even when it has no entries, so that entries[j] belongs to
    // columns[j].
    shape.entries.push_back(std::move(entries));
  }
  return shape;
}

bool EntryOf(const MatrixShape& shape, int32_t index, int32_t& column, int32_t& row) {
  for (size_t j = 0; j < shape.entries.size(); ++j) {
    for (size_t i = 0; i < shape.entries[j].size(); ++i) {
      // Contains leaves out the opener and takes in the closer, so a cursor at the end of an entry
      // still counts as inside it. On false, column and row keep their old values.
      if (shape.entries[j][i].Contains(index)) {
        column = static_cast<int32_t>(j);
        row = static_cast<int32_t>(i);
        return true;
      }
    }
  }
  return false;
}

}  // namespace vellumite
