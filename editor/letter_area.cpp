/*
 * Shows a letter in a scrolling Qt widget and turns mouse and key events into caret moves,
 * selections and callbacks. Changes in the document are first noted as pending: the whole view, a
 * band of rows, or the highlights. RefreshWindow then does the smallest paint that covers them, on
 * an off-screen canvas. Paints collect the touched rectangles in marked_; Show copies those from
 * the canvas to screen_ and asks Qt for an update, and paintEvent draws screen_ with the caret on
 * top. Rectangles are in layout pixels until ToViewport scales them by the writer's zoom.
 */
#include "editor/letter_area.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "document/edit/action.h"
#include "document/edit/selection.h"
#include "document/model/queries.h"
#include "editor/click.h"
#include "platform/api/font_source.h"
#include "platform/qt/screen_pixels.h"
#include "render/paint/paint.h"
#include "render/paint/rows.h"

namespace vellumite {

// Keeps a reference to the context and registers as its listener, so the context must outlive the
// area.
LetterArea::LetterArea(QWidget* parent, EditContext& context, Callbacks callbacks)
    : QAbstractScrollArea(parent), context_(context), callbacks_(std::move(callbacks)) {
  setObjectName(QStringLiteral("VellumiteMDIChild"));
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  // The vertical bar stays: letting it come and go would change the width the
  // rows are wrapped for, and with it the height that decides the bar.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, moves arrive just while a button is down, and the hover would not follow the
  // pointer.
  viewport()->setMouseTracking(true);
  // Qt does not erase the background first; paintEvent must cover its whole region, which it does
  // from screen_.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAttribute(Qt::WA_NoSystemBackground);
  viewport()->setCursor(Qt::IBeamCursor);

  canvas_ = std::make_unique<RasterCanvas>(CurrentFontSource(), 0, 0);
  canvas_->SetFocused(false);
  view_.context = &context_;
  view_.showEmptySlots = true;
  // Finds the cursor stop by really placing the cursor there, reading it and putting it back. The
  // point is in letter coordinates, scroll included.
  view_.hitTest = [this](int32_t x, int32_t y) {
    const int32_t line = context_.cursorLine, column = context_.cursorColumn;
    ClickToCursorStop(context_, x, y);
    const Position at{context_.cursorLine, context_.cursorColumn};
    context_.SetCursor(line, column);
    return at;
  };

  verticalScrollBar()->setSingleStep(16);
  horizontalScrollBar()->setSingleStep(16);
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { OnScrollAction(true, action); });
  connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { OnScrollAction(false, action); });

  // The flash time is a full on and off cycle, so 1000 ms gives a toggle every 500. With 0 or less
  // the interval stays 0, focusInEvent starts no timer and the caret stays lit.
  const int flash = QApplication::cursorFlashTime();
  if (flash > 0) blink_.setInterval(flash / 2);
  context_.AddListener(*this);
  connect(&blink_, &QTimer::timeout, this, [this] {
    caretOn_ = !caretOn_;
    // The caret is not part of screen_, so repainting its rectangle is enough to show or remove
    // it.
    viewport()->update(ToViewport(CaretRect()));
  });
}

// Otherwise the context would go on calling a destroyed area.
LetterArea::~LetterArea() { context_.RemoveListener(*this); }

// Works out three sizes: the viewport, the layout view and the device image. On a screen of scale
// 2 with zoom 2, if the limit allows 4, k is 4; a viewport 801 wide gives (801 + 1) / 2 = 401
// layout pixels and an image 1604 wide. Rounding up covers the last, partly visible pixel.
void LetterArea::TakeViewSize() {
  const int w = viewport()->width(), h = viewport()->height();
  const int scale = std::min(WholePixelScale(viewport()->devicePixelRatioF()), int{RasterCanvas::kMaxZoom});
  // The writer's zoom shows fewer layout pixels in the same viewport.
  shownZoom_ = std::clamp(zoom_, 1, std::max(1, int{RasterCanvas::kMaxZoom} / scale));
  const int k = scale * shownZoom_;
  view_.viewWidth = (w + shownZoom_ - 1) / shownZoom_;
  view_.viewHeight = (h + shownZoom_ - 1) / shownZoom_;
  // On a dense screen the canvas draws the letter that many times larger,
  // and the screen image holds device pixels one for one.
  view_.zoom = k;
  // At least one pixel each way: a QImage of zero width or height is null.
  const int iw = std::max(view_.viewWidth, 1) * k, ih = std::max(view_.viewHeight, 1) * k;
  // The scale is compared as well, because the same pixel size can come from another scale and the
  // image's pixel ratio must follow. The new image is blank, so a whole paint is due.
  if (screen_.width() != iw || screen_.height() != ih || scale != scale_) {
    scale_ = scale;
    screen_ = QImage(iw, ih, QImage::Format_RGB32);
    screen_.fill(Qt::white);
    screen_.setDevicePixelRatio(scale);
    wholePending_ = true;
  }
}

