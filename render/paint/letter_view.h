#pragma once
// What the letter area keeps for painting a letter: the edit context it
// shows, its scroll position, the show-empty-slots flag, the highlights that
// are drawn at the moment, and the callbacks through which the painter
// reaches the window (the window wires them; tests leave them empty).
// Painting only paints: the letter is saved by the editing that changed it
// (store/letter_keeper.h).

#include <array>
#include <cstdint>
#include <functional>

#include "document/model/edit_context.h"
#include "render/layout.h"

namespace vellumite {

// The boxes around one insertion point, in row-relative coordinates (line x
// minus the row's x start, line y plus the row's y offset).
struct InsertionBoxes {
  Box before;  // the cell before the caret (empty when it has no highlight)
  Box after;   // the cell after it
  Box caret;
  bool operator==(const InsertionBoxes&) const = default;
};

// Highlights in window coordinates, and whether each is drawn now.
struct Highlights {
  std::array<Box, 3> selection{};  // first row part, middle rows, last row part
  int32_t selectionCount = 0;
  bool selectionDrawn = false;
  Box before;  // caret neighbours: kinds 2 and 3
  Box after;
  bool neighboursDrawn = false;
  Box caret;
  Box hoverPoint;  // the insertion point under the pointer: kind 2
  bool hoverDrawn = false;
};

struct LetterView {
  EditContext* context = nullptr;
  int32_t hScroll = 0;
  int32_t vScroll = 0;
  int32_t viewWidth = 0;  // the letter area's client size
  int32_t viewHeight = 0;
  bool showEmptySlots = true;  // Placeholder cells drawn as boxes
  // The zoom factor k (1 to 4) PaintLetter draws at: the window sets its
  // screen's device pixel ratio here, and the canvas's surface becomes k
  // times the view in each direction, every stroke k pixels wide and the
  // text drawn from the font at k times its size. Scroll positions, the view
  // size, the mouse and the caret stay in layout pixels.
  int32_t zoom = 1;
  Highlights highlights;

  // The insertion point under a point of the stacked letter (x and y
  // including the scroll position); the editing engine's hit test.
  std::function<Position(int32_t x, int32_t y)> hitTest;
  // After a paint: the window recomputes the hover at the pointer's real
  // position (UpdateHover) and updates its scroll bars.
  std::function<void()> afterPaint;
};

}  // namespace vellumite
