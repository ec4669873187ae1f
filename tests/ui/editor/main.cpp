// The widgets need a QApplication; offscreen, so no display is needed. The
// letters are measured with the fixed font, so places are known numbers.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/fake/fixed_font_source.h"
#include "render/metrics.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // A caret that does not blink: what a test sees does not depend on time.
  QApplication::setCursorFlashTime(0);
  vellumite::FixedFontSource font;
  vellumite::ScopedFontSource scope(font);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