// A pending band was measured in the old letter; the whole paint replaces it.
void LetterArea::LetterReplaced() {
  wholePending_ = true;
  bandPending_ = false;
  RefreshWindow();
}

// The flags are cleared before RefreshScrollBars, so wholePending_ set afterwards means the bars
// moved the position. Two passes are the limit, so the bars and the paint cannot chase each other
// for ever.
void LetterArea::PaintWhole() {
  TakeViewSize();
  // Painting never scrolls; the bars may clamp the position, then the letter
  // is painted once more at the clamped place.
  for (int pass = 0; pass < 2; ++pass) {
    vellumite::PaintLetter(*canvas_, view_);
    ++counts_.whole;
    wholePending_ = false;
    bandPending_ = false;
    highlightsPending_ = false;
    // LinesChanged compares this height with the current one to tell whether the rows below have
    // moved.
    paintedHeight_ = context_.totalHeight;
    RefreshScrollBars(false);
    if (!wholePending_) break;
  }
  MarkClient(QRect(0, 0, view_.viewWidth, view_.viewHeight));
  HoverAtPointer();
}

// Redraws the hover without a mouse move. pointer_ is in layout pixels and is empty once the
// pointer has left.
void LetterArea::HoverAtPointer() {
  // The hover follows the pointer's real place after a paint.
  // The place comes from the pointer's own events: asking the display
  // server where it is would cost a round trip on every keystroke.
  if (!viewport()->underMouse() || !pointer_) return;
  const QPoint at = *pointer_;
  if (!QRect(0, 0, view_.viewWidth, view_.viewHeight).contains(at) || at.x() == 0 || at.y() == 0) return;
  // A copy, because UpdateHover overwrites the highlights and the old place must be shown again
  // too.
  const Highlights before = view_.highlights;
  vellumite::UpdateHover(*canvas_, view_, at.x(), at.y());
  const Highlights& h = view_.highlights;
  if (before.hoverDrawn == h.hoverDrawn && before.hoverPoint == h.hoverPoint) return;
  // Both the hover taken off and the one drawn are shown.
  for (const Highlights* state : {&before, &h}) {
    const vellumite::Box& box = state->hoverPoint;
    if (state->hoverDrawn && box.width != 0 && box.height != 0)
      MarkClient(QRect(box.x - 3, box.y - 3, box.width + 6, box.height + 6));
  }
}

