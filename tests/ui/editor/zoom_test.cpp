// On a dense screen (run with QT_SCALE_FACTOR=2) the letter area draws the
// letter at the whole zoom of the screen and shows its pixels one for one:
// nothing is scaled or smoothed on the way to the widget.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>

#include "editor/letter_area.h"
#include "render/paint/paint.h"
#include "tests/document_edit/script.h"
#include "tests/ui/editor/letter_fixture.h"
#include "tests/ui/editor/widget_keys.h"

namespace vellumite::test {
namespace {

using ZoomTest = LetterWindowTest;

// How many device pixels of the screen image are not the canvas's own.
int PixelsNotTheCanvass(LetterArea& area) {
  const QImage& screen = area.ScreenImage();
  const PixelBuffer& surface = area.Canvas().Window();
  const int k = area.Canvas().Zoom();
  int differing = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) {
      const Colour c = surface.Get(x + k, y + k);
      if (screen.pixel(x, y) != qRgb(RedOf(c), GreenOf(c), BlueOf(c))) ++differing;
    }
  return differing;
}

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
  EXPECT_EQ(PixelsNotTheCanvass(*area), 0);
  // The keystroke's rows, painted in place at the zoom, are what a whole
  // paint gives.
  const PixelBuffer partial = area->Canvas().Window();
  area->LetterReplaced();
  EXPECT_TRUE(partial == area->Canvas().Window());
}

void CtrlWheel(LetterArea& area, int delta) {
  const QPoint at(20, 20);
  QWheelEvent wheel(at, area.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(area.viewport(), &wheel);
}

TEST_F(ZoomTest, TheWritersZoomDrawsTheLetterSharpAndTheMouseFollowsIt) {
  LetterWindow& window = Open(NewMessage("Zoom $(F(a|R(|b))) abc\n"), 500, 300);
  auto* area = Find<LetterArea>(window, "VellumiteMDIChild");
  QApplication::setActiveWindow(window.Frame());
  area->setFocus();
  const int ratio = area->Scale();
  std::vector<int> heard;
  area->zoomed = [&](int zoom) { heard.push_back(zoom); };
  for (int zoom : {1, 3}) {
    area->SetZoom(zoom);
    PlayKeysOnWidgets(area, "End");
    // A keystroke paints its rows, not the whole letter, at every zoom.
    area->ResetCounts();
    PlayKeysOnWidgets(area, "\"x\"");
    EXPECT_EQ(area->Counts().whole, 0) << zoom;
    const int k = area->Canvas().Zoom();
    ASSERT_EQ(k, std::min(zoom * ratio, 4)) << zoom;
    const int shown = k / ratio;
    // The view holds fewer layout pixels; every device pixel is the canvas's.
    EXPECT_EQ(area->View().viewWidth, (area->viewport()->width() + shown - 1) / shown);
    EXPECT_EQ(PixelsNotTheCanvass(*area), 0) << zoom;
    // A click on the zoomed letter lands where the writer sees it: before
    // the "b" of "abc".
    const auto& cells = area->Context().Doc().lines[0].cells;
    const auto lastB =
        std::find_if(cells.rbegin(), cells.rend(), [](const Cell& c) { return c.code == u'b'; });
    const int32_t column = static_cast<int32_t>(cells.rend() - lastB) - 1;
    const InsertionBoxes b = ComputeInsertionBoxes(area->Context(), {0, column});
    QTest::mouseClick(area->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((b.caret.x + 1) * shown, (b.caret.y + b.caret.height / 2) * shown));
    PlayKeysOnWidgets(area, "\"Y\"");
    EXPECT_NE(MarkedNotation(area->Context()).find("aY‸bcx"), std::string::npos)
        << MarkedNotation(area->Context());
    PlayKeysOnWidgets(area, "Bksp");
  }
  // Ctrl + the wheel steps the zoom within 1 to 4, and says so.
  area->SetZoom(1);
  CtrlWheel(*area, 120);
  CtrlWheel(*area, 120);
  EXPECT_EQ(area->Zoom(), 3);
  for (int i = 0; i < 3; ++i) CtrlWheel(*area, 120);
  EXPECT_EQ(area->Zoom(), 4);
  for (int i = 0; i < 5; ++i) CtrlWheel(*area, -120);
  EXPECT_EQ(area->Zoom(), 1);
  EXPECT_EQ(heard, (std::vector<int>{2, 3, 4, 3, 2, 1}));
  QTest::mouseMove(area->viewport(), QPoint(0, 30));
}

// The zoom keys of the Ctrl layer (the command panel lists them) step the
// zoom as the wheel does, each press while Ctrl is held, and type nothing.
TEST_F(ZoomTest, TheZoomKeysStepTheZoomAndLeaveTheLetterAsItWas) {
  LetterWindow& window = Open(NewMessage("Zoom keys\n"), 500, 300);
  auto* area = Find<LetterArea>(window, "VellumiteMDIChild");
  QApplication::setActiveWindow(window.Frame());
  area->setFocus();
  area->SetZoom(1);
  std::vector<int> heard;
  area->zoomed = [&](int zoom) { heard.push_back(zoom); };
  const std::string before = MarkedNotation(area->Context());
  struct Step {
    const char* keys;
    int zoom;
  };
  const Step kSteps[] = {
      {"+Ctrl = = -Ctrl", 3}, {"+Ctrl +Shift = -Shift -Ctrl", 4},
      {"+Ctrl = -Ctrl", 4},   {"+Ctrl - -Ctrl", 3},
      {"+Ctrl 0 -Ctrl", 1},   {"+Ctrl - -Ctrl", 1},
  };
  for (const Step& step : kSteps) {
    PlayKeysOnWidgets(area, step.keys);
    EXPECT_EQ(area->Zoom(), step.zoom) << step.keys;
    EXPECT_EQ(area->Canvas().Zoom(), std::min(step.zoom * area->Scale(), 4)) << step.keys;
  }
  EXPECT_EQ(heard, (std::vector<int>{2, 3, 4, 3, 1}));
  EXPECT_EQ(MarkedNotation(area->Context()), before);
}

}  // namespace
}  // namespace vellumite::test
