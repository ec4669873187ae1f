#pragma once
// The selection of a letter: storing it, widening it to whole structures,
// and Select All.

#include <cstdint>

#include "document/model/document.h"
#include "document/model/edit_context.h"

namespace vellumite {

// Stores the selection from the start cell to the end cell (inclusive) with
// its cell count, widened first as NormaliseSelection does. An end before
// the start clears the selection.
void SetSelection(Document& doc, int32_t startLine, int32_t startColumn, int32_t endLine, int32_t endColumn);
void SetSelection(Document& doc, Position start, Position end);
void ClearSelection(Document& doc);

// Widens the stored selection until it never holds part of a structure: a
// range that starts or ends inside a structure, or on its markers, grows to
// the whole structure; one over several lines takes whole formula zones at
// its ends. Positions outside the letter are clamped. A selection that is
// already whole stays as it is.
void NormaliseSelection(Document& doc);
// The selection as NormaliseSelection would leave it.
Selection WidenedSelection(const Document& doc, const Selection& selection);

// The cell before a position: the cell to its left, or the last cell of the
// line above at column 0.
Position CellBefore(const Document& doc, Position at);
// The cell after one.
Position CellAfter(const Document& doc, Position at);

void SelectAll(EditContext& ctx);

// The insertion point a selection grows from: the end of the selection the
// caret does not stand at, or the caret when nothing is selected.
Position SelectionAnchor(const EditContext& ctx);
// Selects what lies between two insertion points, widened to whole
// structures as every selection is, with the caret at the side of `to`
// (after the selection when `to` lies after the anchor, before it
// otherwise). Equal points leave no selection and the caret at `to`.
void SelectBetween(EditContext& ctx, Position anchor, Position to);

}  // namespace vellumite
