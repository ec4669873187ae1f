/*
 * Draws and removes the tints for the selection, the cells beside the caret and the mouse hover.
 * Removal applies the same tint to the same box again, so Highlights stores what was drawn, in
 * view coordinates, with flags telling which groups are on the canvas. Each update therefore
 * removes the old tints before it stores new boxes.
 */
#include "render/paint/paint.h"
#include "render/paint/rows.h"

namespace vellumite {
namespace {

Box Moved(const Box& box, int32_t dx, int32_t dy) { return {box.x + dx, box.y + dy, box.width, box.height}; }

void Tint(Canvas& canvas, const Box& box, int32_t kind) {
  // Drawing and removing both pass through this test, so an empty box is skipped both times.
  if (box.Empty()) return;
  canvas.TintRect(box.x, box.y, box.width, box.height, kind);
}

void RemoveHover(Canvas& canvas, Highlights& h) {
  if (!h.hoverDrawn) return;
  Tint(canvas, h.hoverBefore, 2);
  Tint(canvas, h.hoverAfter, 3);
  Tint(canvas, h.hoverPoint, 5);
  h.hoverDrawn = false;
}

}  // namespace

// Works from the stored boxes instead of computing them again, because the cursor, selection or
// scroll may have changed since they were drawn. Selection and neighbours exclude each other, as
// UpdateHighlights sets only one of the two flags after clearing both.
void RemoveHighlights(Canvas& canvas, LetterView& view) {
  Highlights& h = view.highlights;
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
  // Comes before the check for a document, so old tints go away even when there is nothing new to
  // draw. It removes the hover too, which returns with the next UpdateHover.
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
      h.selection[i] = Moved(selection[i], 2 - hs, 1 - vs);
      h.selection[i].width += 1;
      Tint(canvas, h.selection[i], 4);
    }
    h.selectionDrawn = true;
  } else {
    h.selectionCount = 0;
    // An empty box stays at Box{} instead of being moved. For a cell at x 10 and no scroll, the
    // box from ComputeInsertionBoxes starts at 8 and ends up at 11.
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
  // Adds the scroll that is subtracted from the boxes below, since the hit test works on
  // unscrolled positions.
  const Position position = view.hitTest(mouseX + hs, mouseY + vs);
  const InsertionBoxes boxes = ComputeInsertionBoxes(*view.context, position);
  const Box before = boxes.before.Empty() ? Box{} : Moved(boxes.before, 3 - hs, 1 - vs);
  const Box after = boxes.after.Empty() ? Box{} : Moved(boxes.after, 2 - hs, 1 - vs);
  Box point = Moved(boxes.caret, 1 - hs, 1 - vs);
  // Makes the hover mark larger than the caret: 1 by 16 becomes 3 by 18.
  point.width += 2;
  point.height += 2;
  // Mouse moves that lead to the same boxes change nothing on the canvas. Keeping empty boxes
  // unmoved matters here, as scrolling alone would otherwise make them differ.
  if (h.hoverDrawn && before == h.hoverBefore && after == h.hoverAfter && point == h.hoverPoint) return;
  // Has to run before the fields are overwritten, because it reads the old boxes from them.
  RemoveHover(canvas, h);
  h.hoverBefore = before;
  h.hoverAfter = after;
  h.hoverPoint = point;
  Tint(canvas, before, 2);
  Tint(canvas, after, 3);
  Tint(canvas, point, 5);
  h.hoverDrawn = true;
}

}  // namespace vellumite
