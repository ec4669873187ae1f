// Every test of this program measures with the fixed font, so widths are
// known numbers (8 pixels for most characters at size 16, a space 4).

#include <gtest/gtest.h>

#include <memory>

#include "platform/fake/fixed_font_source.h"
#include "render/metrics.h"

namespace vellumite::test {
namespace {

class FontEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { scope_ = std::make_unique<ScopedFontSource>(font_); }
  void TearDown() override { scope_.reset(); }

 private:
  FixedFontSource font_;
  std::unique_ptr<ScopedFontSource> scope_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FontEnvironment);

}  // namespace
}  // namespace vellumite::test
