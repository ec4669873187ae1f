#include "platform/freetype/freetype_shape_rasteriser.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "text/errors.h"

namespace vellumite {

// The library and the buffers of the outline handed to it, kept from fill to
// fill.
struct FreeTypeShapeRasteriser::Library {
  FT_Library handle = nullptr;
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<short> contours;
  std::vector<CoverageSpan> row;
  ~Library() {
    if (handle != nullptr) FT_Done_FreeType(handle);
  }
};

namespace {

// Far beyond any surface, and within the renderer's range (it draws nothing
// of an outline reaching 2^19 pixels out): points further from the clip are
// pulled in to it, which keeps lines parallel to the axes exact.
constexpr double kMaxReach = double{1 << 17};
// The points an FT_Outline can hold.
constexpr size_t kMaxPoints = 32767;

struct SpanTarget {
  CoverageSink* sink;
  int32_t left, top;
  std::vector<CoverageSpan>& row;
};

void GraySpans(int y, int count, const FT_Span* spans, void* user) {
  auto& target = *static_cast<SpanTarget*>(user);
  target.row.clear();
  for (int i = 0; i < count; ++i)
    if (spans[i].coverage > 0 && spans[i].len > 0)
      target.row.push_back({target.left + spans[i].x, static_cast<int32_t>(spans[i].len), spans[i].coverage});
  // The outline is turned upside down for FreeType's rising y: its row y is
  // the device row top - 1 - y.
  if (!target.row.empty())
    target.sink->Spans(target.top - 1 - y, target.row.data(), static_cast<int32_t>(target.row.size()));
}

}  // namespace

FreeTypeShapeRasteriser::FreeTypeShapeRasteriser() = default;
FreeTypeShapeRasteriser::~FreeTypeShapeRasteriser() = default;

void FreeTypeShapeRasteriser::Fill(const ShapeOutline& outline, FillRule rule, int32_t left, int32_t top,
                                   int32_t right, int32_t bottom, CoverageSink& sink) {
  const std::vector<OutlinePoint>& points = outline.Points();
  if (points.empty() || points.size() > kMaxPoints || right <= left || bottom <= top) return;
  if (right - left > 32767 || bottom - top > 32767) return;  // FreeType's spans are 16 bit
  if (!library_) {
    auto library = std::make_unique<Library>();
    if (FT_Init_FreeType(&library->handle) != 0) {
      library->handle = nullptr;
      RaiseError(kErrorFontDevice);
    }
    library_ = std::move(library);
  }

  // Relative to the clip's top-left corner, y upwards, 26.6 fixed point.
  std::vector<FT_Vector>& vectors = library_->points;
  std::vector<char>& tags = library_->tags;
  vectors.resize(points.size());
  tags.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    const double x = points[i].x - left, y = top - points[i].y;
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    vectors[i].x = static_cast<FT_Pos>(std::lround(std::clamp(x, -kMaxReach, kMaxReach) * 64.0));
    vectors[i].y = static_cast<FT_Pos>(std::lround(std::clamp(y, -kMaxReach, kMaxReach) * 64.0));
    tags[i] = outline.Tags()[i] == ShapeOutline::Tag::On ? FT_CURVE_TAG_ON : FT_CURVE_TAG_CUBIC;
  }
  std::vector<short>& contours = library_->contours;
  contours.assign(outline.ContourEnds().begin(), outline.ContourEnds().end());

  FT_Outline ft{};
  ft.n_points = static_cast<decltype(ft.n_points)>(vectors.size());
  ft.n_contours = static_cast<decltype(ft.n_contours)>(contours.size());
  ft.points = vectors.data();
  ft.tags = tags.data();
  ft.contours = contours.data();
  ft.flags = rule == FillRule::EvenOdd ? FT_OUTLINE_EVEN_ODD_FILL : FT_OUTLINE_NONE;

  SpanTarget target{&sink, left, top, library_->row};
  FT_Raster_Params params{};
  params.source = &ft;
  params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
  params.gray_spans = GraySpans;
  params.user = &target;
  params.clip_box.xMin = 0;
  params.clip_box.xMax = right - left;
  params.clip_box.yMin = top - bottom;
  params.clip_box.yMax = 0;
  FT_Outline_Render(library_->handle, &ft, &params);
}

}  // namespace vellumite
