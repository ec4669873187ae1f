#pragma once
// The one QApplication of the widget tests, made on first use under the
// offscreen platform (or the one the test program made itself).

#include <QApplication>

namespace vellumite {

inline QApplication& TestApplication() {
  // A test program that makes its own in main() keeps it.
  if (auto* made = qobject_cast<QApplication*>(QCoreApplication::instance())) return *made;
  static int argc = 1;
  static char name[] = "ui_tests";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace vellumite
