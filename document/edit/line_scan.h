#pragma once
// Reading the flat structure runs of one line: codes by index, the group a
// position lies in, and the parts of a structure. Shared by movement,
// selection and the editing commands; never reads outside the line.

#include <cstdint>
#include <string_view>
#include <vector>

#include "document/model/document.h"
#include "document/model/queries.h"

namespace vellumite {

// The code at (line, index), or 0 outside the line (or the letter).
CellCode CodeAt(const Document& doc, int32_t line, int32_t index);
int32_t CellCount(const Document& doc, int32_t line);  // 0 for a line that does not exist

// Slot openers: IsSlotOpener (document/model/queries.h).
// Structure openers: the openers of a whole structure (formula zone included).
bool IsStructureOpener(CellCode code);
// How many structures (formula zones not counted) enclose a cell inserted
// before `index`, and the deepest nesting of structures within `codes`. An
// edit keeps the two together within the depth a stored letter may hold.
int32_t StructureDepthAt(const Document& doc, int32_t line, int32_t index);
int32_t StructureDepthOf(std::u16string_view codes);

// Groups whose direct content the user edits: the top level of a line (-1), a
// formula zone and every slot.
bool IsContentGroup(CellCode openerCode);

// The opener of the innermost group that a cell inserted before `index` would
// belong to; -1 for the top level of the line.
int32_t InsertionGroup(const Document& doc, int32_t line, int32_t index);
// The innermost group that the cell at `index` itself lies in (for a marker:
// the group around its structure); -1 for the top level.
int32_t ParentOf(const Document& doc, int32_t line, int32_t index);
// True when a cell inserted before `index` lands in content (not between the
// markers of a structure).
bool IsContentPosition(const Document& doc, int32_t line, int32_t index);

// MatchingCloser and MatchingOpener (document/model/queries.h) within the
// line: the closer that matches the opener at `index`; -1
// when the cell is no opener or the closer is missing.
int32_t CloserIndex(const Document& doc, int32_t line, int32_t index);
// The opener that matches the closer at `index`; -1 when missing.
int32_t OpenerIndex(const Document& doc, int32_t line, int32_t index);

// The empty slot's Placeholder that what is typed or inserted at `index`
// takes the place of: the cell at `index` when it is a Placeholder, or the
// one just before it when `index` is the closer of a slot holding only that
// Placeholder; -1 when there is none.
int32_t SlotPlaceholderAt(const Document& doc, int32_t line, int32_t index);

// One part of a structure: its opener and closer.
struct Part {
  int32_t open = -1;
  int32_t close = -1;
  bool Contains(int32_t index) const { return index > open && index <= close; }
};

// The groups standing directly inside the structure that opens at `open`
// (slots of a fraction, elements of a bracket structure, columns of a
// matrix...).
std::vector<Part> PartsOf(const Document& doc, int32_t line, int32_t open);

// A matrix: its columns, each with its entries.
struct MatrixShape {
  int32_t open = -1;
  int32_t close = -1;
  std::vector<Part> columns;
  std::vector<std::vector<Part>> entries;  // per column
  int32_t Rows() const { return entries.empty() ? 0 : static_cast<int32_t>(entries[0].size()); }
  int32_t Columns() const { return static_cast<int32_t>(columns.size()); }
};
MatrixShape MatrixAt(const Document& doc, int32_t line, int32_t open);

// The entry around `index` in the shape: column and row, or false.
bool EntryOf(const MatrixShape& shape, int32_t index, int32_t& column, int32_t& row);

}  // namespace vellumite
