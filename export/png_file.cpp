#include "export/png_file.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "text/errors.h"

namespace vellumite {
namespace {

std::vector<uint8_t> RgbRows(const PixelBuffer& pixels, int32_t scale) {
  const size_t width = static_cast<size_t>(pixels.Width()) * scale;
  const size_t height = static_cast<size_t>(pixels.Height()) * scale;
  std::vector<uint8_t> rgb(width * height * 3);
  for (size_t y = 0; y < height; ++y)
    for (size_t x = 0; x < width; ++x) {
      const Colour c = pixels.Get(static_cast<int32_t>(x / scale), static_cast<int32_t>(y / scale));
      uint8_t* out = &rgb[(y * width + x) * 3];
      out[0] = static_cast<uint8_t>(RedOf(c));
      out[1] = static_cast<uint8_t>(GreenOf(c));
      out[2] = static_cast<uint8_t>(BlueOf(c));
    }
  return rgb;
}

png_image RgbImage(const PixelBuffer& pixels, int32_t scale) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(pixels.Width() * scale);
  image.height = static_cast<png_uint_32>(pixels.Height() * scale);
  image.format = PNG_FORMAT_RGB;
  return image;
}

}  // namespace

std::vector<uint8_t> EncodePng(const PixelBuffer& pixels, int32_t scale) {
  if (scale < 1) scale = 1;
  const std::vector<uint8_t> rgb = RgbRows(pixels, scale);
  png_image image = RgbImage(pixels, scale);
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) RaiseError(kErrorMemory);
  std::vector<uint8_t> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr))
    RaiseError(kErrorMemory);
  bytes.resize(size);
  return bytes;
}

void WritePng(const std::string& path, const PixelBuffer& pixels, int32_t scale) {
  const std::vector<uint8_t> bytes = EncodePng(pixels, scale);
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) RaiseFileError(kErrorFileCreate, path);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
    RaiseFileError(kErrorFileWrite, path);
  if (std::fclose(file.release()) != 0) RaiseFileError(kErrorFileWrite, path);
}

PixelBuffer ReadPng(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    std::unique_ptr<FILE, int (*)(FILE*)> probe(std::fopen(path.c_str(), "rb"), &std::fclose);
    RaiseFileError(probe ? kErrorFileFormat : kErrorFileOpen, path);
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    RaiseFileError(kErrorFileFormat, path);
  }
  PixelBuffer pixels(static_cast<int32_t>(image.width), static_cast<int32_t>(image.height), kWhite);
  for (int32_t y = 0; y < pixels.Height(); ++y)
    for (int32_t x = 0; x < pixels.Width(); ++x) {
      const uint8_t* in = &rgb[(static_cast<size_t>(y) * pixels.Width() + x) * 3];
      pixels.Set(x, y, Rgb(in[0], in[1], in[2]));
    }
  return pixels;
}

}  // namespace vellumite
