#include "render/canvas/raster_canvas.h"

#include <algorithm>
#include <cmath>

#include "render/canvas/raster_ellipse.h"
#include "render/canvas/raster_line.h"
#include "render/canvas/stroke_chain.h"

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
  strokes_.SetRasteriser(fonts.Shapes());
  fill_.SetRasteriser(fonts.Shapes());
  Resize(viewWidth, viewHeight);
}

void RasterCanvas::SetZoom(int32_t zoom) {
  zoom = std::clamp(zoom, 1, kMaxZoom);
  if (zoom == zoom_) return;
  LandStrokes();
  zoom_ = zoom;
  Resize(viewWidth_, viewHeight_);
}

void RasterCanvas::Resize(int32_t viewWidth, int32_t viewHeight) {
  strokes_.Clear();  // the surface they were drawn for is gone
  chain_.Begin(kBlack, false);
  recentPixels_.clear();
  viewWidth_ = std::max(viewWidth, 0);
  viewHeight_ = std::max(viewHeight, 0);
  window_.Reset((viewWidth_ + 2) * zoom_, (viewHeight_ + 2) * zoom_, kWhite);
  EndTarget();
}

void RasterCanvas::BeginTarget(PixelBuffer& target) {
  LandStrokes();
  surface_ = &target;
  surfaceDx_ = 0;
  surfaceDy_ = 0;
  clipWidth_ = target.Width();
  clipHeight_ = target.Height();
}

void RasterCanvas::TargetCompositionRows(int32_t top, int32_t height) {
  LandStrokes();
  surface_ = &window_;
  surfaceDx_ = 2 * zoom_;
  surfaceDy_ = (2 + top) * zoom_;
  clipWidth_ = std::max(viewWidth_ - 1, 0) * zoom_;
  clipHeight_ = height * zoom_;
}

void RasterCanvas::BeginComposition() {
  LandStrokes();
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
  LandStrokes();
  surface_ = &window_;
  surfaceDx_ = zoom_;
  surfaceDy_ = zoom_;
  clipWidth_ = viewWidth_ * zoom_;
  clipHeight_ = viewHeight_ * zoom_;
}

