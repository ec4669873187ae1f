#pragma once
// The canvas on our own pixel buffers. It owns the letter area's window
// surface: the whole window, one pixel of edge on every side around the
// client area, so client point (x, y) is surface point (x + 1, y + 1).
// Highlights (TintRect) act on the whole-window surface; the drawing
// operations act on the current target, which is the client area unless a
// painter has made an off-screen buffer the target. Text goes through the
// same FontSource that measures. The window services that need the real
// window (the panel, focus) are callbacks and flags the window sets.
//
// Zoom: at a whole zoom factor k (1 to 4) every operation still takes the
// letter's own pixels (layout coordinates), and the canvas draws them k
// times larger. The surfaces (window, client area, targets) are then k times
// as wide and high as the view. At k = 1 the pixels are exactly those of the
// unzoomed letter. At k > 1 nothing is an enlarged pixel: text comes from
// the font at k times its size, and the strokes are drawn again from their
// operations, antialiased (smooth_strokes.h): a line runs through the
// centres of the pixels it inks at k = 1, a pixel is a round dot, an ellipse
// is the curve through its outline's pixels, all kZoomStrokeWeight layout
// pixels wide times k. A stroke that starts next to where the one before it
// (of the same colour) ended is joined to it, and so is a pixel to the
// pixels beside it, so that the steps of a stroke drawn pixel by pixel
// become one smooth stroke. Strokes land a group at a time: before text, a
// highlight, a change of target or colour, and when the surface is read
// (Window, Client, LandStrokes). A window on a screen with a
// device pixel ratio of 2 sets zoom 2 and shows the surface at that ratio;
// the caret and the mouse stay in layout coordinates.

#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/api/font_source.h"
#include "render/canvas/canvas.h"
#include "render/canvas/pixel_buffer.h"
#include "render/canvas/smooth_strokes.h"
#include "render/canvas/stroke_chain.h"

namespace vellumite {

class RasterCanvas : public Canvas {
 public:
  // A letter area whose client area is viewWidth x viewHeight, all white.
  RasterCanvas(FontSource& fonts, int32_t viewWidth, int32_t viewHeight, int32_t zoom = 1);

  static constexpr int32_t kMaxZoom = 4;
  // The width of a stroke at a zoom, in layout pixels: a little over the one
  // pixel of k = 1, which rounds the designs' weight down.
  static constexpr double kZoomStrokeWeight = 1.25;
  // Sets the zoom factor k (clamped to 1..kMaxZoom); a change resizes the
  // window surface to k times the view and makes it white.
  void SetZoom(int32_t zoom);
  int32_t Zoom() const { return zoom_; }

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
  // Resizes the client area (layout pixels); the surface becomes white.
  void Resize(int32_t viewWidth, int32_t viewHeight);
  int32_t ViewWidth() const { return viewWidth_; }
  int32_t ViewHeight() const { return viewHeight_; }
  // The whole-window surface (client area at (1, 1) times the zoom), in
  // device pixels: (view + 2) x zoom on each side.
  const PixelBuffer& Window() const {
    LandStrokes();
    return window_;
  }
  PixelBuffer& Window() {
    LandStrokes();
    return window_;
  }
  // A copy of the client area, in device pixels.
  PixelBuffer Client() const {
    LandStrokes();
    return window_.Crop(zoom_, zoom_, viewWidth_ * zoom_, viewHeight_ * zoom_);
  }
  // Lands the smooth strokes still waiting for their group to end (at k > 1),
  // for a reader of a target the drawing has not ended yet.
  void LandStrokes() const;

