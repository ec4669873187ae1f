// One application for the widget test programs, with the real font and the
// program's language file beside the executable.

#include <gtest/gtest.h>

#include <QApplication>

#include "platform/api/font_source.h"
#include "platform/freetype/freetype_font_source.h"
#include "text/program_directory.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The language file and the other data files are beside the test.
  vellumite::SetProgramDirectory(VELLUMITE_RUNTIME_DIR);
  vellumite::FreeTypeFontSource fonts;
  vellumite::SetFontSource(&fonts);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  vellumite::SetFontSource(nullptr);
  return result;
}
