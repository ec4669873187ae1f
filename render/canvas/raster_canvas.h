#pragma once
// The canvas on our own pixel buffers. It owns the letter area's window
// surface: the whole window, one pixel of edge on every side around the
// client area, so client point (x, y) is surface point (x + 1, y + 1).
// Highlights (TintRect) act on the whole-window surface; the drawing
// operations act on the current target, which is the client area unless a
// painter has made an off-screen buffer the target. Text goes through the
// same FontSource that measures. The window services that need the real
// window (the panel, focus) are callbacks and flags the window sets.

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/api/font_source.h"
#include "render/canvas/canvas.h"
#include "render/canvas/pixel_buffer.h"

namespace vellumite {

class RasterCanvas : public Canvas {
 public:
  // A letter area whose client area is viewWidth x viewHeight, all white.
  RasterCanvas(FontSource& fonts, int32_t viewWidth, int32_t viewHeight);

  // --- the twelve operations ---
  void ShowPanel(int32_t id) override;
  void TintRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t kind) override;
  void PlaceCaret(const Box& box) override;
  void SetPixel(int32_t x, int32_t y, Colour colour) override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void FrameRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void Polyline(const Point* points, int32_t count) override;
  void TextChar(int32_t x, int32_t y, int32_t size, char16_t character) override;
  void BoldTextChar(int32_t x, int32_t y, int32_t size, char16_t character) override;

  // --- the window's side ---
  // Resizes the client area; the surface becomes white.
  void Resize(int32_t viewWidth, int32_t viewHeight);
  int32_t ViewWidth() const { return viewWidth_; }
  int32_t ViewHeight() const { return viewHeight_; }
  // The whole-window surface (client area at (1, 1)).
  const PixelBuffer& Window() const { return window_; }
  PixelBuffer& Window() { return window_; }
  // A copy of the client area.
  PixelBuffer Client() const { return window_.Crop(1, 1, viewWidth_, viewHeight_); }

  // Makes `target` the target of the drawing operations (its own coordinates)
  // until EndTarget; the client area is the target otherwise.
  void BeginTarget(PixelBuffer& target);
  // Composition of the whole letter area: the client area becomes white and
  // the target is a view-sized bitmap placed at client (1, 1), clipped to
  // the client area, as the off-screen copy of a paint would land there.
  // Drawing it in place spares the copy; the window surface is shown only
  // after the paint, so nobody sees it half drawn.
  void BeginComposition();
  void EndTarget();

  // The drawing state a painter selects; the operations never change it.
  void SelectPen(Colour colour) { pen_ = colour; }
  void SelectBrush(Colour colour) { brush_ = colour; }
  void SetTextColours(Colour text, Colour background) {
    text_ = text;
    textBackground_ = background;
  }

  // Caret: shown only while the letter area has the focus.
  void SetFocused(bool focused) { focused_ = focused; }
  bool Focused() const { return focused_; }
  void HideCaret() { caretShown_ = false; }
  // The caret box in client coordinates while it is shown.
  std::optional<Box> Caret() const { return caretShown_ ? std::optional<Box>(caret_) : std::nullopt; }

  // Called by ShowPanel with the panel id (the window refreshes and opens it).
  std::function<void(int32_t)> onShowPanel;

  // How often the text font had to change (size or weight differed from the
  // character before).
  int32_t FontChanges() const { return fontChanges_; }

 private:
  void Plot(int32_t x, int32_t y, Colour c);
  // Fills a rectangle of the target, clipped as Plot clips.
  void Fill(int32_t x, int32_t y, int32_t width, int32_t height, Colour c);
  void DrawText(int32_t x, int32_t y, int32_t size, FontWeight weight, char16_t character);

  FontSource& fonts_;
  int32_t viewWidth_ = 0;
  int32_t viewHeight_ = 0;
  PixelBuffer window_;
  // Where the drawing operations go: a surface, the offset of target point
  // (0, 0) on it, and the target's size (points outside are clipped).
  PixelBuffer* surface_ = nullptr;
  int32_t surfaceDx_ = 1;
  int32_t surfaceDy_ = 1;
  int32_t clipWidth_ = 0;
  int32_t clipHeight_ = 0;
  Point penPosition_;
  Colour pen_ = kBlack;
  Colour brush_ = kWhite;
  Colour text_ = kBlack;
  Colour textBackground_ = kWhite;
  bool focused_ = true;
  bool caretShown_ = false;
  Box caret_;
  int32_t fontSize_ = 0;
  FontWeight fontWeight_ = FontWeight::Normal;
  int32_t fontChanges_ = 0;
  struct GlyphKey {
    int32_t size;
    FontWeight weight;
    char16_t character;
    bool operator==(const GlyphKey&) const = default;
  };
  struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const {
      return (static_cast<size_t>(k.size) << 20) ^ (static_cast<size_t>(k.weight) << 17) ^ k.character;
    }
  };
  // A glyph as horizontal runs of ink, drawn as fills.
  struct InkRun {
    int32_t row, column, length;
  };
  struct CachedText {
    int32_t advance = 0;
    std::vector<InkRun> runs;
    // The rows and columns the ink spans, from the cell's corner.
    int32_t inkTop = 0, inkBottom = 0, inkLeft = 0, inkRight = 0;
  };
  const CachedText& CachedGlyph(int32_t size, FontWeight weight, char16_t character);
  std::unordered_map<GlyphKey, CachedText, GlyphKeyHash> glyphs_;
};

}  // namespace vellumite
