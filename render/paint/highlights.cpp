/*
 * Draws and removes the tinted boxes that lie over the painted letter. A box is removed by tinting
 * it again with the same kind, so the boxes and flags in the view's Highlights must always
 * describe what is on the canvas. UpdateHighlights clears everything, the hover included, then
 * tints either the selection or the caret's neighbours. It does not bring the hover back; that
 * takes a call of UpdateHover.
 */
#include "render/paint/paint.h"
#include "render/paint/rows.h"

namespace vellumite {
namespace {

Box Moved(const Box& box, int32_t dx, int32_t dy) { return {box.x + dx, box.y + dy, box.width, box.height}; }

void Tint(Canvas& canvas, const Box& box, int32_t kind) {
  if (box.Empty()) return;
  canvas.TintRect(box.x, box.y, box.width, box.height, kind);
}

// The hover is a grey bar where a click would put the caret: unlike the
// caret (a black bar between its tinted neighbours), so that the caret stays
// the one mark that looks like one.
constexpr int32_t kHoverTint = 2;

void RemoveHover(Canvas& canvas, Highlights& h) {
  if (!h.hoverDrawn) return;
  Tint(canvas, h.hoverPoint, kHoverTint);
  h.hoverDrawn = false;
}

}  // namespace

void RemoveHighlights(Canvas& canvas, LetterView& view) {
  Highlights& h = view.highlights;
  // UpdateHighlights draws the selection or the neighbours but not both, so one branch is enough.
  if (h.selectionDrawn) {
    for (int32_t i = 0; i < h.selectionCount; ++i) Tint(canvas, h.selection[i], 4);
    h.selectionDrawn = false;
  } else if (h.neighboursDrawn) {
    Tint(canvas, h.before, 2);
    Tint(canvas, h.after, 3);
    h.neighboursDrawn = false;
  }
  RemoveHover(canvas, h);
}

void UpdateHighlights(Canvas& canvas, LetterView& view) {
  Highlights& h = view.highlights;
  RemoveHighlights(canvas, view);
  if (view.context == nullptr || !view.context->document) return;
  const EditContext& context = *view.context;

  const InsertionBoxes boxes = ComputeInsertionBoxes(context, {context.cursorLine, context.cursorColumn});
  int32_t count = 0;
  const std::array<Box, 3> selection = ComputeSelectionBoxes(context, count);
  const int32_t hs = view.hScroll, vs = view.vScroll;

  if (count > 0) {
    h.selectionCount = count;
    for (int32_t i = 0; i < count; ++i) {
      // The letter lies at client (1, 1), and the selection starts one pixel further right. With
      // hs 4, a box at x 10 and width 20 becomes x 8 and width 21.
      h.selection[i] = Moved(selection[i], 2 - hs, 1 - vs);
      h.selection[i].width += 1;
      Tint(canvas, h.selection[i], 4);
    }
    h.selectionDrawn = true;
  } else {
    h.selectionCount = 0;
    // An empty neighbour is kept as an empty box, which Tint skips both here and when the
    // highlights are removed.
    h.before = boxes.before.Empty() ? Box{} : Moved(boxes.before, 3 - hs, 1 - vs);
    h.after = boxes.after.Empty() ? Box{} : Moved(boxes.after, 2 - hs, 1 - vs);
    Tint(canvas, h.before, 2);
    Tint(canvas, h.after, 3);
    h.neighboursDrawn = true;
  }
  h.caret = Moved(boxes.caret, 1 - hs, 1 - vs);
  if (h.caret.height != 0) canvas.PlaceCaret(h.caret);
}

void RemoveHover(Canvas& canvas, LetterView& view) { RemoveHover(canvas, view.highlights); }

void UpdateHover(Canvas& canvas, LetterView& view, int32_t mouseX, int32_t mouseY) {
  if (view.context == nullptr || !view.context->document || !view.hitTest) return;
  Highlights& h = view.highlights;
  const int32_t hs = view.hScroll, vs = view.vScroll;
  const EditContext& context = *view.context;
  const Position position = view.hitTest(mouseX + hs, mouseY + vs);
  // Where the caret stands the hover would only hide it.
  Box point;
  if (position != Position{context.cursorLine, context.cursorColumn}) {
    point = Moved(ComputeInsertionBoxes(context, position).caret, 1 - hs, 1 - vs);
    point.width += 2;
    point.height += 2;
  }
  // Nothing to do when the canvas already shows the wanted state: no hover and none wanted, or the
  // same box as before.
  if (h.hoverDrawn == !point.Empty() && (!h.hoverDrawn || point == h.hoverPoint)) return;
  // The old box must be untinted before hoverPoint is overwritten, or its tint would stay on the
  // canvas.
  RemoveHover(canvas, h);
  h.hoverPoint = point;
  if (point.Empty()) return;
  Tint(canvas, point, kHoverTint);
  h.hoverDrawn = true;
}

}  // namespace vellumite
