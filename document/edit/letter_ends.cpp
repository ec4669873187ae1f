/*
 * Puts the caret at either end of the letter or stretches the selection there. The moves clear the
 * selection first; the extending pair pass its anchor and the new end to SelectBetween.
 */
#include "document/edit/letter_ends.h"

#include "document/edit/extend_support.h"
#include "document/edit/line_scan.h"
#include "document/edit/selection.h"

namespace vellumite {
namespace {

Position LetterEnd(const Document& doc) {
  const int32_t lastLine = static_cast<int32_t>(doc.LineCount()) - 1;
  // Index of the final cell: with 5 cells the caret gets column 4.
  return Position{lastLine, CellCount(doc, lastLine) - 1};
}

}  // namespace

void MoveLetterStart(EditContext& ctx) {
  ClearSelection(ctx.Doc());
  SetCursor(ctx, Position{0, 0});
}

void MoveLetterEnd(EditContext& ctx) {
  ClearSelection(ctx.Doc());
  SetCursor(ctx, LetterEnd(ctx.Doc()));
}

void ExtendLetterStart(EditContext& ctx) { SelectBetween(ctx, SelectionAnchor(ctx), Position{0, 0}); }

void ExtendLetterEnd(EditContext& ctx) { SelectBetween(ctx, SelectionAnchor(ctx), LetterEnd(ctx.Doc())); }

}  // namespace vellumite