// Tries the whole view, then the band, then the highlights alone, and shows the result once at the
// end.
void LetterArea::RefreshWindow() {
  // Uses the same rounding up as TakeViewSize; a difference means the viewport was resized since
  // the last whole paint.
  if (view_.viewWidth != (viewport()->width() + shownZoom_ - 1) / shownZoom_ ||
      view_.viewHeight != (viewport()->height() + shownZoom_ - 1) / shownZoom_)
    wholePending_ = true;
  if (wholePending_) {
    PaintWhole();
  } else if (bandPending_) {
    bandPending_ = false;
    highlightsPending_ = false;
    // Marks the highlights where they stand before the rows are painted; the second call marks
    // where they stand after.
    MarkHighlights();
    // A hover away from the band keeps its pixels: the band's paint does
    // not reach it, so it need not be taken off and drawn again.
    Highlights& h = view_.highlights;
    const int64_t bandTop = int64_t{bandTop_} - view_.vScroll + 2,
                  bandBottom = int64_t{bandBottom_} - view_.vScroll + 2;
    // A box is apart when it is empty or, with its margin of 3, lies wholly above or below the
    // band.
    auto apart = [&](const vellumite::Box& box) {
      return box.height == 0 || int64_t{box.y} + box.height + 3 < bandTop || int64_t{box.y} - 3 > bandBottom;
    };
    const bool keepHover = h.hoverDrawn && apart(h.hoverPoint);
    if (keepHover) h.hoverDrawn = false;
    PaintRows(*canvas_, view_, bandTop_, bandBottom_);
    if (keepHover) h.hoverDrawn = true;
    ++counts_.bands;
    HoverAtPointer();
    paintedHeight_ = context_.totalHeight;
    MarkHighlights();
    // Letter rows become view rows and are cut to the view: a band from 500 at scroll 460 starts
    // at 40, and an open-ended one stops at viewHeight.
    const int64_t top = std::max<int64_t>(int64_t{bandTop_} - view_.vScroll, 0);
    const int64_t bottom = std::min<int64_t>(int64_t{bandBottom_} - view_.vScroll, view_.viewHeight);
    if (bottom > top)
      MarkClient(QRect(0, static_cast<int>(top), view_.viewWidth, static_cast<int>(bottom - top)));
    RefreshScrollBars(false);
    // The bars changed the scroll position, so the band was painted for the old one and everything
    // has to be painted again.
    if (wholePending_) PaintWhole();
  } else {
    highlightsPending_ = false;
    MoveHighlights();
  }
  Show();
}

// Turns changed lines into a band of rows to paint later; nothing is drawn here. Without a layout,
// or without a row for the first line, it falls back to a whole paint.
void LetterArea::LinesChanged(int32_t first, int32_t last, bool linesMoved) {
  if (context_.rows.empty() || !context_.document) {
    wholePending_ = true;
    return;
  }
  const auto lines = static_cast<int32_t>(context_.Doc().LineCount());
  // Line numbers out of range are pulled into the document, and last is kept from falling before
  // first. This relies on a document having at least one line, as clamp needs its lower bound not
  // above its upper.
  first = std::clamp(first, 0, lines - 1);
  last = std::clamp(last, first, lines - 1);
  int32_t firstRow = RowOf(context_, first, 0);
  if (firstRow < 0) {
    wholePending_ = true;
    return;
  }
  const int32_t top = StackedRowTop(context_, static_cast<uint32_t>(firstRow));
  // Rows below the changed lines moved when lines came or went, or when the
  // changed lines' rows grew or shrank: then everything below is painted.
  if (linesMoved || context_.totalHeight != paintedHeight_) {
    // Half of INT32_MAX stands for no lower end and leaves room for later additions without
    // overflow.
    RowsChanged(top - 1, INT32_MAX / 2);
    return;
  }
  int32_t lastRow = firstRow;
  while (static_cast<uint32_t>(lastRow + 1) < context_.RowCount() &&
         static_cast<int32_t>(context_.rows[static_cast<size_t>(lastRow) + 1].line) <= last)
    ++lastRow;
  const int32_t bottom = StackedRowTop(context_, static_cast<uint32_t>(lastRow)) +
                         context_.rows[static_cast<size_t>(lastRow)].height + 1;
  RowsChanged(top - 1, bottom + 1);
}

// Just a note: a run of cursor moves costs one paint, made by the next refresh.
void LetterArea::CursorMoved() { highlightsPending_ = true; }

// Bands are merged into one that spans them: 100 to 150 and 300 to 320 become 100 to 320, with the
// rows between painted as well.
void LetterArea::RowsChanged(int32_t top, int32_t bottom) {
  if (bandPending_) {
    bandTop_ = std::min(bandTop_, top);
    bandBottom_ = std::max(bandBottom_, bottom);
  } else {
    bandTop_ = top;
    bandBottom_ = bottom;
    bandPending_ = true;
  }
}

void LetterArea::UpdateHighlights() {
  // A larger paint is due, and RefreshWindow takes care of the highlights along with it.
  if (wholePending_ || bandPending_) {
    RefreshWindow();
    return;
  }
  highlightsPending_ = false;
  MoveHighlights();
  Show();
}

// Marks before and after the move, so that both the places left and the places taken reach the
// screen.
void LetterArea::MoveHighlights() {
  MarkHighlights();
  vellumite::UpdateHighlights(*canvas_, view_);
  MarkHighlights();
  // Taking the highlights off takes the hover with them: it is drawn again
  // where the pointer rests.
  HoverAtPointer();
}

