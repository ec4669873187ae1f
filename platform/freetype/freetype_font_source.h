#pragma once
// The Arial-compatible font through fontconfig and FreeType: the face
// fontconfig matches for "Arial" (regular and bold), sized so that the cell
// height is usWinAscent + usWinDescent scaled, hinted advances rounded to
// whole pixels, one-bit glyphs with the cell's top-left corner as origin.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/font_source.h"
#include "platform/freetype/freetype_shape_rasteriser.h"

namespace vellumite {

class FreeTypeFontSource : public FontSource {
 public:
  // Opens the faces fontconfig matches for "Arial"; raises 2003 when FreeType
  // or fontconfig cannot start and 2000 when no usable face is found.
  FreeTypeFontSource();
  // Opens the given font files instead (2000 when one cannot be used).
  FreeTypeFontSource(const std::string& regularFile, const std::string& boldFile);
  ~FreeTypeFontSource() override;
  FreeTypeFontSource(const FreeTypeFontSource&) = delete;
  FreeTypeFontSource& operator=(const FreeTypeFontSource&) = delete;

  // Cell heights from 1 to kMaxCellHeight; others raise 2000.
  static constexpr int32_t kMaxCellHeight = 2048;

  int32_t Advance(int32_t cellHeight, FontWeight weight, char16_t unit) override;
  GlyphBitmap Glyph(int32_t cellHeight, FontWeight weight, char16_t unit) override;
  GlyphBitmap SmoothGlyph(int32_t cellHeight, FontWeight weight, char16_t unit) override;
  ShapeRasteriser* Shapes() override { return &shapes_; }

  // The em size in whole pixels for a cell height, and the baseline's
  // distance from the cell's top.
  int32_t EmPixels(int32_t cellHeight, FontWeight weight) const;
  int32_t Baseline(int32_t cellHeight, FontWeight weight) const;
  // The face in use: its file and family name.
  const std::string& FontFile(FontWeight weight) const;
  const std::string& FamilyName(FontWeight weight) const;

 private:
  struct Face;
  Face& FaceOf(FontWeight weight) const;
  static int32_t EmOf(const Face& face, int32_t cellHeight);
  // Makes the size for the cell height current on the face.
  void ActivateSize(Face& face, int32_t cellHeight);
  GlyphBitmap Render(int32_t cellHeight, FontWeight weight, char16_t unit, bool smooth);
  void Open(const std::string& regularFile, const std::string& boldFile);

  struct Library;
  std::unique_ptr<Library> library_;
  std::unique_ptr<Face> regular_;
  std::unique_ptr<Face> bold_;
  FreeTypeShapeRasteriser shapes_;
};

}  // namespace vellumite