void RasterCanvas::Plot(int32_t x, int32_t y, Colour c) {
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
  LandStrokes();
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

void RasterCanvas::SetPixel(int32_t x, int32_t y, Colour colour) {
  if (zoom_ != 1) {
    SmoothPixel(x, y, colour);
    return;
  }
  Plot(x, y, colour);
}

void RasterCanvas::MoveTo(int32_t x, int32_t y) { penPosition_ = {x, y}; }

void RasterCanvas::LineTo(int32_t x, int32_t y) {
  if (zoom_ != 1) {
    SmoothLine(penPosition_.x, penPosition_.y, x, y);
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

void RasterCanvas::JoinGroup(Colour colour, double minX, double minY, double maxX, double maxY) {
  if (strokes_.Open() && (colour != strokeColour_ || strokes_.TooLarge(minX, minY, maxX, maxY))) LandGroup();
  strokes_.SetClip(clipWidth_, clipHeight_);
  strokes_.Widen(minX, minY, maxX, maxY);
  strokeColour_ = colour;
}

void RasterCanvas::LandGroup() {
  if (!strokes_.Open()) return;
  strokes_.Land([&](int32_t x, int32_t y, uint32_t coverage) {
    if (coverage == 255)
      surface_->Set(x + surfaceDx_, y + surfaceDy_, strokeColour_);
    else
      Blend(x, y, strokeColour_, coverage);
  });
}

void RasterCanvas::EndChain() {
  if (chain_.Empty()) return;
  int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
  chain_.Extents(minX, minY, maxX, maxY);
  // A pixel's stroke reaches half its width around its centre, a square
  // end half a width further along the stroke: its corner lies within
  // 1.5 halves of the centre along each axis.
  const double k = zoom_, margin = 0.75 * kZoomStrokeWeight * k;
  JoinGroup(chain_.ChainColour(), (minX + 0.5) * k - margin, (minY + 0.5) * k - margin,
            (maxX + 0.5) * k + margin, (maxY + 0.5) * k + margin);
  chain_.Emit(strokes_, zoom_, kZoomStrokeWeight * k / 2);
}

void RasterCanvas::LandStrokes() const {
  // The surface and the waiting strokes are not what the canvas shows of
  // itself; reading it lands them.
  RasterCanvas& self = const_cast<RasterCanvas&>(*this);
  self.EndChain();
  self.LandGroup();
  self.recentPixels_.clear();
}

void RasterCanvas::SmoothLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  x1 = Pulled(x1), y1 = Pulled(y1), x2 = Pulled(x2), y2 = Pulled(y2);
  const int64_t count = LinePixelCount(x1, y1, x2, y2);
  if (count == 0) return;  // inks nothing at k = 1 either
  auto pixel = [&](int64_t i) {
    const auto [x, y] = LinePixel(x1, y1, x2, y2, i);
    return Point{static_cast<int32_t>(x), static_cast<int32_t>(y)};
  };
  const Point first = pixel(0);
  if (!chain_.Continues(first, pen_)) {
    EndChain();
    chain_.Begin(pen_, false);
  }
  // The pixels the line inks at k = 1; of a long line only those near its
  // ends, where it may bend into its neighbours (its middle is straight).
  constexpr int64_t kEndPixels = 4;
  for (int64_t i = 0; i < count; ++i) {
    if (i == kEndPixels && count > 4 * kEndPixels) i = count - kEndPixels;
    chain_.Add(pixel(i));
    Remember(pixel(i));
  }
  chain_.EndsWith(false);
}

void RasterCanvas::Remember(Point p) {
  if (recentPixels_.size() >= kRecentPixels) recentPixels_.erase(recentPixels_.begin());
  recentPixels_.push_back(p);
}

void RasterCanvas::SmoothPixel(int32_t x, int32_t y, Colour colour) {
  const Point p{Pulled(x), Pulled(y)};
  if (!chain_.Continues(p, colour)) {
    EndChain();
    chain_.Begin(colour, true);
  }
  chain_.Add(p);
  chain_.EndsWith(true);
  // Joined also to the other pixels beside it drawn just before (the pixels
  // of a filled head, a dot on a stroke), not only to the one before it.
  const Point* before = chain_.BeforeLast();
  for (const Point& q : recentPixels_)
    if (std::abs(q.x - p.x) <= 1 && std::abs(q.y - p.y) <= 1 && !(q == p) &&
        (before == nullptr || !(q == *before)))
      chain_.Link(q, p);
  Remember(p);
}

void RasterCanvas::SmoothEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  left = Pulled(left), top = Pulled(top), right = Pulled(right), bottom = Pulled(bottom);
  if (right - left < 1 || bottom - top < 1) return;
  EndChain();
  // The curve through the centres of the outline's pixels at k = 1: half
  // axes of the box less one pixel.
  const double k = zoom_, half = kZoomStrokeWeight * k / 2;
  const DevicePoint centre{(static_cast<double>(left) + right) / 2 * k,
                           (static_cast<double>(top) + bottom) / 2 * k};
  const double rx = (static_cast<double>(right) - left - 1) / 2 * k,
               ry = (static_cast<double>(bottom) - top - 1) / 2 * k;
  if (rx < 0.5 || ry < 0.5) {  // a box a pixel thin: its outline is a line
    SmoothLine(left, top, rx < 0.5 ? left : right, ry < 0.5 ? top : bottom);
    EndChain();
    return;
  }
  LandGroup();
  fill_.SetClip(clipWidth_, clipHeight_);
  fill_.AddEllipseInside(centre, rx, ry);
  fill_.Land([&](int32_t x, int32_t y, uint32_t coverage) { Blend(x, y, brush_, coverage); });
  JoinGroup(pen_, centre.x - rx - half, centre.y - ry - half, centre.x + rx + half, centre.y + ry + half);
  strokes_.AddEllipseRing(centre, rx, ry, half);
}

void RasterCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (zoom_ != 1) {
    SmoothEllipse(left, top, right, bottom);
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
        text.inkFrom = std::min(text.inkFrom, g.left + col);
        text.inkTo = std::max(text.inkTo, g.left + end);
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
  const CachedText& once = CachedGlyph(size, weight, character);
  const int32_t advance = once.advance;
  const CachedText& text = CachedGlyph(size * zoom_, weight, character, true);
  const int64_t cellX = int64_t{Pulled(x)} * k, cellY = int64_t{Pulled(y)} * k;
  int64_t gx = cellX + (advance * k - text.advance) / 2;
  // Its ink keeps to where the ink is at k = 1, give or take half a layout
  // pixel, so that it reaches no further toward its neighbours (the font's
  // large glyph may be a pixel wider than its hinted small one).
  if (once.inkFrom < once.inkTo && text.inkFrom < text.inkTo) {
    const int64_t slack = k / 2;
    const int64_t from = cellX + once.inkFrom * k - slack, to = cellX + once.inkTo * k + slack;
    const int64_t inkFrom = gx + text.inkFrom, inkTo = gx + text.inkTo;
    if (inkTo - inkFrom > to - from)
      gx += ((from + to) - (inkFrom + inkTo)) / 2;
    else if (inkFrom < from)
      gx += from - inkFrom;
    else if (inkTo > to)
      gx -= inkTo - to;
  }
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
  if (zoom_ != 1) LandStrokes();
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