void LetterArea::UpdateHover(int32_t x, int32_t y) {
  MarkHighlights();
  vellumite::UpdateHover(*canvas_, view_, x, y);
  MarkHighlights();
  Show();
}

void LetterArea::MarkClient(const QRect& rect) { marked_ |= rect; }

void LetterArea::MarkHighlights() {
  const Highlights& h = view_.highlights;
  // Highlight boxes are in whole-window coordinates (client + 1) and their
  // tint may reach two pixels past them. Called before a change of the
  // highlights (what is removed) and after it (what is drawn).
  auto mark = [this](const vellumite::Box& box) {
    // A box at x 10 and 4 wide covers client columns 9 to 12, and 7 to 14 with its tint; the
    // marked rectangle runs from 7 to 16.
    if (box.width != 0 && box.height != 0)
      MarkClient(QRect(box.x - 3, box.y - 3, box.width + 6, box.height + 6));
  };
  if (h.selectionDrawn)
    for (int32_t i = 0; i < h.selectionCount && i < 3; ++i) mark(h.selection[static_cast<size_t>(i)]);
  if (h.neighboursDrawn) {
    mark(h.before);
    mark(h.after);
  }
  if (h.hoverDrawn) mark(h.hoverPoint);
  // Both the caret as last painted and the caret as it now stands: the first must vanish, the
  // second appear.
  MarkClient(shownCaret_);
  MarkClient(CaretRect());
}

// Empty when the canvas has no caret. Inside a formula the bar gets arms at both ends: 1 wide and
// 16 high gives arms 5 wide and 2 thick. The parts are joined in a QRegion, whose rectangles do
// not overlap; paintEvent inverts each, and a pixel inverted twice would disappear.
QRegion LetterArea::CaretShape() const {
  const std::optional<vellumite::Box> caret = canvas_->Caret();
  if (!caret) return {};
  const QRect bar(caret->x, caret->y, caret->width, caret->height);
  if (!IsInFormula(context_.Doc(), context_.cursorLine, context_.cursorColumn)) return bar;
  constexpr int kArm = 2;
  const int thick = std::clamp(bar.height() / 8, 1, 2);
  const int left = bar.left() - kArm, width = bar.width() + 2 * kArm;
  // QRect::bottom() is the last row inside: from top 10 and height 16 it is 25, so the arm starts
  // at 24 and fills rows 24 and 25.
  return QRegion(bar) | QRect(left, bar.top(), width, thick) |
         QRect(left, bar.bottom() + 1 - thick, width, thick);
}

QRect LetterArea::CaretRect() const { return CaretShape().boundingRect(); }

QRect LetterArea::ToViewport(const QRect& rect) const {
  return QRect(rect.topLeft() * shownZoom_, rect.size() * shownZoom_);
}

// Dividing a QPoint rounds to the nearest whole number: at zoom 2, viewport x 7 gives 4.
QPoint LetterArea::FromViewport(QPoint at) const { return at / shownZoom_; }

void LetterArea::SetZoom(int zoom) {
  zoom = std::clamp(zoom, 1, int{RasterCanvas::kMaxZoom});
  if (zoom == zoom_) return;
  zoom_ = zoom;
  wholePending_ = true;
  // The zoom is kept for the first paint.
  if (context_.rows.empty()) return;  // nothing shown yet
  // Refreshed first, because KeepCaretVisible needs the view size that belongs to the new zoom.
  RefreshWindow();
  KeepCaretVisible(true);
}

void LetterArea::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  // One step of the wheel, one zoom factor.
  const int steps = event->angleDelta().y() / 120;
  event->accept();
  if (steps != 0) ZoomTo(zoom_ + (steps > 0 ? 1 : -1));
}

// Calls zoomed when the factor really changed, so a step past either limit is silent. SetZoom used
// directly does not call it.
void LetterArea::ZoomTo(int zoom) {
  const int before = zoom_;
  SetZoom(zoom);
  if (zoom_ != before && zoomed) zoomed(zoom_);
}