  // Makes `target` the target of the drawing operations until EndTarget; the
  // client area is the target otherwise. The target holds device pixels:
  // layout point (x, y) lands at (x, y) times the zoom.
  void BeginTarget(PixelBuffer& target);
  // Composition of the whole letter area: the client area becomes white and
  // the target is a view-sized bitmap placed at client (1, 1), clipped to
  // the client area, as the off-screen copy of a paint would land there.
  // Drawing it in place spares the copy; the window surface is shown only
  // after the paint, so nobody sees it half drawn.
  void BeginComposition();
  // The same for a band of the composition: its rows [top, top + height)
  // become white and are the target, clipped to the band, so rows above
  // and below keep their pixels.
  void BeginBand(int32_t top, int32_t height);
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
  // Aims the drawing at rows [top, top + height) of the composition, which
  // lands at client (1, 1) and is clipped to the client area.
  void TargetCompositionRows(int32_t top, int32_t height);
  void Plot(int32_t x, int32_t y, Colour c);
  // Fills a rectangle of the target in device pixels, clipped to the target.
  void Fill(int64_t x, int64_t y, int64_t width, int64_t height, Colour c);
  // Mixes `c` into one device pixel of the target with coverage 0..255.
  void Blend(int64_t x, int64_t y, Colour c, uint32_t coverage);
  void DrawText(int32_t x, int32_t y, int32_t size, FontWeight weight, char16_t character);
  void DrawZoomedText(int32_t x, int32_t y, int32_t size, FontWeight weight, char16_t character);
  // The smooth strokes of a zoom. JoinGroup lands the waiting group first
  // when a shape of `colour` reaching the device extents cannot join it.
  void JoinGroup(Colour colour, double minX, double minY, double maxX, double maxY);
  void LandGroup();
  // Adds the open chain's stroke to the group.
  void EndChain();
  void SmoothLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void SmoothPixel(int32_t x, int32_t y, Colour colour);
  void Remember(Point pixel);
  void SmoothEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom);

  FontSource& fonts_;
  int32_t zoom_ = 1;
  int32_t viewWidth_ = 0;
  int32_t viewHeight_ = 0;
  PixelBuffer window_;
  // Where the drawing operations go: a surface, the offset of target point
  // (0, 0) on it, and the target's size (points outside are clipped), all
  // in device pixels.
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
  // The waiting group and its colour, the open chain, and the pixels the
  // strokes just before inked (layout coordinates), which a pixel beside
  // them joins.
  SmoothStrokes strokes_;
  Colour strokeColour_ = kBlack;
  StrokeChain chain_;
  static constexpr size_t kRecentPixels = 64;
  std::vector<Point> recentPixels_;
  SmoothStrokes fill_;
  int32_t fontSize_ = 0;
  FontWeight fontWeight_ = FontWeight::Normal;
  int32_t fontChanges_ = 0;
  struct GlyphKey {
    int32_t size;
    FontWeight weight;
    char16_t character;
    bool smooth;
    bool operator==(const GlyphKey&) const = default;
  };
  struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const {
      return (static_cast<size_t>(k.size) << 20) ^ (static_cast<size_t>(k.smooth) << 18) ^
             (static_cast<size_t>(k.weight) << 17) ^ k.character;
    }
  };
  // A glyph as horizontal runs of ink, drawn as fills.
  struct InkRun {
    int32_t row, column, length;
  };
  // A pixel of a smooth glyph's edge, mixed in by its coverage.
  struct EdgePixel {
    int32_t row, column;
    uint32_t coverage;
  };
  struct CachedText {
    int32_t advance = 0;
    std::vector<InkRun> runs;
    std::vector<EdgePixel> edges;  // smooth glyphs only
    // The rows and columns the ink spans, from the cell's corner (with the
    // corner itself), and the columns of the ink alone (inkFrom < inkTo when
    // there is ink).
    int32_t inkTop = 0, inkBottom = 0, inkLeft = 0, inkRight = 0;
    int32_t inkFrom = INT32_MAX, inkTo = INT32_MIN;
  };
  const CachedText& CachedGlyph(int32_t size, FontWeight weight, char16_t character, bool smooth = false);
  std::unordered_map<GlyphKey, CachedText, GlyphKeyHash> glyphs_;
};

}  // namespace vellumite
