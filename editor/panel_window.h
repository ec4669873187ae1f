#pragma once
// The panel window of a letter window: a small top-most window beside the
// letter window that shows the picture of the layer in force. It never takes
// the keyboard focus, so the letter area keeps every key, the release of the
// held modifier included.
//
// The letter window's ShowPanel (the keyboard's host call) is
//   panels.ShowPanel(layer); RefreshWindow();
// and its ClosePanel is panels.ClosePanel().

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "editor/keyboard/key_commands.h"
#include "render/canvas/pixel_buffer.h"

namespace vellumite {

class PanelWindow : public QWidget {
 public:
  // A picture of w x h shows in a window of (w + 2) x (h + 2): a one-pixel
  // grey frame, the picture's white ground pale yellow.
  PanelWindow(QWidget* owner, const PixelBuffer& picture);
  const QImage& Image() const { return image_; }
  // Clicks on the picture go to `clicked` (the point in the picture's
  // pixels, whether Shift was held); without it the panel lets the mouse
  // through.
  void TakeClicks(std::function<void(QPoint at, bool shift)> clicked);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QImage image_;
  std::function<void(QPoint, bool)> clicked_;
};

// Where a panel of `size` stands for a frame at `frame` (its outer place)
// on a screen whose free part is `available`: right of the frame with its top
// at the frame's, else left of it, else at the screen's edge where there is
// more room; always inside `available`, at its top-left corner when the
// panel is larger.
QPoint PanelPlace(QSize size, const QRect& frame, const QRect& available);

class LayerPanels {
 public:
  // A row of the command list clicked: its command, and whether Shift was
  // held.
  using CommandClicked = std::function<void(KeyCommand command, bool shift)>;
  // The panels belong to the frame: they close with it.
  explicit LayerPanels(QWidget* frame, CommandClicked commandClicked = {})
      : frame_(frame), commandClicked_(std::move(commandClicked)) {}
  ~LayerPanels() { ClosePanel(); }
  LayerPanels(const LayerPanels&) = delete;
  LayerPanels& operator=(const LayerPanels&) = delete;

  // Closes the open panel and opens the one of the layer (0 opens none).
  void ShowPanel(int32_t layer);
  // Shows a picture beside the frame, on the screen the frame is on
  // (PanelPlace).
  void OpenPanel(const PixelBuffer& picture);
  void ClosePanel();

  // The open panel window, or nullptr.
  PanelWindow* Window() const { return window_.data(); }
  int32_t ShownLayer() const { return window_ ? layer_ : 0; }

 private:
  QWidget* frame_;
  CommandClicked commandClicked_;
  QPointer<PanelWindow> window_;
  int32_t layer_ = 0;
};

}  // namespace vellumite
