#pragma once
// A letter painted as the preview pane shows it: on white, no highlights,
// at a given width and the height of all its rows.

#include <cstdint>
#include <functional>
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

// The same picture in horizontal bands, top to bottom, each `bandRows`
// layout rows high (the last may be lower) and zoom times as high in pixels:
// laid one below the other they are exactly the whole picture, so a long
// letter never has to be in memory as one picture.
void PaintLetterBands(EditContext& context, const LetterImageOptions& options, int32_t bandRows,
                      const std::function<void(const PixelBuffer& band)>& take);

// The picture as a PNG file, every pixel enlarged to scale x scale, painted
// in bands of a few megabytes and encoded as they come; the encoded bytes go
// to `sink` in order (see PngWriter).
void WriteLetterPng(EditContext& context, const LetterImageOptions& options, int32_t scale,
                    const std::function<void(std::string_view bytes)>& sink);

}  // namespace vellumite
