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

// The longest run of rows in which two neighbouring columns are both inked:
// the height of the glyph's thickest vertical stroke two pixels wide.
int32_t DoubleStemRows(const GlyphBitmap& g) {
  int32_t best = 0;
  for (int32_t c = 0; c + 1 < g.width; ++c) {
    int32_t run = 0;
    for (int32_t r = 0; r < g.height; ++r) {
      const size_t at = static_cast<size_t>(r) * g.width + c;
      run = g.ink[at] != 0 && g.ink[at + 1] != 0 ? run + 1 : 0;
      best = std::max(best, run);
    }
  }
  return best;
}

// In the normal weight at the text sizes every letter of Latin, Greek and
// Cyrillic has one-pixel stems, so none of them (F, f, the vertical of +
// among them) reads as bold beside the others.
TEST_F(RealFont, NormalLettersHaveOnePixelStems) {
  const std::pair<char16_t, char16_t> ranges[] = {
      {u'!', u'~'}, {u'\u00C0', u'\u017F'}, {u'\u0391', u'\u03C9'}, {u'\u0410', u'\u044F'}};
  for (const int32_t size : {16, 14, 12}) {
    std::u16string heavy;
    for (const auto& [first, last] : ranges)
      for (char16_t c = first; c <= last; ++c) {
        const GlyphBitmap g = Source().Glyph(size, FontWeight::Normal, c);
        const int32_t rows = DoubleStemRows(g);
        if (rows >= 5 && 2 * rows >= g.height) heavy += c;
      }
    EXPECT_EQ(heavy, u"") << "size " << size << ": " << heavy.size() << " letters with two-pixel stems";
  }
  // The advances stay the font's own whole pixels.
  EXPECT_EQ(Source().Advance(16, FontWeight::Normal, u'F'), 9);
  EXPECT_EQ(Source().Advance(16, FontWeight::Normal, u'f'), 4);
  EXPECT_EQ(Source().Advance(16, FontWeight::Normal, u'+'), 8);
}

TEST_F(RealFont, SmoothGlyphsCarryCoverage) {
  const GlyphBitmap g = Source().SmoothGlyph(32, FontWeight::Normal, u'o');
  ASSERT_EQ(g.ink.size(), static_cast<size_t>(g.width) * g.height);
  const auto partial = std::count_if(g.ink.begin(), g.ink.end(), [](uint8_t v) { return v > 0 && v < 255; });
  const auto full = std::count(g.ink.begin(), g.ink.end(), 255);
  EXPECT_GT(partial, 0);
  EXPECT_GT(full, 0);
  EXPECT_NEAR(g.top + g.height, Source().Baseline(32, FontWeight::Normal), 1);  // on the baseline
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
