#pragma once
// A letter painted as the preview pane shows it: on white, no highlights,
// at a given width and the height of all its rows.

#include <cstdint>
#include <string_view>

#include "document/model/edit_context.h"
#include "render/canvas/pixel_buffer.h"

namespace vellumite {

struct LetterImageOptions {
  int32_t width = 600;
  bool showEmptySlots = false;
  // The canvas's zoom factor (1 to 4): the picture is zoom times as wide and
  // high, drawn sharp at that size.
  int32_t zoom = 1;
};

// Loads the codes (repairing them as the loader does), lays the letter out
// and wraps it for the width.
EditContext LetterContext(std::u16string_view codes, int32_t width);

// The painted letter, through the current font source.
PixelBuffer PaintLetterImage(EditContext& context, const LetterImageOptions& options);

}  // namespace vellumite
