/*
 * Encodes pixel buffers as 8-bit RGB PNG through libpng's row writer, and reads PNG files back
 * through its simplified image API. The constructor writes the header, WriteRows adds rows in the
 * order its calls come, and Finish closes the stream. They share one encoder holding the libpng
 * state, the sink and a single row buffer. EncodePng runs that sequence into a byte vector, which
 * WritePng then stores as a file.
 */
#include "export/png_file.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>

#include "text/errors.h"

namespace vellumite {

// libpng reports its errors through longjmp: every call into it is made
// from a function that set the jump point and holds nothing that needs a
// destructor, and an exception of the sink is kept here, to be raised again
// once libpng has returned.
struct PngWriter::Encoder {
  png_structp png = nullptr;
  png_infop info = nullptr;
  Sink sink;
  std::vector<png_byte> row;  // one row of the picture, RGB
  std::exception_ptr failure;

  ~Encoder() { png_destroy_write_struct(&png, &info); }

  [[noreturn]] void Raise() {
    // A stored sink exception goes first; without one the jump came from libpng itself. The
    // exchange empties the slot, so a later libpng failure is not reported as the old exception.
    if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
    RaiseError(kErrorMemory);
  }

  static void Error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
  static void Warning(png_structp, png_const_charp) {}
  static void Put(png_structp png, png_bytep data, size_t length) {
    auto* encoder = static_cast<Encoder*>(png_get_io_ptr(png));
    bool failed = false;
    try {
      encoder->sink(std::string_view(reinterpret_cast<const char*>(data), length));
    } catch (...) {
      encoder->failure = std::current_exception();
      failed = true;
    }
    // Jumps only after the handler has ended: a longjmp out of the catch block would skip the
    // release of the caught exception.
    if (failed) png_error(png, "output failed");
  }
  // Given explicitly because libpng's default flush would treat the io pointer, here the Encoder,
  // as a FILE.
  static void Flush(png_structp) {}
};

PngWriter::PngWriter(int32_t width, int32_t height, Sink sink) : encoder_(std::make_unique<Encoder>()) {
  Encoder& e = *encoder_;
  e.sink = std::move(sink);
  e.row.resize(static_cast<size_t>(std::max(width, 1)) * 3);
  e.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &e, &Encoder::Error, &Encoder::Warning);
  if (e.png) e.info = png_create_info_struct(e.png);
  if (!e.png || !e.info) RaiseError(kErrorMemory);
  if (setjmp(png_jmpbuf(e.png))) e.Raise();
  png_set_write_fn(e.png, &e, &Encoder::Put, &Encoder::Flush);
  png_set_IHDR(e.png, e.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_set_sRGB(e.png, e.info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(e.png, e.info);
}

PngWriter::~PngWriter() = default;

void PngWriter::WriteRows(const PixelBuffer& band, int32_t scale) {
  Encoder& e = *encoder_;
  if (scale < 1) scale = 1;
  const size_t width = e.row.size() / 3;
  if (band.Width() < 1) return;
  const size_t last = static_cast<size_t>(band.Width()) - 1;
  // Set anew in each method, since a jump point dies with the function that set it.
  if (setjmp(png_jmpbuf(e.png))) e.Raise();
  for (int32_t y = 0; y < band.Height(); ++y) {
    const Colour* pixels = band.Pixels().data() + static_cast<size_t>(y) * band.Width();
    for (size_t x = 0; x < width; ++x) {
      // With scale 3 and a band 2 pixels wide, x 0 to 5 reads pixels 0,0,0,1,1,1; any further x
      // repeats the last pixel instead of reading past the row.
      const Colour c = pixels[std::min(x / scale, last)];
      png_byte* out = &e.row[x * 3];
      out[0] = static_cast<png_byte>(RedOf(c));
      out[1] = static_cast<png_byte>(GreenOf(c));
      out[2] = static_cast<png_byte>(BlueOf(c));
    }
    for (int32_t k = 0; k < scale; ++k) png_write_row(e.png, e.row.data());
  }
}

void PngWriter::Finish() {
  Encoder& e = *encoder_;
  if (setjmp(png_jmpbuf(e.png))) e.Raise();
  png_write_end(e.png, e.info);
}

std::vector<uint8_t> EncodePng(const PixelBuffer& pixels, int32_t scale) {
  if (scale < 1) scale = 1;
  std::vector<uint8_t> bytes;
  PngWriter writer(pixels.Width() * scale, pixels.Height() * scale, [&bytes](std::string_view piece) {
    bytes.insert(bytes.end(), piece.begin(), piece.end());
  });
  writer.WriteRows(pixels, scale);
  writer.Finish();
  return bytes;
}

void WritePng(const std::string& path, const PixelBuffer& pixels, int32_t scale) {
  // Encoded before the file is opened, so a failed encoding leaves an existing file untouched.
  const std::vector<uint8_t> bytes = EncodePng(pixels, scale);
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) RaiseFileError(kErrorFileCreate, path);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
    RaiseFileError(kErrorFileWrite, path);
  // Buffered bytes may be written only on closing, so the result counts as a write error.
  // release() keeps the deleter from closing twice.
  if (std::fclose(file.release()) != 0) RaiseFileError(kErrorFileWrite, path);
}

PixelBuffer ReadPng(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    // The failed read does not tell a missing file from a bad one; opening it again does.
    std::unique_ptr<FILE, int (*)(FILE*)> probe(std::fopen(path.c_str(), "rb"), &std::fclose);
    RaiseFileError(probe ? kErrorFileFormat : kErrorFileOpen, path);
  }
  // Set between the two read calls, so that libpng converts grey, palette or 16-bit pictures to
  // three bytes a pixel.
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
