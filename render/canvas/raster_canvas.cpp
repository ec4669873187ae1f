#include "render/canvas/raster_canvas.h"

#include <algorithm>

#include "render/canvas/raster_ellipse.h"
#include "render/canvas/raster_line.h"

namespace vellumite {

RasterCanvas::RasterCanvas(FontSource& fonts, int32_t viewWidth, int32_t viewHeight) : fonts_(fonts) {
  Resize(viewWidth, viewHeight);
}

void RasterCanvas::Resize(int32_t viewWidth, int32_t viewHeight) {
  viewWidth_ = std::max(viewWidth, 0);
  viewHeight_ = std::max(viewHeight, 0);
  window_.Reset(viewWidth_ + 2, viewHeight_ + 2, kWhite);
  EndTarget();
}

void RasterCanvas::BeginTarget(PixelBuffer& target) {
  surface_ = &target;
  surfaceDx_ = 0;
  surfaceDy_ = 0;
  clipWidth_ = target.Width();
  clipHeight_ = target.Height();
}

void RasterCanvas::BeginComposition() {
  window_.FillRect(1, 1, viewWidth_, viewHeight_, kWhite);
  surface_ = &window_;
  surfaceDx_ = 2;
  surfaceDy_ = 2;
  clipWidth_ = std::max(viewWidth_ - 1, 0);
  clipHeight_ = std::max(viewHeight_ - 1, 0);
}

void RasterCanvas::EndTarget() {
  surface_ = &window_;
  surfaceDx_ = 1;
  surfaceDy_ = 1;
  clipWidth_ = viewWidth_;
  clipHeight_ = viewHeight_;
}

void RasterCanvas::Plot(int32_t x, int32_t y, Colour c) {
  if (x >= 0 && y >= 0 && x < clipWidth_ && y < clipHeight_) surface_->Set(x + surfaceDx_, y + surfaceDy_, c);
}

void RasterCanvas::Fill(int32_t x, int32_t y, int32_t width, int32_t height, Colour c) {
  const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + width, clipWidth_);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + height, clipHeight_);
  if (right <= left || bottom <= top) return;
  surface_->FillRect(static_cast<int32_t>(left + surfaceDx_), static_cast<int32_t>(top + surfaceDy_),
                     static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top), c);
}

void RasterCanvas::ShowPanel(int32_t id) {
  if (onShowPanel) onShowPanel(id);
}

void RasterCanvas::TintRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t kind) {
  int64_t left = x, top = y, w = width, h = height;
  if (top + h < 0 || top > viewHeight_) return;
  if (left < 0) {
    w = std::min<int64_t>(left + w, int64_t{viewWidth_} + 1);
    left = 0;
  }
  if (top < 0) {
    h = std::min<int64_t>(top + h, viewHeight_);
    top = 0;
  }
  // Past the right or bottom edge the rectangle reaches over the window's
  // edge by at most two pixels, so its untinted ring lies outside the client.
  if (left + w > viewWidth_) w = std::min<int64_t>(w, int64_t{viewWidth_} - left + 2);
  if (top + h > viewHeight_) h = std::min<int64_t>(h, int64_t{viewHeight_} - top + 2);
  // A rectangle wholly beside the view clips to nothing.
  if (w <= 0 || h <= 0) return;
  const Colour colour = TintColour(kind);
  if (colour == 0) return;
  const int64_t right = std::min<int64_t>(left + w - 1, window_.Width());
  const int64_t bottom = std::min<int64_t>(top + h - 1, window_.Height());
  for (int64_t row = top + 1; row < bottom; ++row)
    for (int64_t col = left + 1; col < right; ++col)
      window_.Xor(static_cast<int32_t>(col), static_cast<int32_t>(row), colour);
}

void RasterCanvas::PlaceCaret(const Box& box) {
  if (!focused_) return;
  caret_ = box;
  caretShown_ = true;
}

void RasterCanvas::SetPixel(int32_t x, int32_t y, Colour colour) { Plot(x, y, colour); }

void RasterCanvas::MoveTo(int32_t x, int32_t y) { penPosition_ = {x, y}; }

void RasterCanvas::LineTo(int32_t x, int32_t y) {
  RasterLine(penPosition_.x, penPosition_.y, x, y, clipWidth_, clipHeight_,
             [this](int32_t px, int32_t py) { Plot(px, py, pen_); });
  penPosition_ = {x, y};
}

