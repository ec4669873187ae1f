// The exported picture painted in bands: stacked, the bands are exactly the
// picture painted whole, and the PNG written band by band is the one encoded
// from the whole picture.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "export/letter_files.h"
#include "export/letter_image.h"
#include "export/png_file.h"
#include "platform/freetype/freetype_font_source.h"
#include "render/metrics.h"
#include "tests/support/notation.h"

namespace vellumite {
namespace {

// The sample letter of every glyph and the letters of the sheet, in the font
// the converter uses.
std::vector<std::u16string> Letters() {
  std::vector<std::u16string> letters = {
      ReadLetterCodes(std::string(VELLUMITE_TEST_DATA) + "/paint/every_glyph.fp")};
  std::ifstream in(std::string(VELLUMITE_TEST_DATA) + "/paint/corpus.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::string notation = line.substr(line.find('\t', line.find('\t') + 1) + 1);
    for (size_t at = notation.find("\\n"); at != std::string::npos; at = notation.find("\\n", at))
      notation.replace(at, 2, "\n");
    letters.push_back(Letter(notation));
  }
  return letters;
}

PixelBuffer Stacked(const std::vector<PixelBuffer>& bands) {
  int32_t height = 0;
  for (const PixelBuffer& band : bands) height += band.Height();
  PixelBuffer whole(bands.at(0).Width(), height, kWhite);
  int32_t y = 0;
  for (const PixelBuffer& band : bands) {
    whole.CopyFrom(band, 0, y);
    y += band.Height();
  }
  return whole;
}

class BandTest : public ::testing::Test {
 protected:
  FreeTypeFontSource font;
  ScopedFontSource scoped{font};
};

// Bands of one row cut through every glyph and stroke; ink that reaches over
// a band's edge (accents, tall brackets) must land in the band beside it.
TEST_F(BandTest, StackedBandsAreTheWholePicture) {
  const std::vector<std::u16string> letters = Letters();
  ASSERT_GT(letters.size(), 10u);
  for (const int32_t zoom : {1, 2}) {
    for (const int32_t bandRows : {1, 7, 40}) {
      for (size_t i = 0; i < letters.size(); ++i) {
        SCOPED_TRACE("letter " + std::to_string(i) + ", zoom " + std::to_string(zoom) + ", bands of " +
                     std::to_string(bandRows));
        EditContext context = LetterContext(letters[i], 300);
        const LetterImageOptions options{300, true, zoom};
        const PixelBuffer whole = PaintLetterImage(context, options);
        std::vector<PixelBuffer> bands;
        PaintLetterBands(context, options, bandRows, [&](const PixelBuffer& band) { bands.push_back(band); });
        ASSERT_EQ(bands.size(), static_cast<size_t>((whole.Height() / zoom + bandRows - 1) / bandRows));
        EXPECT_TRUE(Stacked(bands) == whole);
      }
    }
  }
}

// Rows given in pieces of any height and enlarged on the way give the bytes
// the whole buffer gives.
TEST_F(BandTest, PngWrittenInPiecesIsTheWholeEncoding) {
  EditContext context = LetterContext(Letters()[0], 200);
  const PixelBuffer whole = PaintLetterImage(context, {200, false, 1});
  for (const int32_t scale : {1, 3}) {
    std::string bytes;
    PngWriter writer(whole.Width() * scale, whole.Height() * scale,
                     [&bytes](std::string_view piece) { bytes += piece; });
    for (int32_t y = 0, piece = 1; y < whole.Height(); y += piece, piece = piece * 2 + 1)
      writer.WriteRows(whole.Crop(0, y, whole.Width(), std::min(piece, whole.Height() - y)), scale);
    writer.Finish();
    const std::vector<uint8_t> encoded = EncodePng(whole, scale);
    EXPECT_EQ(bytes, std::string(encoded.begin(), encoded.end())) << "scale " << scale;
    std::string letter;
    WriteLetterPng(context, {200, false, 1}, scale, [&letter](std::string_view piece) { letter += piece; });
    EXPECT_EQ(letter, bytes) << "scale " << scale;
  }
}

// What the output raises stops the encoding and reaches the caller as it was.
TEST_F(BandTest, AFailingOutputRaisesItsOwnError) {
  EditContext context = LetterContext(u"x", 50);
  int pieces = 0;
  try {
    WriteLetterPng(context, {50, false, 1}, 1, [&pieces](std::string_view) {
      if (++pieces == 2) throw std::runtime_error("disk full");
    });
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "disk full");
  }
  EXPECT_EQ(pieces, 2);
}

}  // namespace
}  // namespace vellumite
