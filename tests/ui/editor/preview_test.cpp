// The preview of a message's letter: painted into its rectangle only, on
// white, without the boxes of empty slots, sharp at a zoom.

#include <gtest/gtest.h>

#include <QImage>

#include "editor/letter_window.h"
#include "tests/ui/editor/letter_fixture.h"

namespace vellumite::test {
namespace {

int InkIn(const QImage& image, const QRect& rect) {
  int ink = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) ++ink;
  return ink;
}

using PreviewTest = LetterWindowTest;

TEST_F(PreviewTest, PaintsTheLetterIntoItsRectangleOnly) {
  Message& message = NewMessage("Hello $(F(a|b))\n");
  QImage target(300, 200, QImage::Format_RGB32);
  target.fill(qRgb(255, 0, 0));
  const QRect rect(20, 10, 200, 100);
  LetterWindow::RenderPreview(message, rect, target, 1);
  EXPECT_GT(InkIn(target, rect), 0);
  // Outside the rectangle the target is as it was.
  EXPECT_EQ(target.pixel(19, 50), qRgb(255, 0, 0));
  EXPECT_EQ(target.pixel(220, 50), qRgb(255, 0, 0));
  EXPECT_EQ(target.pixel(100, 110), qRgb(255, 0, 0));
  // The preview changes nothing in the message.
  EXPECT_FALSE(message.Dirty());
}

TEST_F(PreviewTest, EmptySlotsShowNoBoxes) {
  Message& empty = NewMessage("$(F(?|?))\n");
  Message& filled = NewMessage("$(F(a|b))\n");
  QImage a(200, 100, QImage::Format_RGB32), b(200, 100, QImage::Format_RGB32);
  LetterWindow::RenderPreview(empty, QRect(0, 0, 200, 100), a, 1);
  LetterWindow::RenderPreview(filled, QRect(0, 0, 200, 100), b, 1);
  // Only the fraction's bar is inked where the slots are empty.
  EXPECT_GT(InkIn(b, a.rect()), InkIn(a, a.rect()));
  EXPECT_GT(InkIn(a, a.rect()), 0);
}

TEST_F(PreviewTest, AtZoomTwoTheLetterFillsTwiceTheDevicePixels) {
  Message& message = NewMessage("Hello $(F(a|b))\n");
  QImage one(200, 100, QImage::Format_RGB32), two(400, 200, QImage::Format_RGB32);
  LetterWindow::RenderPreview(message, QRect(0, 0, 200, 100), one, 1);
  LetterWindow::RenderPreview(message, QRect(0, 0, 200, 100), two, 2);
  const int inkOne = InkIn(one, one.rect()), inkTwo = InkIn(two, two.rect());
  // Four device pixels for each letter pixel, give or take the edges.
  EXPECT_GT(inkTwo, 3 * inkOne);
  EXPECT_LT(inkTwo, 6 * inkOne);
}

}  // namespace
}  // namespace vellumite::test
