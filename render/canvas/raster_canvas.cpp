#include "render/canvas/raster_canvas.h"

#include <algorithm>

#include "render/canvas/raster_ellipse.h"
#include "render/canvas/raster_line.h"

namespace vellumite {

namespace {

// `to` over `from` with coverage 0..255, each channel rounded; red and blue
// in one multiplication (no field passes 16 bits).
inline Colour Mixed(Colour from, Colour to, uint32_t coverage) {
  const uint32_t rest = 255 - coverage;
  const uint32_t rb = (from & 0xFF00FFu) * rest + (to & 0xFF00FFu) * coverage;
  const uint32_t g = ((from >> 8) & 0xFFu) * rest + ((to >> 8) & 0xFFu) * coverage;
  const uint32_t rbRounded = ((rb + 0x800080u + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  const uint32_t gRounded = ((g + 0x80u + (g >> 8)) >> 8) & 0xFFu;
  return rbRounded | (gRounded << 8);
}

// Layout coordinates far outside any surface are pulled in before they are
// multiplied by the zoom, so the products stay in 32 bits.
constexpr int32_t kZoomCoordinateLimit = INT32_MAX / (2 * RasterCanvas::kMaxZoom) - 2;

int32_t Pulled(int32_t v) { return std::clamp(v, -kZoomCoordinateLimit, kZoomCoordinateLimit); }

}  // namespace

RasterCanvas::RasterCanvas(FontSource& fonts, int32_t viewWidth, int32_t viewHeight, int32_t zoom)
    : fonts_(fonts), zoom_(std::clamp(zoom, 1, kMaxZoom)) {
  Resize(viewWidth, viewHeight);
}

void RasterCanvas::SetZoom(int32_t zoom) {
  zoom = std::clamp(zoom, 1, kMaxZoom);
  if (zoom == zoom_) return;
  zoom_ = zoom;
  Resize(viewWidth_, viewHeight_);
}

void RasterCanvas::Resize(int32_t viewWidth, int32_t viewHeight) {
  viewWidth_ = std::max(viewWidth, 0);
  viewHeight_ = std::max(viewHeight, 0);
  window_.Reset((viewWidth_ + 2) * zoom_, (viewHeight_ + 2) * zoom_, kWhite);
  EndTarget();
}

void RasterCanvas::BeginTarget(PixelBuffer& target) {
  surface_ = &target;
  surfaceDx_ = 0;
  surfaceDy_ = 0;
  clipWidth_ = target.Width();
  clipHeight_ = target.Height();
}

void RasterCanvas::TargetCompositionRows(int32_t top, int32_t height) {
  surface_ = &window_;
  surfaceDx_ = 2 * zoom_;
  surfaceDy_ = (2 + top) * zoom_;
  clipWidth_ = std::max(viewWidth_ - 1, 0) * zoom_;
  clipHeight_ = height * zoom_;
}

void RasterCanvas::BeginComposition() {
  window_.FillRect(zoom_, zoom_, viewWidth_ * zoom_, viewHeight_ * zoom_, kWhite);
  TargetCompositionRows(0, std::max(viewHeight_ - 1, 0));
}

void RasterCanvas::BeginBand(int32_t top, int32_t height) {
  const int32_t rows = std::max(viewHeight_ - 1, 0);
  top = std::clamp(top, 0, rows);
  height = std::clamp(height, 0, rows - top);
  TargetCompositionRows(top, height);
  window_.FillRect(surfaceDx_, surfaceDy_, clipWidth_, clipHeight_, kWhite);
}

void RasterCanvas::EndTarget() {
  surface_ = &window_;
  surfaceDx_ = zoom_;
  surfaceDy_ = zoom_;
  clipWidth_ = viewWidth_ * zoom_;
  clipHeight_ = viewHeight_ * zoom_;
}

void RasterCanvas::Plot(int32_t x, int32_t y, Colour c) {
  if (zoom_ != 1) {
    Fill(int64_t{x} * zoom_, int64_t{y} * zoom_, zoom_, zoom_, c);
    return;
  }
  if (x >= 0 && y >= 0 && x < clipWidth_ && y < clipHeight_) surface_->Set(x + surfaceDx_, y + surfaceDy_, c);
}

void RasterCanvas::Fill(int64_t x, int64_t y, int64_t width, int64_t height, Colour c) {
  const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(x + width, clipWidth_);
  const int64_t bottom = std::min<int64_t>(y + height, clipHeight_);
  if (right <= left || bottom <= top) return;
  surface_->FillRect(static_cast<int32_t>(left + surfaceDx_), static_cast<int32_t>(top + surfaceDy_),
                     static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top), c);
}

void RasterCanvas::Blend(int64_t x, int64_t y, Colour c, uint32_t coverage) {
  if (x < 0 || y < 0 || x >= clipWidth_ || y >= clipHeight_) return;
  Colour& pixel = surface_->Row(static_cast<int32_t>(y + surfaceDy_))[x + surfaceDx_];
  pixel = Mixed(pixel, c, coverage);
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
  // At a zoom the untinted ring is as wide as the zoom, like every stroke.
  const int64_t k = zoom_;
  const int64_t right = std::min<int64_t>((left + w - 1) * k, window_.Width());
  const int64_t bottom = std::min<int64_t>((top + h - 1) * k, window_.Height());
  for (int64_t row = (top + 1) * k; row < bottom; ++row)
    for (int64_t col = (left + 1) * k; col < right; ++col)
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
  if (zoom_ != 1) {
    ZoomedLine(penPosition_.x, penPosition_.y, x, y);
    penPosition_ = {x, y};
    return;
  }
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

void RasterCanvas::ZoomedLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The line between the zoomed points, drawn with a square pen of the
  // zoom's side whose corner follows the line: a horizontal or vertical line
  // covers exactly the zoomed pixels of the unzoomed line, and a slanted one
  // keeps its weight with finer steps. The pen's square covers the last
  // zoom - 1 steps, which are left out, as the end point is.
  const int32_t k = zoom_;
  // Shifted by one pen so that a square starting left of or above the
  // target still reaches into it.
  const int32_t ax = Pulled(x1) * k + k, ay = Pulled(y1) * k + k;
  const int32_t bx = Pulled(x2) * k + k, by = Pulled(y2) * k + k;
  RasterLine(
      ax, ay, bx, by, clipWidth_ + k, clipHeight_ + k,
      [this, k](int32_t px, int32_t py) { Fill(int64_t{px} - k, int64_t{py} - k, k, k, pen_); }, k - 1);
}

void RasterCanvas::ZoomedEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const int64_t k = zoom_;
  const int64_t x0 = int64_t{Pulled(left)} * k, y0 = int64_t{Pulled(top)} * k;
  const int64_t w = (int64_t{Pulled(right)} - Pulled(left)) * k,
                h = (int64_t{Pulled(bottom)} - Pulled(top)) * k;
  if (w <= 0 || h <= 0) return;
  // Pixel (i, j) of the box lies inside the ellipse inset by d on every side
  // when its centre does.
  auto inside = [&](int64_t i, int64_t j, int64_t d) {
    const int64_t iw = w - 2 * d, ih = h - 2 * d;
    if (iw <= 0 || ih <= 0) return false;
    const double ex = static_cast<double>(2 * (i - d) + 1 - iw) / static_cast<double>(iw);
    const double ey = static_cast<double>(2 * (j - d) + 1 - ih) / static_cast<double>(ih);
    return ex * ex + ey * ey <= 1.0;
  };
  const int64_t j0 = std::max<int64_t>(0, -y0), j1 = std::min<int64_t>(h, clipHeight_ - y0);
  const int64_t i0 = std::max<int64_t>(0, -x0), i1 = std::min<int64_t>(w, clipWidth_ - x0);
  for (int64_t j = j0; j < j1; ++j)
    for (int64_t i = i0; i < i1; ++i)
      if (inside(i, j, 0)) Fill(x0 + i, y0 + j, 1, 1, inside(i, j, k) ? brush_ : pen_);
}

void RasterCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (zoom_ != 1) {
    ZoomedEllipse(left, top, right, bottom);
    return;
  }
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

const RasterCanvas::CachedText& RasterCanvas::CachedGlyph(int32_t size, FontWeight weight, char16_t character,
                                                          bool smooth) {
  const GlyphKey key{size, weight, character, smooth};
  auto found = glyphs_.find(key);
  if (found != glyphs_.end()) return found->second;
  CachedText text;
  text.advance = fonts_.Advance(size, weight, character);
  const GlyphBitmap g =
      smooth ? fonts_.SmoothGlyph(size, weight, character) : fonts_.Glyph(size, weight, character);
  // A one-bit glyph is all full ink; a smooth one has runs of full ink and
  // edge pixels of partial coverage.
  const uint8_t full = smooth ? 255 : 1;
  if (g.width > 0 && g.height > 0 && g.ink.size() >= static_cast<size_t>(g.width) * g.height) {
    for (int32_t row = 0; row < g.height; ++row) {
      const uint8_t* ink = &g.ink[static_cast<size_t>(row) * g.width];
      for (int32_t col = 0; col < g.width;) {
        if (ink[col] == 0) {
          ++col;
          continue;
        }
        int32_t end = col + 1;
        if (smooth && ink[col] < full) {
          text.edges.push_back({g.top + row, g.left + col, ink[col]});
        } else {
          while (end < g.width && ink[end] >= full) ++end;
          text.runs.push_back({g.top + row, g.left + col, end - col});
        }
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

void RasterCanvas::DrawZoomedText(int32_t x, int32_t y, int32_t size, FontWeight weight, char16_t character) {
  const int64_t k = zoom_;
  // The cell keeps its layout width times k; the glyph comes from the font
  // at k times the size, centred in it, since the font's own advance there
  // differs from k times the whole-pixel advance by up to k / 2 pixels.
  const int32_t advance = CachedGlyph(size, weight, character).advance;
  const CachedText& text = CachedGlyph(size * zoom_, weight, character, true);
  const int64_t cellX = int64_t{Pulled(x)} * k, cellY = int64_t{Pulled(y)} * k;
  const int64_t gx = cellX + (advance * k - text.advance) / 2;
  const int64_t left = std::min(cellX, gx + text.inkLeft), top = cellY + std::min(0, text.inkTop);
  const int64_t right = std::max(cellX + advance * k, gx + text.inkRight);
  const int64_t bottom = cellY + std::max<int64_t>(int64_t{size} * k, text.inkBottom);
  if (left < 0 || top < 0 || right > clipWidth_ || bottom > clipHeight_) {
    Fill(cellX, cellY, advance * k, size * k, textBackground_);
    for (const InkRun& run : text.runs) Fill(gx + run.column, cellY + run.row, run.length, 1, text_);
    for (const EdgePixel& edge : text.edges) Blend(gx + edge.column, cellY + edge.row, text_, edge.coverage);
    return;
  }
  // Wholly inside, the common case: straight into the rows.
  const int64_t column = cellX + surfaceDx_, inkColumn = gx + surfaceDx_;
  for (int64_t row = 0; row < int64_t{size} * k; ++row) {
    Colour* pixels = surface_->Row(static_cast<int32_t>(cellY + surfaceDy_ + row)) + column;
    std::fill(pixels, pixels + advance * k, textBackground_);
  }
  for (const InkRun& run : text.runs) {
    Colour* pixels =
        surface_->Row(static_cast<int32_t>(cellY + surfaceDy_ + run.row)) + inkColumn + run.column;
    std::fill(pixels, pixels + run.length, text_);
  }
  for (const EdgePixel& edge : text.edges) {
    Colour& pixel =
        surface_->Row(static_cast<int32_t>(cellY + surfaceDy_ + edge.row))[inkColumn + edge.column];
    pixel = Mixed(pixel, text_, edge.coverage);
  }
}

void RasterCanvas::DrawText(int32_t x, int32_t y, int32_t size, FontWeight weight, char16_t character) {
  if (size <= 0) return;  // an unmeasured cell has no font height
  if (size != fontSize_ || weight != fontWeight_) {
    fontSize_ = size;
    fontWeight_ = weight;
    ++fontChanges_;
  }
  if (zoom_ != 1) {
    DrawZoomedText(x, y, size, weight, character);
    return;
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
