#include "document/model/primitives.h"

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "text/errors.h"
#include "text/memory_error.h"

namespace vellumite {

namespace {

// A bad position is a fault of the caller, never of the letter's data; it is
// reported loudly instead of touching memory outside the line.
[[noreturn]] void BadPosition(const char* what, int32_t line, int32_t column) {
  throw std::out_of_range(std::string(what) + ": no position (" + std::to_string(line) + ", " +
                          std::to_string(column) + ")");
}

Line& LineAt(Document& doc, int32_t line, const char* what) {
  if (line < 0 || static_cast<size_t>(line) >= doc.lines.size()) BadPosition(what, line, 0);
  return doc.lines[static_cast<size_t>(line)];
}

// Checks that [column, column + count) lies in the line; with `atEnd` the
// column may also be the count itself (an insertion after the last cell).
void CheckRange(const Line& l, int32_t line, int32_t column, int32_t count, bool atEnd, const char* what) {
  const int64_t size = static_cast<int64_t>(l.cells.size());
  const int64_t end = static_cast<int64_t>(column) + count;
  if (column < 0 || count < 0 || end > size || (!atEnd && count == 0 && column >= size))
    BadPosition(what, line, column);
}

// Room for the records is made before the line changes, so that a record
// that cannot be stored never leaves a change behind that Undo does not know.
void ReserveRecords(std::vector<UndoRecord>& list, size_t count) {
  if (list.capacity() - list.size() < count) list.reserve(list.size() + list.size() / 2 + count + 16);
}

void ReserveRecord(std::vector<UndoRecord>& list) { ReserveRecords(list, 1); }

// A new record ends any Undo or Redo press that was left half done.
UndoRecord MakeRecord(Document& doc, UndoKind kind, int32_t line, int32_t column, int32_t count) {
  doc.historyStep = -1;
  UndoRecord r;
  r.kind = kind;
  r.line = line;
  r.column = column;
  r.count = count;
  r.action = doc.actionNumber;
  return r;
}

// The raw changes, shared by the primitives and by Undo and Redo. Each change
// runs inside WithMemoryError: an allocation failure becomes the program's
// memory error, and the standard containers leave the line unchanged.
void RawInsertLine(Document& doc, int32_t line) {
  if (line < 0 || static_cast<size_t>(line) > doc.lines.size()) BadPosition("InsertLine", line, 0);
  doc.lines.insert(doc.lines.begin() + line, Line{});
  doc.changed.NoteMoved(line);
}

void RawRemoveLine(Document& doc, int32_t line) {
  LineAt(doc, line, "RemoveLine");
  doc.lines.erase(doc.lines.begin() + line);
  doc.changed.NoteMoved(line);
}

void RawInsertCells(Document& doc, int32_t line, int32_t column, std::span<const Cell> cells) {
  Line& l = LineAt(doc, line, "InsertCells");
  CheckRange(l, line, column, 0, true, "InsertCells");
  l.cells.insert(l.cells.begin() + column, cells.begin(), cells.end());
  doc.changed.Note(line);
}

void RawRemoveCells(Document& doc, int32_t line, int32_t column, int32_t count) {
  Line& l = LineAt(doc, line, "RemoveCells");
  CheckRange(l, line, column, count, false, "RemoveCells");
  l.cells.erase(l.cells.begin() + column, l.cells.begin() + column + count);
  doc.changed.Note(line);
}

void Reverse(Document& doc, const UndoRecord& r) {
  switch (r.kind) {
    case UndoKind::CellInserted:
      RawRemoveCells(doc, r.line, r.column, 1);
      break;
    case UndoKind::CellRemoved:
      RawInsertCells(doc, r.line, r.column, std::span(&r.cell, 1));
      break;
    case UndoKind::CellsInserted:
      RawRemoveCells(doc, r.line, r.column, r.count);
      break;
    case UndoKind::CellsRemoved:
      RawInsertCells(doc, r.line, r.column, r.savedCells);
      break;
    case UndoKind::LineInserted:
      RawRemoveLine(doc, r.line);
      break;
    case UndoKind::LineRemoved:
      RawInsertLine(doc, r.line);
      break;
  }
}

void Repeat(Document& doc, const UndoRecord& r) {
  switch (r.kind) {
    case UndoKind::CellInserted:
      RawInsertCells(doc, r.line, r.column, std::span(&r.cell, 1));
      break;
    case UndoKind::CellRemoved:
      RawRemoveCells(doc, r.line, r.column, 1);
      break;
    case UndoKind::CellsInserted:
      RawInsertCells(doc, r.line, r.column, r.savedCells);
      break;
    case UndoKind::CellsRemoved:
      RawRemoveCells(doc, r.line, r.column, r.count);
      break;
    case UndoKind::LineInserted:
      RawInsertLine(doc, r.line);
      break;
    case UndoKind::LineRemoved:
      RawRemoveLine(doc, r.line);
      break;
  }
}

}  // namespace

void InsertLine(Document& doc, int32_t line) {
  WithMemoryError([&] {
    if (line < 0 || static_cast<size_t>(line) > doc.lines.size()) BadPosition("InsertLine", line, 0);
    ReserveRecord(doc.undoList);
    RawInsertLine(doc, line);
    doc.undoList.push_back(MakeRecord(doc, UndoKind::LineInserted, line, 0, 0));
  });
}

void RemoveLine(Document& doc, int32_t line) {
  Line& l = LineAt(doc, line, "RemoveLine");
  if (!l.cells.empty()) RemoveCells(doc, line, 0, static_cast<int32_t>(l.cells.size()));
  WithMemoryError([&] {
    ReserveRecord(doc.undoList);
    RawRemoveLine(doc, line);
    doc.undoList.push_back(MakeRecord(doc, UndoKind::LineRemoved, line, 0, 0));
  });
}

void InsertCell(Document& doc, int32_t line, int32_t column, const Cell& cell) {
  WithMemoryError([&] {
    CheckRange(LineAt(doc, line, "InsertCell"), line, column, 0, true, "InsertCell");
    ReserveRecord(doc.undoList);
    UndoRecord r = MakeRecord(doc, UndoKind::CellInserted, line, column, 1);
    r.cell = cell;
    // Inserted from the record's copy: the cell given may live in this line.
    RawInsertCells(doc, line, column, std::span(&r.cell, 1));
    doc.undoList.push_back(std::move(r));
  });
}

void RemoveCell(Document& doc, int32_t line, int32_t column) {
  WithMemoryError([&] {
    Line& l = LineAt(doc, line, "RemoveCell");
    CheckRange(l, line, column, 1, false, "RemoveCell");
    ReserveRecord(doc.undoList);
    UndoRecord r = MakeRecord(doc, UndoKind::CellRemoved, line, column, 1);
    r.cell = l.cells[static_cast<size_t>(column)];
    RawRemoveCells(doc, line, column, 1);
    doc.undoList.push_back(std::move(r));
  });
}

void ReplaceCell(Document& doc, int32_t line, int32_t column, const Cell& cell) {
  WithMemoryError([&] {
    Line& l = LineAt(doc, line, "ReplaceCell");
    CheckRange(l, line, column, 1, false, "ReplaceCell");
    ReserveRecords(doc.undoList, 2);  // both records, before the line changes
    UndoRecord removed = MakeRecord(doc, UndoKind::CellRemoved, line, column, 1);
    removed.cell = l.cells[static_cast<size_t>(column)];
    UndoRecord inserted = MakeRecord(doc, UndoKind::CellInserted, line, column, 1);
    inserted.cell = cell;
    l.cells[static_cast<size_t>(column)] = cell;
    doc.changed.Note(line);
    doc.undoList.push_back(std::move(removed));
    doc.undoList.push_back(std::move(inserted));
  });
}

void InsertCells(Document& doc, int32_t line, int32_t column, std::span<const Cell> cells) {
  if (cells.empty()) return;
  WithMemoryError([&] {
    CheckRange(LineAt(doc, line, "InsertCells"), line, column, 0, true, "InsertCells");
    ReserveRecord(doc.undoList);
    UndoRecord r = MakeRecord(doc, UndoKind::CellsInserted, line, column, static_cast<int32_t>(cells.size()));
    r.savedCells.assign(cells.begin(), cells.end());
    RawInsertCells(doc, line, column, r.savedCells);
    doc.undoList.push_back(std::move(r));
  });
}

void RemoveCells(Document& doc, int32_t line, int32_t column, int32_t count) {
  if (count == 0) return;
  WithMemoryError([&] {
    Line& l = LineAt(doc, line, "RemoveCells");
    CheckRange(l, line, column, count, false, "RemoveCells");
    ReserveRecord(doc.undoList);
    UndoRecord r = MakeRecord(doc, UndoKind::CellsRemoved, line, column, count);
    r.savedCells.assign(l.cells.begin() + column, l.cells.begin() + column + count);
    RawRemoveCells(doc, line, column, count);
    doc.undoList.push_back(std::move(r));
  });
}

void ReplaceDerivedCell(Document& doc, int32_t line, int32_t column, const Cell& cell) {
  if (doc.ActionOpen()) {
    ReplaceCell(doc, line, column, cell);
    return;
  }
  Line& l = LineAt(doc, line, "ReplaceDerivedCell");
  CheckRange(l, line, column, 1, false, "ReplaceDerivedCell");
  l.cells[static_cast<size_t>(column)] = cell;
  doc.changed.Note(line);
}

void SetCellBox(Document& doc, int32_t line, int32_t column, int32_t x, int32_t y, int32_t width,
                int32_t height) {
  Line& l = LineAt(doc, line, "SetCellBox");
  CheckRange(l, line, column, 1, false, "SetCellBox");
  Cell& c = l.cells[static_cast<size_t>(column)];
  c.x = x;
  c.y = y;
  c.width = width;
  c.height = height;
}

void BeginAction(EditContext& ctx) {
  Document& doc = ctx.Doc();
  if (doc.ActionOpen()) return;
  doc.actionStartLine = ctx.cursorLine;
  doc.actionStartColumn = ctx.cursorColumn;
}

void EndAction(Document& doc, int32_t cursorLine, int32_t cursorColumn) {
  if (!doc.ActionOpen()) return;
  doc.redoList.clear();
  doc.historyStep = -1;
  for (auto it = doc.undoList.rbegin(); it != doc.undoList.rend() && it->action == doc.actionNumber; ++it) {
    it->beforeLine = doc.actionStartLine;
    it->beforeColumn = doc.actionStartColumn;
    it->afterLine = cursorLine;
    it->afterColumn = cursorColumn;
  }
  ++doc.actionNumber;
  doc.actionStartLine = -1;
  doc.actionStartColumn = -1;
}

// One press of Undo or Redo repeats these steps until they answer none. The
// records are grouped by their own action number: the first step of a press
// takes the action of the record at hand, later steps go on while the records
// carry the same number, and the step that meets another action ends the
// press. So one press always handles one whole action, whatever gaps empty
// actions left in the numbering and however Undo and Redo alternate.
namespace {

// One step of a press: moves the last record of `from` to the end of `to`
// and applies it to the lines with `apply`.
template <typename Apply>
std::optional<UndoRecord> HistoryStep(Document& doc, std::vector<UndoRecord>& from,
                                      std::vector<UndoRecord>& to, Apply apply) {
  if (from.empty()) {
    doc.historyStep = -1;
    return std::nullopt;
  }
  const UndoRecord& last = from.back();
  if (doc.historyStep == -1) {
    doc.historyStep = last.action;
  } else if (last.action != doc.historyStep) {
    doc.historyStep = -1;
    return std::nullopt;
  }
  std::optional<UndoRecord> answer;
  WithMemoryError([&] {
    ReserveRecord(to);
    apply(doc, last);
    answer = last;
    to.push_back(std::move(from.back()));
    from.pop_back();
  });
  return answer;
}

}  // namespace

std::optional<UndoRecord> UndoOne(Document& doc) {
  return HistoryStep(doc, doc.undoList, doc.redoList, Reverse);
}

std::optional<UndoRecord> RedoOne(Document& doc) {
  return HistoryStep(doc, doc.redoList, doc.undoList, Repeat);
}

void ClearHistory(Document& doc) {
  doc.undoList.clear();
  doc.undoList.shrink_to_fit();
  doc.redoList.clear();
  doc.redoList.shrink_to_fit();
  doc.actionNumber = 0;
  doc.actionStartLine = -1;
  doc.actionStartColumn = -1;
  doc.historyStep = -1;
}

}  // namespace vellumite
