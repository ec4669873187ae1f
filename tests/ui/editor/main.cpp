// The widgets need a QApplication; offscreen, so no display is needed. The
// letters are measured with the fixed font, so places are known numbers; the
// clipboard and the Caps Lock state are the client's own.
#include <gtest/gtest.h>

#include <QApplication>

#include "editor/keyboard/keyboard.h"
#include "platform/fake/fixed_font_source.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/x11/caps_lock_x11.h"
#include "render/metrics.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // A caret that does not blink: what a test sees does not depend on time.
  QApplication::setCursorFlashTime(0);
  vellumite::FixedFontSource font;
  vellumite::ScopedFontSource scope(font);
  vellumite::QtClipboard clipboard;
  vellumite::SetClipboard(&clipboard);
  const std::unique_ptr<vellumite::CapsLockState> capsLock = vellumite::CreateCapsLockState();
  vellumite::Keyboard::Shared().SetCapsLock(capsLock.get());
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  vellumite::Keyboard::Shared().SetCapsLock(nullptr);
  vellumite::SetClipboard(nullptr);
  return result;
}
