#pragma once
// The seven recorded primitives through which every change of a document
// goes, and the action bracket that groups their records for Undo and Redo.

#include <cstdint>
#include <optional>
#include <span>

#include "document/model/document.h"
#include "document/model/edit_context.h"

namespace vellumite {

void InsertLine(Document& doc, int32_t line);
void RemoveLine(Document& doc, int32_t line);
void InsertCell(Document& doc, int32_t line, int32_t column, const Cell& cell);
void RemoveCell(Document& doc, int32_t line, int32_t column);
void ReplaceCell(Document& doc, int32_t line, int32_t column, const Cell& cell);
void InsertCells(Document& doc, int32_t line, int32_t column, std::span<const Cell> cells);
void RemoveCells(Document& doc, int32_t line, int32_t column, int32_t count);

// Layout's replacement of a derived cell (radical sign, stretched delimiter):
// recorded only while an action is open, so loading and the re-layout inside
// Undo and Redo leave the history alone.
void ReplaceDerivedCell(Document& doc, int32_t line, int32_t column, const Cell& cell);

// Stores a box without recording anything.
void SetCellBox(Document& doc, int32_t line, int32_t column, int32_t x, int32_t y, int32_t width,
                int32_t height);

void BeginAction(EditContext& ctx);
void EndAction(Document& doc, int32_t cursorLine, int32_t cursorColumn);

// Reverse or repeat one record of the last undone or redone action; nothing
// when the action is complete or the list is empty. The answer is a copy of
// the record handled.
std::optional<UndoRecord> UndoOne(Document& doc);
std::optional<UndoRecord> RedoOne(Document& doc);

// Empties both lists and closes any open action (loading, a new letter).
void ClearHistory(Document& doc);

}  // namespace vellumite
