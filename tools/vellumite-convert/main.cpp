// vellumite-convert IN OUT [--width N] [--show-empty] [--scale N]
// Reads a letter from IN (.fp, .fpm, .txt) and writes it to OUT (.png, .fp,
// .tex), both chosen by extension. --scale N draws the picture N times as
// large, sharp (from the font and the strokes at that size) up to 4. A bad input or command line gives one
// line on standard error naming the file and what is wrong, and exit status
// 2; a failure to write OUT gives status 1. Nothing is written unless the
// whole conversion succeeded.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/model/code_string.h"
#include "platform/freetype/freetype_font_source.h"
#include "render/canvas/raster_canvas.h"
#include "render/metrics.h"
#include "store/safe_write.h"
#include "text/errors.h"
#include "tools/png/png_file.h"
#include "tools/vellumite-convert/letter_files.h"
#include "tools/vellumite-convert/letter_image.h"
#include "tools/vellumite-convert/tex_output.h"

namespace vellumite {
namespace {

constexpr const char* kUsage =
    "usage: vellumite-convert IN OUT [--width N] [--show-empty] [--scale N]\n"
    "  IN:  .fp (stored letter), .fpm (stored message), .txt (UTF-8 text)\n"
    "  OUT: .png (the letter as the preview shows it), .fp, .tex\n";

struct Options {
  std::string in;
  std::string out;
  LetterImageOptions image;
  int32_t scale = 1;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

int32_t PositiveNumber(const std::string& option, const std::string& text, int32_t limit) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > limit)
    throw UsageError(option + " wants a number from 1 to " + std::to_string(limit) + ", not \"" + text +
                     "\"");
  return value;
}

Options ParseArguments(int argc, char** argv) {
  Options options;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--show-empty") {
      options.image.showEmptySlots = true;
    } else if (arg == "--width" || arg == "--scale") {
      if (i + 1 >= argc) throw UsageError(arg + " wants a number");
      const int32_t value = PositiveNumber(arg, argv[++i], arg == "--width" ? 20000 : 16);
      (arg == "--width" ? options.image.width : options.scale) = value;
    } else if (arg.starts_with("--")) {
      throw UsageError("unknown option " + arg);
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 2) throw UsageError("wants an input and an output file");
  options.in = files[0];
  options.out = files[1];
  return options;
}

std::string FileErrorText(const SExceptionIO& e) {
  switch (e.Code()) {
    case kErrorFileOpen:
      return "cannot be opened";
    case kErrorFileRead:
      return "cannot be read";
    case kErrorFileFormat:
      return "is not a valid file of its kind";
    case kErrorFileCreate:
      return "cannot be created";
    case kErrorFileWrite:
      return "cannot be written";
    default:
      return "error " + std::to_string(e.Code());
  }
}

// The picture is made whole in memory, and common PNG readers (the one of
// the tests among them) refuse sides above a million pixels: a long letter
// at a large scale is refused before any of it is painted.
constexpr int64_t kMaxPictureSide = 1'000'000;
constexpr int64_t kMaxPicturePixels = int64_t{1} << 28;

void CheckPictureSize(int32_t width, int32_t height, int32_t scale) {
  const int64_t w = int64_t{width} * scale, h = int64_t{height} * scale;
  if (w > kMaxPictureSide || h > kMaxPictureSide || w * h > kMaxPicturePixels)
    throw UsageError("the picture would be " + std::to_string(w) + " x " + std::to_string(h) +
                     " pixels, more than can be written (at most " + std::to_string(kMaxPictureSide) +
                     " a side and " + std::to_string(kMaxPicturePixels) + " in all); use a smaller --scale");
}

// Everything of the output in memory first, so a failure writes nothing.
struct Output {
  std::vector<uint8_t> bytes;  // .png and .tex
  std::u16string units;        // .fp
};

Output Convert(const Options& options, const std::u16string& codes) {
  Output output;
  switch (FormatOfPath(options.out)) {
    case LetterFormat::Png: {
      FreeTypeFontSource font;
      const ScopedFontSource scoped(font);
      EditContext context = LetterContext(codes, options.image.width);
      CheckPictureSize(options.image.width, std::max(context.totalHeight, 1), options.scale);
      // The canvas draws sharp up to its largest zoom; a larger scale is the
      // largest zoom that divides it, each pixel then enlarged by the rest.
      LetterImageOptions image = options.image;
      image.zoom = 1;
      for (int32_t k = 2; k <= RasterCanvas::kMaxZoom; ++k)
        if (options.scale % k == 0) image.zoom = k;
      output.bytes = EncodePng(PaintLetterImage(context, image), options.scale / image.zoom);
      break;
    }
    case LetterFormat::Fp: {
      Document doc;
      LoadCodeString(doc, codes);
      output.units = StoredLetterUnits(CodeString(doc));
      break;
    }
    case LetterFormat::Tex: {
      Document doc;
      LoadCodeString(doc, codes);
      const std::optional<std::string> tex = LetterTeXDocument(doc);
      if (!tex) throw UsageError("TeX output is not available in this build");
      output.bytes.assign(tex->begin(), tex->end());
      break;
    }
    default:
      throw UsageError("unknown output type of " + options.out + " (use .png, .fp or .tex)");
  }
  return output;
}

void WriteOutput(const std::string& path, const Output& output, LetterFormat format) {
  if (format == LetterFormat::Fp) {
    std::string bytes;
    bytes.reserve(output.units.size() * 2);
    for (const char16_t unit : output.units) {
      bytes.push_back(static_cast<char>(unit & 0xFF));
      bytes.push_back(static_cast<char>(unit >> 8));
    }
    SafeWriteFile(path, bytes);
    return;
  }
  SafeWriteFile(path,
                std::string_view(reinterpret_cast<const char*>(output.bytes.data()), output.bytes.size()));
}

int Run(int argc, char** argv) {
  Options options;
  try {
    options = ParseArguments(argc, argv);
  } catch (const UsageError& e) {
    std::cerr << "vellumite-convert: " << e.what() << "\n" << kUsage;
    return 2;
  }
  std::u16string codes;
  try {
    codes = ReadLetterCodes(options.in);
  } catch (const LetterFileError& e) {
    std::cerr << "vellumite-convert: " << options.in << ": " << e.what() << "\n";
    return 2;
  } catch (const SExceptionIO& e) {
    std::cerr << "vellumite-convert: " << options.in << ": " << FileErrorText(e) << "\n";
    return 2;
  } catch (const SExceptionMemory&) {
    std::cerr << "vellumite-convert: " << options.in << ": too large to be read\n";
    return 2;
  }
  Output output;
  try {
    output = Convert(options, codes);
  } catch (const UsageError& e) {
    std::cerr << "vellumite-convert: " << options.out << ": " << e.what() << "\n";
    return 2;
  } catch (const SException& e) {
    std::cerr << "vellumite-convert: cannot paint the letter: font error " << e.Code() << "\n";
    return 1;
  }
  try {
    WriteOutput(options.out, output, FormatOfPath(options.out));
  } catch (const SExceptionIO& e) {
    std::cerr << "vellumite-convert: " << options.out << ": " << FileErrorText(e) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace vellumite

int main(int argc, char** argv) { return vellumite::Run(argc, argv); }