// Marks outside the view are dropped, and marked_ is emptied even if nothing is left to show.
void LetterArea::Show() {
  const QRegion r = marked_ & QRect(0, 0, view_.viewWidth, view_.viewHeight);
  marked_ = QRegion();
  if (r.isEmpty()) return;
  // The surface holds the client area at (1, 1), all in device pixels.
  const PixelBuffer& surface = canvas_->Window();
  const int k = canvas_->Zoom();
  for (const QRect& part : r) {
    // The surface has a border of one layout pixel. With k 2, a part at (10, 5) sized 20 by 4 is
    // read at (22, 12), sized 40 by 8, and written to screen_ at (20, 10).
    const QRect device(part.topLeft() * k, part.size() * k);
    CopyPixelsScaled(surface.Pixels().data(), surface.Width(), surface.Height(), device.translated(k, k),
                     screen_, device.topLeft(), 1);
  }
  counts_.shown |= r.boundingRect();
  QRegion shown = r;
  if (shownZoom_ != 1) {
    shown = QRegion();
    for (const QRect& part : r) shown |= ToViewport(part);
  }
  // Kept in viewport coordinates so that ShowNow knows what has not been painted yet.
  waiting_ |= shown;
  viewport()->update(shown);
}

// Paints at once instead of waiting for the event loop. A hidden viewport keeps its waiting
// region.
void LetterArea::ShowNow() {
  if (waiting_.isEmpty() || !viewport()->isVisible()) return;
  viewport()->repaint(waiting_);
}

void LetterArea::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Viewport units times scale_ are device pixels of screen_. Layout x 10 at zoom 2 and scale 2 is
  // viewport 20 and image 40, the same as 10 times k.
  for (const QRect& r : event->region())
    painter.drawImage(r, screen_, QRect(r.topLeft() * scale_, r.size() * scale_));
  waiting_ = QRegion();
  // The caret is shown over the pixels, never drawn into them.
  shownCaret_ = QRect();
  if (hasFocus() && caretOn_) {
    const QRegion caret = CaretShape();
    if (!caret.isEmpty()) {
      // XOR with white inverts the pixels beneath, so the caret shows on dark and light alike.
      painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      for (const QRect& part : caret) painter.fillRect(ToViewport(part), Qt::white);
      shownCaret_ = caret.boundingRect();
    }
  }
  if (painted) painted();
}

void LetterArea::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  wholePending_ = true;
  RefreshWindow();
}

void LetterArea::scrollContentsBy(int, int) {
  // The area is moving the bars itself and deals with the position afterwards; without this test
  // the paint would start from inside a paint.
  if (settingBars_) return;
  const int32_t h = horizontalScrollBar()->value(), v = verticalScrollBar()->value();
  if (h == view_.hScroll && v == view_.vScroll) return;
  view_.hScroll = h;
  view_.vScroll = v;
  wholePending_ = true;
  RefreshWindow();
}

// Qt sends actionTriggered before the bar's value changes, so putting the slider back to the
// present value cancels the request.
void LetterArea::OnScrollAction(bool vertical, int action) {
  QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
  // The horizontal bar has no left-most and right-most requests.
  if (!vertical && (action == QAbstractSlider::SliderToMinimum || action == QAbstractSlider::SliderToMaximum))
    bar->setSliderPosition(bar->value());
}

// Fits the bars to the letter and takes over the position they allow. A height of 1000 in a view
// of 400 gives a maximum of 601. A widest row of 900 in a view of 700 gets a seventh of the view
// added, 1000 in all, and a maximum of 301.
void LetterArea::RefreshScrollBars(bool updateNow) {
  const int32_t vMax = std::max(0, context_.totalHeight);
  const int32_t vPage = std::max(1, view_.viewHeight);
  int32_t hMax = std::max(0, context_.widestRow);
  if (view_.viewWidth < context_.widestRow) hMax += view_.viewWidth / 7;
  const int32_t hPage = std::max(1, view_.viewWidth);
  settingBars_ = true;
  QScrollBar* v = verticalScrollBar();
  QScrollBar* h = horizontalScrollBar();
  v->setPageStep(vPage);
  v->setRange(0, std::max(0, vMax - vPage + 1));
  // Set after the range, which clamps it.
  v->setValue(view_.vScroll);
  h->setPageStep(hPage);
  h->setRange(0, std::max(0, hMax - hPage + 1));
  h->setValue(view_.hScroll);
  settingBars_ = false;
  if (v->value() != view_.vScroll || h->value() != view_.hScroll) {
    view_.vScroll = v->value();
    view_.hScroll = h->value();
    wholePending_ = true;
  }
  // Paint code passes false, as a refresh from here would call back into it; it checks
  // wholePending_ itself.
  if (updateNow && wholePending_) RefreshWindow();
}

