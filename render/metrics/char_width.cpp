#include <array>
#include <vector>

#include "platform/api/font_source.h"
#include "render/glyphs/symbol_designs.h"
#include "render/metrics.h"

namespace vellumite {
namespace {

constexpr int32_t kCachedCharacters = 9000;
constexpr std::array<int32_t, 3> kSizeClasses = {16, 14, 12};

// The widths of characters 0..8999 for the three size classes of one weight.
// Filled all at once on the first request of that weight; a failure while
// filling leaves the set unloaded, so the next request tries again.
struct WidthSet {
  bool loaded = false;
  std::array<std::vector<int32_t>, 3> tables;
};

WidthSet& SetOf(FontWeight weight) {
  static WidthSet normal;
  static WidthSet bold;
  return weight == FontWeight::Bold ? bold : normal;
}

int SizeClassIndex(int32_t size) {
  for (int i = 0; i < 3; ++i) {
    if (kSizeClasses[i] == size) return i;
  }
  return -1;
}

void FillSet(WidthSet& set, FontWeight weight) {
  FontSource& source = CurrentFontSource();
  std::array<std::vector<int32_t>, 3> tables;
  for (int i = 0; i < 3; ++i) {
    tables[i].resize(kCachedCharacters);
    for (int32_t c = 0; c < kCachedCharacters; ++c) {
      tables[i][c] = source.Advance(kSizeClasses[i], weight, static_cast<char16_t>(c));
    }
  }
  set.tables = std::move(tables);
  set.loaded = true;
}

int32_t CharWidth(FontWeight weight, int32_t size, char16_t character) {
  if (size == 0) return 0;
  WidthSet& set = SetOf(weight);
  if (!set.loaded) {
    FillSet(set, weight);
    // The first request is answered by a direct measurement, as every later
    // request outside the tables is.
  } else if (character < kCachedCharacters) {
    const int index = SizeClassIndex(size);
    if (index >= 0) return set.tables[index][character];
    if (character == u' ') return 0;
  }
  return CurrentFontSource().Advance(size, weight, character);
}

}  // namespace

int32_t NormalCharWidth(int32_t size, char16_t character) {
  return CharWidth(FontWeight::Normal, size, character);
}

int32_t BoldCharWidth(int32_t size, char16_t character) {
  return CharWidth(FontWeight::Bold, size, character);
}

void ResetInkCache();

void ResetWidthCaches() {
  ResetInkCache();
  ResetSideBearingCache();
  SetOf(FontWeight::Normal) = WidthSet{};
  SetOf(FontWeight::Bold) = WidthSet{};
}

}  // namespace vellumite
