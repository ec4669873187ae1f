// Every test of this program measures with one fixed font, so widths are
// known numbers: each character is half its cell height wide (8 at size 16,
// 7 at 14, 6 at 12), a space a quarter.

#include <gtest/gtest.h>

#include "platform/api/font_source.h"
#include "render/metrics.h"

namespace vellumite::test {
namespace {

class HalfHeightFont : public FontSource {
 public:
  int32_t Advance(int32_t cellHeight, FontWeight, char16_t unit) override {
    return unit == u' ' ? cellHeight / 4 : cellHeight / 2;
  }
  GlyphBitmap Glyph(int32_t, FontWeight, char16_t) override { return {}; }
};

class FontEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    SetFontSource(&font_);
    ResetWidthCaches();
  }

 private:
  HalfHeightFont font_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FontEnvironment);

}  // namespace
}  // namespace vellumite::test