// The bars clamp the request, so the position is read back from them. Without paintNow the change
// waits in wholePending_ for the next refresh.
void LetterArea::ScrollTo(int32_t h, int32_t v, bool paintNow) {
  settingBars_ = true;
  horizontalScrollBar()->setValue(h);
  verticalScrollBar()->setValue(v);
  settingBars_ = false;
  const int32_t newH = horizontalScrollBar()->value(), newV = verticalScrollBar()->value();
  if (newH != view_.hScroll || newV != view_.vScroll) {
    view_.hScroll = newH;
    view_.vScroll = newV;
    wholePending_ = true;
    if (paintNow) RefreshWindow();
  }
}

void LetterArea::KeepCaretVisible(bool scrollNow) {
  // The letter may have grown since the last paint; with the old range the new caret place could
  // be out of reach.
  RefreshScrollBars(false);
  const vellumite::Box caret =
      ComputeInsertionBoxes(context_, {context_.cursorLine, context_.cursorColumn}).caret;
  const int32_t x = caret.x, y = caret.y;
  const int32_t w = view_.viewWidth, hgt = view_.viewHeight;
  int32_t hPos = view_.hScroll, vPos = view_.vScroll;
  // Gets the full extent back from the bar: a maximum of 601 with a view of 400 gives 1000.
  const int32_t hMax = horizontalScrollBar()->maximum() + std::max(1, w) - 1;
  const int32_t vMax = verticalScrollBar()->maximum() + std::max(1, hgt) - 1;
  // Nothing moves while the caret keeps its margins, 5 before and 10 after. Otherwise the view
  // jumps further than needed, so the next keys need no scroll: at width 700 and position 0, a
  // caret at 695 moves the view to 695 - 600 = 95.
  if (x - 5 < hPos)
    hPos = std::max(x - w / 7, 0);
  else if (hPos + w < x + 10)
    hPos = std::min(x - w * 6 / 7, hMax);
  if (y - 5 < vPos)
    vPos = std::max(y - hgt / 5, 0);
  else if (vPos + hgt < y + 10)
    vPos = std::min(y - hgt * 4 / 5, vMax);
  ScrollTo(hPos, vPos, scrollNow);
}

// Scrolls first, then brings the caret into view, which may override the scroll. Both run without
// painting, so a key costs one refresh at the end.
void LetterArea::Apply(const KeyEffect& effect) {
  using Scroll = KeyEffect::Scroll;
  switch (effect.scroll) {
    case Scroll::None:
      break;
    case Scroll::HalfPageUp:
    case Scroll::HalfPageDown:
    case Scroll::HalfPageLeft:
    case Scroll::HalfPageRight: {
      const bool vertical = effect.scroll == Scroll::HalfPageUp || effect.scroll == Scroll::HalfPageDown;
      const bool forward = effect.scroll == Scroll::HalfPageDown || effect.scroll == Scroll::HalfPageRight;
      QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
      // Half a page each way, rounded down: a page of 401 moves 200. ScrollTo deals with a target
      // outside the range.
      const int32_t to = bar->value() + (forward ? bar->pageStep() / 2 : -(bar->pageStep() / 2));
      if (vertical)
        ScrollTo(view_.hScroll, to, false);
      else
        ScrollTo(to, view_.vScroll, false);
      break;
    }
    case Scroll::PageUp:
    case Scroll::PageDown:
      SetVerticalScroll(PageScrollPosition(effect.scroll, view_.vScroll, context_.viewHeight, CaretY()));
      break;
  }
  if (effect.caret) KeepCaretVisible(false);
  if (effect.repaint || RepaintPending()) RefreshWindow();
}

void LetterArea::SetVerticalScroll(int32_t position) {
  ScrollTo(view_.hScroll, std::max(0, position), false);
}

