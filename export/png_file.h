#pragma once
// Pixel buffers as PNG files (8-bit RGB). Failures raise the file errors:
// 3003 when the file cannot be created or written, 3001 when it cannot be
// opened, 3005 when it is not a readable PNG.

#include <cstdint>
#include <string>
#include <vector>

#include "render/canvas/pixel_buffer.h"

namespace vellumite {

// Writes the buffer, every pixel enlarged to scale x scale (scale >= 1).
void WritePng(const std::string& path, const PixelBuffer& pixels, int32_t scale = 1);
// The encoded bytes of the buffer, as WritePng would write them.
std::vector<uint8_t> EncodePng(const PixelBuffer& pixels, int32_t scale = 1);
PixelBuffer ReadPng(const std::string& path);

}  // namespace vellumite
