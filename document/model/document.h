#pragma once
// A letter in memory: lines of cells, the undo and redo lists of its recorded
// changes, the selection and the scratch state of a running layout.

#include <cstdint>
#include <memory>
#include <vector>

#include "document/model/cell.h"

namespace vellumite {

struct Line {
  std::vector<Cell> cells;  // the last cell is always LineEnd (invariant 1)
  uint32_t Count() const { return static_cast<uint32_t>(cells.size()); }
};

enum class UndoKind : uint8_t {
  CellInserted = 1,
  CellRemoved = 2,
  CellsInserted = 3,
  CellsRemoved = 4,
  LineInserted = 5,
  LineRemoved = 6,
};

// One recorded change, enough to reverse and to repeat it.
struct UndoRecord {
  int32_t line = 0;
  int32_t column = 0;       // 0 for the line kinds
  int32_t count = 0;        // 1 single cell, n block, 0 line kinds
  int32_t beforeLine = -1;  // cursor when the action began (set by EndAction)
  int32_t beforeColumn = -1;
  int32_t afterLine = -1;  // cursor when the action ended
  int32_t afterColumn = -1;
  std::vector<Cell> savedCells;  // block kinds
  Cell cell;                     // single-cell kinds
  uint32_t action = 0;           // the action number when recorded
  UndoKind kind = UndoKind::CellInserted;
};

// Scratch of a running layout.
struct LayoutState {
  int32_t penX = 0;
  int32_t axisY = 0;
  int32_t cellIndex = 0;
  int32_t lineIndex = 0;
};

// An insertion point of the letter, or the cell there: the caret stands
// before cell `column` of `line`.
struct Position {
  int32_t line = 0;
  int32_t column = 0;
  auto operator<=>(const Position&) const = default;
};

// The selection runs from its start cell to its end cell inclusive; count 0
// means none, and then the four positions are 0.
struct Selection {
  uint32_t startLine = 0;
  uint32_t startColumn = 0;
  uint32_t endLine = 0;
  uint32_t endColumn = 0;
  int32_t count = 0;
  bool Empty() const { return count == 0; }
  void Clear() { *this = Selection{}; }
  bool operator==(const Selection&) const = default;
};

// The lines the recorded primitives changed since the letter last told its
// listeners (document/model/letter_listener.h). A line inserted or removed
// moves every line below it: `linesMoved` then says that the range runs on to
// the end of the letter.
struct ChangedLines {
  int32_t first = -1;  // -1: nothing changed
  int32_t last = -1;
  bool linesMoved = false;

  bool Empty() const { return first < 0; }
  void Note(int32_t line) {
    if (first < 0 || line < first) first = line;
    if (line > last) last = line;
  }
  void NoteMoved(int32_t line) {
    Note(line);
    linesMoved = true;
  }
  void Clear() { *this = ChangedLines{}; }
};

struct Document {
  std::vector<Line> lines;
  std::vector<UndoRecord> undoList;  // oldest first
  std::vector<UndoRecord> redoList;  // most recently undone last
  uint32_t actionNumber = 0;
  int32_t actionStartLine = -1;  // -1: no action open
  int32_t actionStartColumn = -1;
  // The action that the Undo or Redo press under way is handling; -1 between
  // presses (see UndoOne).
  int64_t historyStep = -1;
  LayoutState layout;
  Selection selection;
  ChangedLines changed;

  uint32_t LineCount() const { return static_cast<uint32_t>(lines.size()); }
  bool ActionOpen() const { return actionStartLine != -1; }
};

}  // namespace vellumite
