#pragma once
// Read-only queries the editing commands use to find their way in a line.
// Positions are (line, index); -1 means not found. None of them can fail, and
// none reads outside the line, whatever the line holds.

#include <cstdint>
#include <span>

#include "document/model/document.h"
#include "document/model/edit_context.h"

namespace vellumite {

// The closer that matches the opener at `open`, searched before `end` (at
// most the end of the cells) with nested groups of the opener's own kind
// skipped; -1 when there is none. The one scan for the end of a group, for
// layout and editing alike.
int32_t MatchingCloser(std::span<const Cell> cells, int32_t open, int32_t end);
// The opener that matches the closer at `close`, searched backward in the
// same way; -1 when there is none.
int32_t MatchingOpener(std::span<const Cell> cells, int32_t close);

// The first `key` at depth 0 from `from` on (`from` itself included), with the
// groups of the opener and closer pair counted; -1 when there is none.
int32_t FindMatch(const Document& doc, int32_t line, int32_t from, CellCode key, CellCode opener,
                  CellCode closer, bool backward);
int32_t FindCode(const Document& doc, int32_t line, int32_t from, CellCode key, bool backward);
bool IsInFormula(const Document& doc, int32_t line, int32_t index);
bool IsFrameDelimiter(const Document& doc, int32_t line, int32_t index);
int32_t EnclosingStructure(const Document& doc, int32_t line, int32_t index);
int32_t EnclosingSlot(const Document& doc, int32_t line, int32_t index);
bool IsCursorStop(CellCode code);
// Slot openers: the groups that hold content (a slot of a structure).
bool IsSlotOpener(CellCode code);
bool HasStructureBefore(const Document& doc, int32_t line, int32_t index);
bool InMatrixEntry(const EditContext& ctx);
bool InBracketElement(const EditContext& ctx);

}  // namespace vellumite
