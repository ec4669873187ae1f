#pragma once
// Read-only queries the editing commands use to find their way in a line.
// Positions are (line, index); -1 means not found. None of them can fail, and
// none reads outside the line, whatever the line holds.

#include <cstdint>

#include "document/model/document.h"
#include "document/model/edit_context.h"

namespace vellumite {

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
