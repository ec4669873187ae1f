#include "platform/freetype/freetype_font_source.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include "text/errors.h"

namespace vellumite {

struct FreeTypeFontSource::Library {
  FT_Library handle = nullptr;
  ~Library() {
    if (handle != nullptr) FT_Done_FreeType(handle);
  }
};

struct FreeTypeFontSource::Face {
  FT_Face handle = nullptr;
  std::string file;
  std::string family;
  int32_t winHeight = 0;  // usWinAscent + usWinDescent, font units
  int32_t winAscent = 0;
  // One FreeType size per cell height, with the advances measured at it
  // (by glyph index, -1 until measured).
  struct Size {
    FT_Size handle = nullptr;
    std::vector<int32_t> advances;
  };
  std::map<int32_t, Size> sizes;
  ~Face() {
    if (handle != nullptr) FT_Done_Face(handle);  // also frees its sizes
  }
};

namespace {

// Sizes kept per face before the cache starts again; measuring uses three.
constexpr size_t kMaxCachedSizes = 32;

// A fontconfig configuration of our own, released after the match (the
// process-wide one would stay for good).
struct FontConfig {
  FcConfig* handle = FcInitLoadConfigAndFonts();
  FontConfig() {
    if (handle == nullptr) RaiseError(kErrorFontDevice);
  }
  ~FontConfig() { FcConfigDestroy(handle); }
  FontConfig(const FontConfig&) = delete;
  FontConfig& operator=(const FontConfig&) = delete;
};

// fontconfig's answer for "Arial" of the weight.
std::string MatchArial(FcConfig* config, bool bold) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) RaiseMemoryError();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Arial"));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  std::string file;
  if (match != nullptr) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
      file = reinterpret_cast<const char*>(path);
    }
    FcPatternDestroy(match);
  }
  if (file.empty()) RaiseError(kErrorFontCreate);
  return file;
}

// The one-bit glyphs are shaped by FreeType's own hinter: the font's
// instructions give some letters (F, f, the vertical of +, several Cyrillic
// capitals) two-pixel stems at the text sizes where every other letter has
// one, and a letter drawn heavier than its neighbours reads as bold. The
// advances stay the font's hinted ones, so the widths letters are laid out
// with do not change.
constexpr FT_Int32 kMonoLoad = FT_LOAD_TARGET_MONO | FT_LOAD_FORCE_AUTOHINT;
constexpr FT_Int32 kAdvanceLoad = FT_LOAD_TARGET_MONO;

int32_t RoundedDiv(int64_t numerator, int64_t denominator) {
  return static_cast<int32_t>((2 * numerator + denominator) / (2 * denominator));
}

}  // namespace

// The em in whole pixels: the cell height is usWinAscent + usWinDescent.
int32_t FreeTypeFontSource::EmOf(const Face& face, int32_t cellHeight) {
  const int32_t em = RoundedDiv(int64_t{cellHeight} * face.handle->units_per_EM, face.winHeight);
  return em < 1 ? 1 : em;
}

FreeTypeFontSource::FreeTypeFontSource() {
  std::string regular;
  std::string bold;
  {
    const FontConfig config;
    regular = MatchArial(config.handle, false);
    bold = MatchArial(config.handle, true);
  }
  Open(regular, bold);
}

FreeTypeFontSource::FreeTypeFontSource(const std::string& regularFile, const std::string& boldFile) {
  Open(regularFile, boldFile);
}

FreeTypeFontSource::~FreeTypeFontSource() {
  // Faces before the library that owns them.
  regular_.reset();
  bold_.reset();
  library_.reset();
}

void FreeTypeFontSource::Open(const std::string& regularFile, const std::string& boldFile) {
  library_ = std::make_unique<Library>();
  if (FT_Init_FreeType(&library_->handle) != 0) {
    library_->handle = nullptr;
    RaiseError(kErrorFontDevice);
  }
  auto open = [this](const std::string& file) {
    auto face = std::make_unique<Face>();
    face->file = file;
    if (FT_New_Face(library_->handle, file.c_str(), 0, &face->handle) != 0) {
      face->handle = nullptr;
      RaiseError(kErrorFontCreate);
    }
    // The cell height is the Windows ascent plus descent; a face without them
    // cannot be sized the way the letters are measured.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face->handle, FT_SFNT_OS2));
    if (os2 == nullptr || !FT_IS_SCALABLE(face->handle) || face->handle->units_per_EM == 0) {
      RaiseError(kErrorFontCreate);
    }
    face->winAscent = os2->usWinAscent;
    face->winHeight = int32_t{os2->usWinAscent} + os2->usWinDescent;
    if (face->winHeight <= 0 || face->winAscent <= 0) RaiseError(kErrorFontCreate);
    face->family = face->handle->family_name != nullptr ? face->handle->family_name : "";
    return face;
  };
  regular_ = open(regularFile);
  bold_ = open(boldFile);
}