int32_t LetterArea::CaretY() const {
  return ComputeInsertionBoxes(context_, {context_.cursorLine, context_.cursorColumn}).caret.y;
}

void LetterArea::mousePressEvent(QMouseEvent* event) {
  // Told of any button, before focus or caret change.
  if (callbacks_.otherInput) callbacks_.otherInput();
  if (event->button() != Qt::LeftButton) return;
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  // The click places the caret; a drag from there selects (mouseMoveEvent).
  const QPoint at = FromViewport(event->position().toPoint());
  RunMovement(context_, [&] {
    context_.Doc().selection.Clear();
    ClickToCursorStop(context_, at.x() + view_.hScroll, at.y() + view_.vScroll);
  });
  // Read after the click has settled, so a drag starts from a real cursor stop and not from the
  // raw point.
  dragFrom_ = Position{context_.cursorLine, context_.cursorColumn};
  UpdateHighlights();
}

void LetterArea::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragFrom_.reset();
}

void LetterArea::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = FromViewport(event->position().toPoint());
  pointer_ = at;
  // The button is checked on each move too: if its release went elsewhere, the first move without
  // it ends the drag.
  if (dragFrom_ && (event->buttons() & Qt::LeftButton)) {
    // The selection runs from the press to the insertion point under the
    // pointer, in whole structures as Shift selects.
    const Position to = view_.hitTest(at.x() + view_.hScroll, at.y() + view_.vScroll);
    RunMovement(context_, [&] { SelectBetween(context_, *dragFrom_, to); });
    UpdateHighlights();
  } else if (dragFrom_) {
    dragFrom_.reset();
  }
  // A repeated event at the same point needs no new hover.
  if (at == lastMouse_ || at.x() == 0 || at.y() == 0) return;
  lastMouse_ = at;
  UpdateHover(at.x(), at.y());
}

bool LetterArea::viewportEvent(QEvent* event) {
  // The insertion point under the pointer looks like a caret: it goes when
  // the pointer leaves the letter, where no click would put it.
  if (event->type() == QEvent::Enter)
    pointer_ = FromViewport(static_cast<QEnterEvent*>(event)->position().toPoint());
  if (event->type() == QEvent::Leave) pointer_.reset();
  if (event->type() == QEvent::Leave && view_.highlights.hoverDrawn) {
    // Marked before the removal, since afterwards the hover's box would no longer be counted.
    MarkHighlights();
    vellumite::RemoveHover(*canvas_, view_);
    // No real point matches this, so coming back to the very same place draws the hover again.
    lastMouse_ = QPoint(-1, -1);
    Show();
  }
  return QAbstractScrollArea::viewportEvent(event);
}

// The base class is not called, so arrow and page keys do not scroll the area by themselves.
void LetterArea::keyPressEvent(QKeyEvent* event) {
  if (callbacks_.key) callbacks_.key(*event, true);
}

void LetterArea::keyReleaseEvent(QKeyEvent* event) {
  if (callbacks_.key) callbacks_.key(*event, false);
}

void LetterArea::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  canvas_->SetFocused(true);
  // Starts lit, so the caret shows at once instead of after the first blink.
  caretOn_ = true;
  if (blink_.interval() > 0) blink_.start();
  if (callbacks_.focused) callbacks_.focused();
  UpdateHighlights();
}

void LetterArea::focusOutEvent(QFocusEvent* event) {
  if (callbacks_.otherInput) callbacks_.otherInput();
  QAbstractScrollArea::focusOutEvent(event);
  blink_.stop();
  canvas_->SetFocused(false);
  canvas_->HideCaret();
  // The canvas caret is already hidden and CaretRect would be empty, so the place last painted is
  // used. Without focus paintEvent draws no caret there.
  viewport()->update(ToViewport(shownCaret_));
}

bool LetterArea::focusNextPrevChild(bool) {
  // Tab is a key of the letter: the focus moves when it is released.
  return false;
}

bool LetterArea::event(QEvent* event) {
  // Every key belongs to the letter: no shortcut of the application takes one.
  if (event->type() == QEvent::ShortcutOverride) {
    // Accepting the override makes Qt deliver the key as an ordinary press instead of firing a
    // shortcut.
    event->accept();
    return true;
  }
  return QAbstractScrollArea::event(event);
}

}  // namespace vellumite
