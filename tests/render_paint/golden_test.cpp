// Exact pixels against the golden images in tests/data/paint. They are made
// on purpose only:  VELLUMITE_REGENERATE_GOLDEN=1 build/bin/render_paint_tests
// (then look at the changed images before committing them).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "export/letter_files.h"
#include "export/letter_image.h"
#include "platform/freetype/freetype_font_source.h"
#include "render/glyphs/glyphs.h"
#include "render/glyphs/symbol_designs.h"
#include "render/paint/paint.h"
#include "store/safe_write.h"
#include "tests/render_paint/letter_fixture.h"
#include "tests/render_paint/paint_test_support.h"

namespace vellumite {
namespace {

using test::CompareWithGolden;
using test::LetterTest;

// Unlike a cell placed at the origin, this one has its axis in sheet coordinates: y 2 and size 16
// give axis 10.
Cell At(CellCode code, int32_t size, int32_t x, int32_t y, int32_t width, int32_t height) {
  Cell cell;
  cell.code = code;
  cell.size = static_cast<int16_t>(size);
  cell.axis = static_cast<int16_t>(y + size / 2);
  cell.x = x;
  cell.y = y;
  cell.width = width;
  cell.height = height;
  return cell;
}

// The name of a golden picture at a zoom: "_zoom_K" after it above 1.
std::string AtZoom(const std::string& name, int32_t zoom) {
  return zoom == 1 ? name : name + "_zoom_" + std::to_string(zoom);
}

struct SheetCase {
  int32_t size;
  int32_t zoom;
};

class GlyphSheetTest : public LetterTest, public ::testing::WithParamInterface<SheetCase> {};

// Every symbol glyph of one size class, ten to a row, 20 pixels apart.
TEST_P(GlyphSheetTest, EverySymbolGlyphOfTheSizeClass) {
  const int32_t size = GetParam().size, zoom = GetParam().zoom;
  constexpr int32_t kPerRow = 10, kPitchX = 20;
  const int32_t pitchY = size + 4;
  const int32_t count = kLastSymbolGlyph - kFirstSymbolGlyph + 1;
  PixelBuffer sheet(kPerRow * kPitchX * zoom, (count + kPerRow - 1) / kPerRow * pitchY * zoom, kWhite);
  RasterCanvas canvas(font, 0, 0, zoom);
  canvas.BeginTarget(sheet);
  for (int32_t i = 0; i < count; ++i) {
    const CellCode code = static_cast<CellCode>(kFirstSymbolGlyph + i);
    Cell cell = At(code, size, (i % kPerRow) * kPitchX + 2, (i / kPerRow) * pitchY + 2, 0, size);
    MeasureCell(cell, code, size);
    cell.x = (i % kPerRow) * kPitchX + 2;
    cell.y = (i / kPerRow) * pitchY + 2;
    PaintSymbolGlyph(canvas, cell, 0, 0);
  }
  canvas.EndTarget();
  EXPECT_EQ(CompareWithGolden(sheet, AtZoom("symbols_" + std::to_string(size), zoom)), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, GlyphSheetTest,
                         ::testing::Values(SheetCase{16, 1}, SheetCase{14, 1}, SheetCase{12, 1},
                                           SheetCase{16, 3}, SheetCase{12, 3}),
                         [](const auto& info) {
                           return "Size" + std::to_string(info.param.size) + "Zoom" +
                                  std::to_string(info.param.zoom);
                         });

class ZoomSheetTest : public LetterTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ZoomSheetTest, EveryDelimiterAtHeightsAroundItsBreakpoints) {
  const int32_t zoom = GetParam();
  const int32_t heights[] = {12, 13, 14, 15, 16, 17, 18, 24, 25, 40};
  constexpr int32_t kPitchX = 12;
  int32_t total = 0;
  for (const int32_t h : heights) total += h + 4;
  PixelBuffer sheet(23 * kPitchX * zoom, total * zoom, kWhite);
  RasterCanvas canvas(font, 0, 0, zoom);
  canvas.BeginTarget(sheet);
  int32_t y = 2;
  for (const int32_t h : heights) {
    for (CellCode code = kFirstDelimiter; code <= kLastDelimiter; ++code) {
      Cell cell;
      MeasureCell(cell, code, h);
      cell.x = (code - kFirstDelimiter) * kPitchX + 2;
      cell.y = y;
      PaintDelimiter(canvas, cell, 0, 0);
    }
    y += h + 4;
  }
  canvas.EndTarget();
  EXPECT_EQ(CompareWithGolden(sheet, AtZoom("delimiters", zoom)), "");
}

TEST_P(ZoomSheetTest, EveryAccentAtWidthsAroundItsBands) {
  const int32_t zoom = GetParam();
  const int32_t widths[] = {5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 20, 30};
  constexpr int32_t kPitchY = 8;
  int32_t total = 0;
  for (const int32_t w : widths) total += w + 4;
  PixelBuffer sheet(total * zoom, 12 * kPitchY * zoom, kWhite);
  RasterCanvas canvas(font, 0, 0, zoom);
  canvas.BeginTarget(sheet);
  int32_t x = 2;
  for (const int32_t w : widths) {
    for (CellCode code = kFirstAccent; code <= kLastAccent; ++code) {
      Cell cell;
      MeasureCell(cell, code, 16);
      cell.x = x;
      cell.y = (code - kFirstAccent) * kPitchY + 1;
      cell.width = w;
      PaintAccent(canvas, cell, 0, 0);
    }
    x += w + 4;
  }
  canvas.EndTarget();
  EXPECT_EQ(CompareWithGolden(sheet, AtZoom("accents", zoom)), "");
}

INSTANTIATE_TEST_SUITE_P(Zooms, ZoomSheetTest, ::testing::Values(1, 3));

struct LetterGolden {
  const char* name;
  const char* letter;
  int32_t width, height;
  int32_t zoom = 1;
};

class LetterGoldenTest : public LetterTest, public ::testing::WithParamInterface<LetterGolden> {};

// The whole letter area as the window shows it, caret neighbours included.
TEST_P(LetterGoldenTest, PaintsTheLetterArea) {
  const LetterGolden& g = GetParam();
  Load(g.letter, g.width, g.height);
  view.zoom = g.zoom;
  RasterCanvas canvas(font, 0, 0);
  PaintLetter(canvas, view);
  EXPECT_EQ(CompareWithGolden(canvas.Window(), AtZoom(g.name, g.zoom)), "");
}

INSTANTIATE_TEST_SUITE_P(
    Letters, LetterGoldenTest,
    ::testing::Values(
        LetterGolden{"root_over_fraction", "$(R(?|F(a|b)))", 40, 50},
        LetterGolden{"cube_root", "x$(R(3|yz))", 50, 30}, LetterGolden{"matrix", "$(M[()](a,b;c,d))", 50, 50},
        LetterGolden{"matrix_empty_left", "$(M[.|](1,22;333,4))", 70, 50},
        LetterGolden{"stretched_delimiter_and_sum", "$(B[()](F(a|F(b|c))){60177}{60173})", 70, 70},
        LetterGolden{"big_operators_in_a_fraction", "$(F({60177}{60178}|{60173}{60174}))", 50, 50},
        LetterGolden{"decorations", "$(D(:hat|ab|) D(:tilde|abcd|) D(|x|:ubrace) D(n|lim|k))", 140, 50},
        LetterGolden{"indices_and_empty_slots", "x$(S(2|i)) $(F(?|?))", 60, 50},
        LetterGolden{"root_over_fraction", "$(R(?|F(a|b)))", 40, 50, 3},
        LetterGolden{"stretched_delimiter_and_sum", "$(B[()](F(a|F(b|c))){60177}{60173})", 70, 70, 3},
        LetterGolden{"decorations", "$(D(:hat|ab|) D(:tilde|abcd|) D(|x|:ubrace) D(n|lim|k))", 140, 50, 3}),
    [](const auto& info) { return AtZoom(info.param.name, info.param.zoom); });

TEST_F(LetterTest, HighlightsOfASelectionOverThreeRows) {
  Load("ab cd ef gh ij", 30, 90);
  RasterCanvas canvas(font, 0, 0);
  // The selection is set before painting, since PaintLetter works out the highlights that are
  // checked and drawn.
  context.Doc().selection = {0, 1, 0, 10, 10};
  PaintLetter(canvas, view);
  // A different wrapping stops the test here with a plain count, before the images are compared.
  ASSERT_EQ(view.highlights.selectionCount, 3);
  EXPECT_EQ(CompareWithGolden(canvas.Window(), "selection_three_rows"), "");
}

class CaretGoldenTest : public LetterTest, public ::testing::WithParamInterface<int32_t> {};

// At zoom 2 the same letter area on a surface twice as large: tints as wide
// as the zoom, strokes drawn again smooth, the text the fixed font's at
// twice the size.
TEST_P(CaretGoldenTest, CaretNeighboursAndHover) {
  Load("a$(F(x|y))b", 50, 40);
  view.zoom = GetParam();
  RasterCanvas canvas(font, 0, 0);
  context.cursorColumn = 1;  // before the zone
  view.hitTest = [&](int32_t, int32_t) { return Position{0, static_cast<int32_t>(Find(LineEnd))}; };
  PaintLetter(canvas, view);
  UpdateHover(canvas, view, 40, 10);
  EXPECT_EQ(CompareWithGolden(canvas.Window(), AtZoom("caret_neighbours_and_hover", GetParam())), "");
}

INSTANTIATE_TEST_SUITE_P(Zooms, CaretGoldenTest, ::testing::Values(1, 2));

// The sample letter of the conversion tool, as the preview shows it (empty
// slots shown): every glyph at every size and one of every structure.
TEST_F(LetterTest, EveryGlyphSampleLetter) {
  const std::u16string codes = ReadLetterCodes(std::string(VELLUMITE_TEST_DATA) + "/paint/every_glyph.fp");
  // The letter is wrapped for the same 700 pixels as the image made from it, so the two numbers
  // must change together.
  EditContext sample = LetterContext(codes, 700);
  const PixelBuffer image = PaintLetterImage(sample, {700, true});
  EXPECT_EQ(CompareWithGolden(image, "every_glyph"), "");
}

// The letters of the side-by-side sheet: each one loads and paints. With
// VELLUMITE_CORPUS_DIR set, each is also written there as NAME.fp (and its
// picture width as NAME.width) for tools/sheet/letter_sheet.py.
TEST(CorpusTest, EveryLetterOfTheSheetLoadsAndPaints) {
  std::ifstream in(std::string(VELLUMITE_TEST_DATA) + "/paint/corpus.txt");
  ASSERT_TRUE(in) << "corpus.txt";
  const char* dir = std::getenv("VELLUMITE_CORPUS_DIR");
  // The font is put in force before the loop, because each letter is laid out and painted inside
  // it.
  FixedFontSource font;
  ScopedFontSource scoped(font);
  int32_t letters = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    // A line holds name, width and notation, parted by tabs. Without any tab, tab1 + 1 wraps round
    // to 0 and the second search fails as well, so the one check on tab2 catches both missing
    // tabs.
    const size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
    ASSERT_NE(tab2, std::string::npos) << line;
    const std::string name = line.substr(0, tab1);
    // In a line starting with "root", a tab, "120" and a tab, the tabs are at 4 and 8, so three
    // characters from index 5 are read. Text that is no number makes stoi throw.
    const int32_t width = std::stoi(line.substr(tab1 + 1, tab2 - tab1 - 1));
    std::string notation = line.substr(tab2 + 1);
    // The file writes a line break as a backslash and an n. The search goes on from the newline
    // just put in, which cannot match again, so the loop ends.
    for (size_t at = notation.find("\\n"); at != std::string::npos; at = notation.find("\\n", at))
      notation.replace(at, 2, "\n");
    const std::u16string codes = Letter(notation);
    EditContext context = LetterContext(codes, width);
    EXPECT_GT(context.RowCount(), 0u) << name;
    EXPECT_EQ(PaintLetterImage(context, {width, false, 1}).Width(), width) << name;
    if (dir != nullptr) {
      // What is written comes from the loaded document and not from the codes it was loaded from.
      ASSERT_TRUE(
          SafeWrite(std::string(dir) + "/" + name + ".fp", StoredLetterUnits(CodeString(context.Doc()))));
      std::ofstream(std::string(dir) + "/" + name + ".width") << width;
    }
    ++letters;
  }
  // A corpus with nothing but comments and blank lines would otherwise pass without testing a
  // letter.
  EXPECT_GT(letters, 0);
}

// The real font: depends on the font package, so only two small letters.
class RealFontTest : public ::testing::Test {
 protected:
  // Declared ahead of the scope for the same reason as in any fixture here: the font must outlive
  // the scope that refers to it.
  FreeTypeFontSource font;
  ScopedFontSource scoped{font};
};

class RealFontGoldenTest : public RealFontTest, public ::testing::WithParamInterface<int32_t> {};

// At a zoom the text is the font's own, antialiased, at k times the size,
// and the fraction's rule is drawn again, smooth.
TEST_P(RealFontGoldenTest, TextAndAFractionInTheArialCompatibleFont) {
  EditContext context;
  context.document = std::make_unique<Document>();
  LoadCodeString(*context.document, Letter("Hello $(F(x+1|y)) Wg\nsecond line {60138}"));
  LayoutLines(*context.document);
  LetterView view;
  view.context = &context;
  view.viewWidth = 140;
  view.viewHeight = 60;
  view.zoom = GetParam();
  RasterCanvas canvas(font, 0, 0);
  canvas.SetFocused(false);
  PaintLetter(canvas, view);
  EXPECT_EQ(CompareWithGolden(canvas.Window(), AtZoom("real_font_letter", GetParam())), "");
}

INSTANTIATE_TEST_SUITE_P(Zooms, RealFontGoldenTest, ::testing::Values(1, 2, 3));

// Every symbol glyph, strokes and the font's text alike, keeps its first and
// last columns white at every size, so it never touches its neighbours.
TEST_F(RealFontTest, EverySymbolKeepsAColumnOfSideBearingOnBothSides) {
  int32_t symbols = 0;
  for (CellCode code = kFirstSymbolGlyph; code <= kLastSymbolGlyph; ++code) {
    if (code == 60200) continue;
    ++symbols;
    for (const int32_t size : {12, 14, 16}) {
      SCOPED_TRACE(::testing::Message() << "code " << code << " size " << size);
      Cell cell;
      MeasureCell(cell, code, size);
      ASSERT_GT(cell.width, 2);
      cell.x = 20;
      cell.y = 20;
      PixelBuffer target(80, 60, kWhite);
      RasterCanvas canvas(font, 80, 60);
      canvas.BeginTarget(target);
      PaintSymbolGlyph(canvas, cell, 0, 0);
      for (int32_t y = 0; y < 60; ++y) {
        EXPECT_EQ(target.Get(20, y), kWhite) << "left column, row " << y - 20;
        EXPECT_EQ(target.Get(20 + cell.width - 1, y), kWhite) << "right column, row " << y - 20;
        for (int32_t x = 0; x < 20; ++x) EXPECT_EQ(target.Get(x, y), kWhite) << "left of the cell";
        for (int32_t x = 20 + cell.width; x < 80; ++x)
          EXPECT_EQ(target.Get(x, y), kWhite) << "right of the cell";
      }
    }
  }
  EXPECT_EQ(symbols, 99);
}

}  // namespace
}  // namespace vellumite