FreeTypeFontSource::Face& FreeTypeFontSource::FaceOf(FontWeight weight) const {
  return weight == FontWeight::Bold ? *bold_ : *regular_;
}

int32_t FreeTypeFontSource::EmPixels(int32_t cellHeight, FontWeight weight) const {
  return EmOf(FaceOf(weight), cellHeight);
}

int32_t FreeTypeFontSource::Baseline(int32_t cellHeight, FontWeight weight) const {
  const Face& face = FaceOf(weight);
  return RoundedDiv(int64_t{cellHeight} * face.winAscent, face.winHeight);
}

const std::string& FreeTypeFontSource::FontFile(FontWeight weight) const { return FaceOf(weight).file; }
const std::string& FreeTypeFontSource::FamilyName(FontWeight weight) const { return FaceOf(weight).family; }

void FreeTypeFontSource::ActivateSize(Face& face, int32_t cellHeight) {
  if (cellHeight < 1 || cellHeight > kMaxCellHeight) RaiseError(kErrorFontCreate);
  auto found = face.sizes.find(cellHeight);
  if (found == face.sizes.end()) {
    if (face.sizes.size() >= kMaxCachedSizes) {
      for (auto& entry : face.sizes) FT_Done_Size(entry.second.handle);
      face.sizes.clear();
    }
    Face::Size size;
    if (FT_New_Size(face.handle, &size.handle) != 0) RaiseError(kErrorFontCreate);
    const int32_t em = EmOf(face, cellHeight);
    if (FT_Activate_Size(size.handle) != 0 ||
        FT_Set_Char_Size(face.handle, 0, static_cast<FT_F26Dot6>(em) * 64, 72, 72) != 0) {
      FT_Done_Size(size.handle);
      RaiseError(kErrorFontSelect);
    }
    size.advances.assign(static_cast<size_t>(face.handle->num_glyphs), -1);
    found = face.sizes.emplace(cellHeight, std::move(size)).first;
  }
  if (FT_Activate_Size(found->second.handle) != 0) RaiseError(kErrorFontSelect);
}

int32_t FreeTypeFontSource::Advance(int32_t cellHeight, FontWeight weight, char16_t unit) {
  Face& face = FaceOf(weight);
  ActivateSize(face, cellHeight);
  std::vector<int32_t>& advances = face.sizes.at(cellHeight).advances;
  // A character the font lacks measures as glyph 0, its missing-glyph shape.
  const FT_UInt index = FT_Get_Char_Index(face.handle, unit);
  if (index < advances.size() && advances[index] >= 0) return advances[index];
  if (FT_Load_Glyph(face.handle, index, kAdvanceLoad) != 0) RaiseError(kErrorFontWidths);
  const int32_t advance = static_cast<int32_t>((face.handle->glyph->advance.x + 32) >> 6);
  if (index < advances.size()) advances[index] = advance;
  return advance;
}

GlyphBitmap FreeTypeFontSource::Glyph(int32_t cellHeight, FontWeight weight, char16_t unit) {
  return Render(cellHeight, weight, unit, false);
}

GlyphBitmap FreeTypeFontSource::SmoothGlyph(int32_t cellHeight, FontWeight weight, char16_t unit) {
  return Render(cellHeight, weight, unit, true);
}

GlyphBitmap FreeTypeFontSource::Render(int32_t cellHeight, FontWeight weight, char16_t unit, bool smooth) {
  Face& face = FaceOf(weight);
  ActivateSize(face, cellHeight);
  const FT_UInt index = FT_Get_Char_Index(face.handle, unit);
  // Smooth glyphs are hinted lightly, vertically only, so their shapes keep
  // the design's proportions at every zoom.
  const FT_Int32 flags = FT_LOAD_RENDER | (smooth ? FT_LOAD_TARGET_LIGHT : kMonoLoad);
  if (FT_Load_Glyph(face.handle, index, flags) != 0) RaiseError(kErrorFontWidths);
  const FT_GlyphSlot slot = face.handle->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  GlyphBitmap glyph;
  glyph.left = slot->bitmap_left;
  glyph.top = Baseline(cellHeight, weight) - slot->bitmap_top;
  glyph.width = static_cast<int32_t>(bitmap.width);
  glyph.height = static_cast<int32_t>(bitmap.rows);
  glyph.ink.assign(static_cast<size_t>(glyph.width) * glyph.height, 0);
  for (int32_t row = 0; row < glyph.height; ++row) {
    const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    for (int32_t column = 0; column < glyph.width; ++column) {
      uint8_t ink;
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        ink = (source[column >> 3] >> (7 - (column & 7))) & 1;
        if (smooth) ink = ink != 0 ? 255 : 0;
      } else if (smooth) {
        ink = source[column];
      } else {
        ink = source[column] >= 128 ? 1 : 0;  // a grey bitmap from a face without hinting
      }
      glyph.ink[static_cast<size_t>(row) * glyph.width + column] = ink;
    }
  }
  return glyph;
}

}  // namespace vellumite
