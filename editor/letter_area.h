#pragma once
// The letter area of a letter window: the letter painted by our own raster
// canvas and shown by Qt (the widget only copies finished pixels), the caret,
// both scroll bars, the mouse click and hover.
//
// Painting: the canvas surface keeps the letter area's pixels. A change
// paints only the band of rows it touched into the surface; the whole area
// is painted again only after a scroll, a resize or a new letter. Each
// change of the surface is copied into the screen image (enlarged by whole
// pixels on dense screens) and only that part of the widget is updated.

#include <QAbstractScrollArea>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "document/model/edit_context.h"
#include "document/model/letter_listener.h"
#include "editor/keyboard/key_commands.h"
#include "render/canvas/raster_canvas.h"
#include "render/paint/letter_view.h"

namespace vellumite {

class LetterArea : public QAbstractScrollArea, public LetterListener {
 public:
  struct Callbacks {
    std::function<void()> focused;  // the area got the keyboard focus
    // A click or the loss of the focus is about to be handled.
    std::function<void()> otherInput;
    // A key press or release (auto-repeat included), for the letter window
    // to run through the keyboard.
    std::function<void(QKeyEvent&, bool pressed)> key;
  };

  LetterArea(QWidget* parent, EditContext& context, Callbacks callbacks);
  ~LetterArea() override;

  EditContext& Context() { return context_; }
  LetterView& View() { return view_; }
  const RasterCanvas& Canvas() const { return *canvas_; }
  // The screen image as shown (device pixels) and its enlargement.
  const QImage& ScreenImage() const { return screen_; }
  int Scale() const { return scale_; }

  // The letter was replaced or laid out anew: the whole area is painted.
  void LetterReplaced();
  // Paints what changed: the whole area when it must be, else the band of
  // the changed rows, and the highlights.
  void RefreshWindow();
  // Puts what was copied to the screen image onto the widget at once,
  // without waiting for the event loop.
  void ShowNow();
  // Called after every paint of the widget (for measuring).
  std::function<void()> painted;
  // The band [top, bottom) of the stacked letter changed.
  void RowsChanged(int32_t top, int32_t bottom);
  // How the area was painted since the counts were reset: whole paints,
  // band paints, and the client rectangle that holds every part copied to
  // the screen.
  struct PaintCounts {
    int whole = 0;
    int bands = 0;
    QRect shown;
  };
  const PaintCounts& Counts() const { return counts_; }
  void ResetCounts() { counts_ = {}; }

  // What a key changed, applied once the key is over: the scroll it asks
  // for, the caret kept in view and the scroll bars following the letter,
  // then one paint of everything that waits.
  void Apply(const KeyEffect& effect);

  // Whether a part of the area waits to be painted.
  bool RepaintPending() const { return wholePending_ || bandPending_ || highlightsPending_; }

  // What the letter tells: the rows of the changed lines wait for the next
  // refresh, and so do the highlights when the caret moved.
  void LinesChanged(int32_t first, int32_t last, bool linesMoved) override;
  void CursorMoved() override;
  void UpdateHighlights();
  void UpdateHover(int32_t x, int32_t y);
  void KeepCaretVisible(bool scrollNow);
  void RefreshScrollBars(bool updateNow);
  int32_t VerticalScroll() const { return view_.vScroll; }
  void SetVerticalScroll(int32_t position);
  // The caret's top in the stacked letter.
  int32_t CaretY() const;
  // The writer's zoom: the letter drawn 1 to 4 times larger, sharp (the
  // canvas draws at the zoom times the screen's pixel ratio, at most the
  // canvas's largest zoom). Ctrl + the mouse wheel steps it; `zoomed` hears
  // every change the writer makes.
  void SetZoom(int zoom);
  // The writer's change of the zoom (the wheel, the zoom keys): as SetZoom,
  // and `zoomed` hears of it when the zoom changed.
  void ZoomTo(int zoom);
  int Zoom() const { return zoom_; }
  std::function<void(int)> zoomed;
  // The pixels the caret inverts in the viewport: a bar in text; inside a
  // formula zone the bar with short crossbars at its top and bottom, so the
  // writer sees where one more Right leaves the zone. Empty when no caret.
  QRegion CaretShape() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void PaintWhole();
  void HoverAtPointer();
  // The caret's highlights drawn anew at its place, the hover at the pointer's.
  void MoveHighlights();
  // Marks the places of the drawn highlights and the caret for copying.
  void MarkHighlights();
  void MarkClient(const QRect& rect);
  // Copies the marked part of the surface to the screen image and updates it.
  void Show();
  void TakeViewSize();
  void ScrollTo(int32_t h, int32_t v, bool paintNow);
  void OnScrollAction(bool vertical, int action);
  QRect CaretRect() const;
  // Layout pixels of the view to the viewport's pixels and back.
  QRect ToViewport(const QRect& rect) const;
  QPoint FromViewport(QPoint at) const;

  EditContext& context_;
  Callbacks callbacks_;
  LetterView view_;
  std::unique_ptr<RasterCanvas> canvas_;
  QImage screen_;
  int scale_ = 1;
  int zoom_ = 1;       // the writer's zoom, as set
  int shownZoom_ = 1;  // the zoom the view is drawn at (the canvas's largest zoom allowing)
  PaintCounts counts_;
  QRegion marked_;            // client coordinates
  bool wholePending_ = true;  // the next refresh paints the whole area
  int32_t bandTop_ = 0, bandBottom_ = 0;
  bool bandPending_ = false;
  bool highlightsPending_ = false;
  // The letter's height when the area was last painted: rows below a
  // changed line moved when it differs.
  int32_t paintedHeight_ = -1;
  bool settingBars_ = false;
  QPoint lastMouse_{-1, -1};          // the last place the hover was taken from
  std::optional<QPoint> pointer_;     // where the pointer is while over the letter
  std::optional<Position> dragFrom_;  // where the left button went down, while it is held
  QTimer blink_;
  bool caretOn_ = true;
  QRect shownCaret_;
  QRegion waiting_;  // updated, not yet painted
};

}  // namespace vellumite
