#pragma once
// Pixel buffers as PNG files (8-bit RGB). Failures raise the file errors:
// 3003 when the file cannot be created or written, 3001 when it cannot be
// opened, 3005 when it is not a readable PNG.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "render/canvas/pixel_buffer.h"

namespace vellumite {

// A PNG picture encoded as its rows come, top to bottom, so that it never
// has to be whole in memory. The encoded bytes go to `sink` in order; what
// the sink raises reaches the caller of WriteRows or Finish, and a failure
// of the encoder raises the memory error 4019.
class PngWriter {
 public:
  using Sink = std::function<void(std::string_view bytes)>;
  // The picture's size in pixels (as written, after any enlargement).
  PngWriter(int32_t width, int32_t height, Sink sink);
  ~PngWriter();
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  // The next rows: those of `band`, every pixel enlarged to scale x scale
  // (band width x scale is the picture's width; scale >= 1).
  void WriteRows(const PixelBuffer& band, int32_t scale = 1);
  // Ends the file once every row has been written.
  void Finish();

 private:
  struct Encoder;
  std::unique_ptr<Encoder> encoder_;
};

// Writes the buffer, every pixel enlarged to scale x scale (scale >= 1).
void WritePng(const std::string& path, const PixelBuffer& pixels, int32_t scale = 1);
// The encoded bytes of the buffer, as WritePng would write them.
std::vector<uint8_t> EncodePng(const PixelBuffer& pixels, int32_t scale = 1);
PixelBuffer ReadPng(const std::string& path);

}  // namespace vellumite
