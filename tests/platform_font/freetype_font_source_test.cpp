#include "platform/freetype/freetype_font_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "render/metrics.h"
#include "text/errors.h"

namespace vellumite {
namespace {

// Checks against the real font that fontconfig gives for "Arial".
class RealFont : public ::testing::Test {
 protected:
  static FreeTypeFontSource& Source() {
    static FreeTypeFontSource source;
    return source;
  }
};

TEST_F(RealFont, MatchesLiberationSans) {
  EXPECT_EQ(Source().FamilyName(FontWeight::Normal), "Liberation Sans");
  EXPECT_EQ(Source().FamilyName(FontWeight::Bold), "Liberation Sans");
  EXPECT_NE(Source().FontFile(FontWeight::Normal), Source().FontFile(FontWeight::Bold));
}

TEST_F(RealFont, EmAndBaselineFollowTheCellHeight) {
  struct Row {
    int32_t height;
    int32_t em;
    int32_t baseline;
  };
  for (const Row& row : {Row{16, 14, 13}, Row{14, 13, 11}, Row{12, 11, 10}, Row{13, 12, 11}}) {
    EXPECT_EQ(Source().EmPixels(row.height, FontWeight::Normal), row.em) << row.height;
    EXPECT_EQ(Source().Baseline(row.height, FontWeight::Normal), row.baseline) << row.height;
  }
}

TEST_F(RealFont, WidthsAreStableAndPlausible) {
  const int32_t m = Source().Advance(16, FontWeight::Normal, u'M');
  const int32_t i = Source().Advance(16, FontWeight::Normal, u'i');
  EXPECT_GT(m, i);
  EXPECT_GT(i, 0);
  EXPECT_EQ(Source().Advance(16, FontWeight::Normal, u'M'), m);
  EXPECT_GE(Source().Advance(16, FontWeight::Bold, u'M'), m);
  EXPECT_GE(Source().Advance(16, FontWeight::Normal, u'M'), Source().Advance(12, FontWeight::Normal, u'M'));
  // A character the font lacks measures as its missing glyph.
  EXPECT_EQ(Source().Advance(16, FontWeight::Normal, u'\uE000'),
            Source().Advance(16, FontWeight::Normal, u'\uE001'));
}

TEST_F(RealFont, MeasuringThroughTheCachesGivesTheFontsWidths) {
  ScopedFontSource scoped(Source());
  for (const char16_t c : {u'a', u'M', u'=', u'\u03B1', u'\u3042'}) {
    EXPECT_EQ(NormalCharWidth(16, c), Source().Advance(16, FontWeight::Normal, c));
    EXPECT_EQ(NormalCharWidth(16, c), NormalCharWidth(16, c));
    EXPECT_EQ(BoldCharWidth(12, c), Source().Advance(12, FontWeight::Bold, c));
  }
}

TEST_F(RealFont, GlyphHasInkInsideTheCell) {
  const GlyphBitmap glyph = Source().Glyph(16, FontWeight::Normal, u'M');
  ASSERT_GT(glyph.width, 0);
  ASSERT_GT(glyph.height, 0);
  ASSERT_EQ(glyph.ink.size(), static_cast<size_t>(glyph.width) * glyph.height);
  int inked = 0;
  for (const uint8_t dot : glyph.ink) {
    EXPECT_LE(dot, 1);
    inked += dot;
  }
  EXPECT_GT(inked, 10);
  EXPECT_GE(glyph.top, 0);
  EXPECT_LE(glyph.top + glyph.height, 16);
  EXPECT_EQ(glyph.top + glyph.height, 13);  // 'M' stands on the baseline
  const GlyphBitmap space = Source().Glyph(16, FontWeight::Normal, u' ');
  EXPECT_EQ(std::count(space.ink.begin(), space.ink.end(), 1), 0);
}

TEST_F(RealFont, CellHeightsOutsideTheRangeAreRefused) {
  for (const int32_t height : {0, -5, FreeTypeFontSource::kMaxCellHeight + 1}) {
    try {
      Source().Advance(height, FontWeight::Normal, u'x');
      ADD_FAILURE() << "height " << height << " accepted";
    } catch (const SException& e) {
      EXPECT_EQ(e.Code(), kErrorFontCreate);
    }
  }
}

std::string WriteTemp(const std::string& name, const std::string& bytes) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Font files that cannot be used raise a font error, never crash.
TEST(BrokenFontFiles, RaiseAFontError) {
  FreeTypeFontSource good;
  std::ifstream in(good.FontFile(FontWeight::Normal), std::ios::binary);
  const std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(font.size(), 1000u);
  std::string corrupt = font;
  for (size_t i = 12; i < 12 + 16 * 20 && i < corrupt.size(); ++i)
    corrupt[i] = '\xff';  // the table directory
  struct Row {
    const char* name;
    std::string path;
  };
  const Row rows[] = {
      {"Missing", ::testing::TempDir() + "no-such-font.ttf"},
      {"Empty", WriteTemp("empty.ttf", "")},
      {"Truncated", WriteTemp("truncated.ttf", font.substr(0, 200))},
      {"NotAFont", WriteTemp("text.ttf", "this is not a font file at all")},
      {"CorruptDirectory", WriteTemp("corrupt.ttf", corrupt)},
  };
  for (const Row& row : rows) {
    try {
      FreeTypeFontSource source(row.path, good.FontFile(FontWeight::Bold));
      // A face that opened must still measure or fail cleanly.
      source.Advance(16, FontWeight::Normal, u'x');
      ADD_FAILURE() << row.name << " accepted";
    } catch (const SException& e) {
      EXPECT_EQ(e.Code(), kErrorFontCreate) << row.name;
    }
  }
}

}  // namespace
}  // namespace vellumite