void RasterCanvas::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  MoveTo(x1, y1);
  LineTo(x2, y2);
}

void RasterCanvas::FrameRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const Point corners[5] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
  Polyline(corners, 5);
}

void RasterCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  RasterEllipse(left, top, right, bottom, clipWidth_, clipHeight_,
                [this](int32_t x, int32_t y, bool outline) { Plot(x, y, outline ? pen_ : brush_); });
}

void RasterCanvas::Polyline(const Point* points, int32_t count) {
  if (points == nullptr || count < 2) return;
  // Unlike LineTo, a polyline leaves the pen where it was.
  const Point saved = penPosition_;
  penPosition_ = points[0];
  for (int32_t i = 1; i < count; ++i) LineTo(points[i].x, points[i].y);
  penPosition_ = saved;
}

void RasterCanvas::TextChar(int32_t x, int32_t y, int32_t size, char16_t character) {
  DrawText(x, y, size, FontWeight::Normal, character);
}

void RasterCanvas::BoldTextChar(int32_t x, int32_t y, int32_t size, char16_t character) {
  DrawText(x, y, size, FontWeight::Bold, character);
}

const RasterCanvas::CachedText& RasterCanvas::CachedGlyph(int32_t size, FontWeight weight,
                                                          char16_t character) {
  const GlyphKey key{size, weight, character};
  auto found = glyphs_.find(key);
  if (found != glyphs_.end()) return found->second;
  CachedText text;
  text.advance = fonts_.Advance(size, weight, character);
  const GlyphBitmap g = fonts_.Glyph(size, weight, character);
  if (g.width > 0 && g.height > 0 && g.ink.size() >= static_cast<size_t>(g.width) * g.height) {
    for (int32_t row = 0; row < g.height; ++row) {
      const uint8_t* ink = &g.ink[static_cast<size_t>(row) * g.width];
      for (int32_t col = 0; col < g.width;) {
        if (ink[col] == 0) {
          ++col;
          continue;
        }
        int32_t end = col;
        while (end < g.width && ink[end] != 0) ++end;
        text.runs.push_back({g.top + row, g.left + col, end - col});
        text.inkTop = std::min(text.inkTop, g.top + row);
        text.inkBottom = std::max(text.inkBottom, g.top + row + 1);
        text.inkLeft = std::min(text.inkLeft, g.left + col);
        text.inkRight = std::max(text.inkRight, g.left + end);
        col = end;
      }
    }
  }
  return glyphs_.emplace(key, std::move(text)).first->second;
}

void RasterCanvas::DrawText(int32_t x, int32_t y, int32_t size, FontWeight weight, char16_t character) {
  if (size <= 0) return;  // an unmeasured cell has no font height
  if (size != fontSize_ || weight != fontWeight_) {
    fontSize_ = size;
    fontWeight_ = weight;
    ++fontChanges_;
  }
  const CachedText& text = CachedGlyph(size, weight, character);
  // Opaque background: the whole character cell first, then the ink.
  const int64_t left = int64_t{x} + std::min(0, text.inkLeft);
  const int64_t top = int64_t{y} + std::min(0, text.inkTop);
  const int64_t right = int64_t{x} + std::max(text.advance, text.inkRight);
  const int64_t bottom = int64_t{y} + std::max(size, text.inkBottom);
  if (left < 0 || top < 0 || right > clipWidth_ || bottom > clipHeight_) {
    Fill(x, y, text.advance, size, textBackground_);
    for (const InkRun& run : text.runs) Fill(x + run.column, y + run.row, run.length, 1, text_);
    return;
  }
  // Wholly inside, the common case: straight into the rows.
  const int32_t column = x + surfaceDx_;
  for (int32_t row = 0; row < size; ++row) {
    Colour* pixels = surface_->Row(y + surfaceDy_ + row) + column;
    std::fill(pixels, pixels + text.advance, textBackground_);
  }
  for (const InkRun& run : text.runs) {
    Colour* pixels = surface_->Row(y + surfaceDy_ + run.row) + column + run.column;
    std::fill(pixels, pixels + run.length, text_);
  }
}

}  // namespace vellumite
