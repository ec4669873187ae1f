#pragma once
// ShapeRasteriser through FreeType's antialiasing outline renderer, spans
// handed over directly (no bitmap), clipped to the asked box.

#include <memory>

#include "platform/api/shape_rasteriser.h"

namespace vellumite {

class FreeTypeShapeRasteriser : public ShapeRasteriser {
 public:
  FreeTypeShapeRasteriser();
  ~FreeTypeShapeRasteriser() override;
  FreeTypeShapeRasteriser(const FreeTypeShapeRasteriser&) = delete;
  FreeTypeShapeRasteriser& operator=(const FreeTypeShapeRasteriser&) = delete;

  // Raises 2003 when FreeType cannot start (on the first fill).
  void Fill(const ShapeOutline& outline, FillRule rule, int32_t left, int32_t top, int32_t right,
            int32_t bottom, CoverageSink& sink) override;

 private:
  struct Library;
  std::unique_ptr<Library> library_;  // started on the first fill
};

}  // namespace vellumite
