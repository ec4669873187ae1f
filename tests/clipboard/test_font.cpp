// The editing commands measure cells: every test here measures with one fixed
// font (each character half its cell height wide, a space a quarter).

#include <gtest/gtest.h>

#include "platform/api/font_source.h"
#include "render/metrics.h"

namespace vellumite {
namespace {

class HalfHeightFont : public FontSource {
 public:
  int32_t Advance(int32_t cellHeight, FontWeight, char16_t unit) override {
    return unit == u' ' ? cellHeight / 4 : cellHeight / 2;
  }
  GlyphBitmap Glyph(int32_t, FontWeight, char16_t) override { return {}; }
};

class FontEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    SetFontSource(&font_);
    ResetWidthCaches();
  }

 private:
  HalfHeightFont font_;
};

const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new FontEnvironment);

}  // namespace
}  // namespace vellumite
