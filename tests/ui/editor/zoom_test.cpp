// On a dense screen (run with QT_SCALE_FACTOR=2) the letter area draws the
// letter at the whole zoom of the screen and shows its pixels one for one:
// nothing is scaled or smoothed on the way to the widget.

#include <gtest/gtest.h>

#include <QApplication>

#include "editor/letter_area.h"
#include "tests/ui/editor/letter_fixture.h"
#include "tests/ui/editor/widget_keys.h"

namespace vellumite::test {
namespace {

using ZoomTest = LetterWindowTest;

TEST_F(ZoomTest, TheLetterIsDrawnAtTheScreensZoomAndShownPixelForPixel) {
  LetterWindow& window = Open(NewMessage("Dense $(F(a|R(|b)))\n"), 500, 300);
  auto* area = Find<LetterArea>(window, "VellumiteMDIChild");
  const qreal ratio = area->viewport()->devicePixelRatioF();
  if (ratio < 2) GTEST_SKIP() << "device pixel ratio " << ratio << ": run with QT_SCALE_FACTOR=2";
  const int k = static_cast<int>(ratio);
  QApplication::setActiveWindow(window.Frame());
  area->setFocus();
  PlayKeysOnWidgets(area, "End \"x\"");
  ASSERT_EQ(area->Scale(), k);
  EXPECT_EQ(area->Canvas().Zoom(), k);
  const QImage& screen = area->ScreenImage();
  EXPECT_EQ(screen.size(), area->viewport()->size() * k);
  EXPECT_EQ(screen.devicePixelRatio(), k);
  // Every device pixel of the screen image is the canvas's own pixel.
  const PixelBuffer& surface = area->Canvas().Window();
  int differing = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) {
      const Colour c = surface.Get(x + k, y + k);
      if (screen.pixel(x, y) != qRgb(RedOf(c), GreenOf(c), BlueOf(c))) ++differing;
    }
  EXPECT_EQ(differing, 0);
  // The keystroke's rows, painted in place at the zoom, are what a whole
  // paint gives.
  const PixelBuffer partial = surface;
  area->LetterReplaced();
  EXPECT_TRUE(partial == area->Canvas().Window());
}

}  // namespace
}  // namespace vellumite::test
