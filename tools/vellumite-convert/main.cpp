// vellumite-convert IN OUT [--width N] [--show-empty] [--scale N]
// Reads a letter from IN (.fp, .fpm, .txt, .tex) and writes it to OUT (.png, .fp,
// .tex), both chosen by extension. --scale N draws the picture N times as
// large, sharp (from the font and the strokes at that size) up to 4. A bad input or command line gives one
// line on standard error naming the file and what is wrong, and exit status
// 2; a failure to write OUT gives status 1. Nothing is written unless the
// whole conversion succeeded, and the temporary files that a killed earlier
// conversion left beside OUT are removed.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/model/code_string.h"
#include "document/model/letter_limits.h"
#include "export/letter_files.h"
#include "export/letter_image.h"
#include "export/tex_output.h"
#include "platform/freetype/freetype_font_source.h"
#include "render/canvas/raster_canvas.h"
#include "render/metrics.h"
#include "store/safe_write.h"
#include "text/errors.h"
#include "text/file_bytes.h"

namespace vellumite {
namespace {

constexpr const char* kUsage =
    "usage: vellumite-convert IN OUT [--width N] [--show-empty] [--scale N]\n"
    "  IN:  .fp (stored letter), .fpm (stored message), .txt (UTF-8 text), .tex (TeX, UTF-8)\n"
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

// A file name or argument as it may be shown on a terminal: control
// characters, DEL, the C1 controls, bytes that are no UTF-8 and the backslash
// are written as \xNN, so that a name can neither move the cursor nor send
// the terminal commands.
std::string Shown(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  const auto escape = [&shown](unsigned char byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    shown += "\\x";
    shown += kHex[byte >> 4];
    shown += kHex[byte & 15];
  };
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      shown += static_cast<char>(c);
      ++i;
      continue;
    }
    // A whole UTF-8 sequence of a character from U+00A0 on stays as it is.
    const size_t length = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    bool whole = length > 0 && c < 0xF5 && i + length <= text.size();
    for (size_t k = 1; whole && k < length; ++k)
      whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    const unsigned char second = whole ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (whole && length == 2 && c == 0xC2 && second < 0xA0) whole = false;  // C1 controls
    if (whole && length == 3 && ((c == 0xE0 && second < 0xA0) || (c == 0xED && second >= 0xA0)))
      whole = false;
    if (whole && length == 4 && ((c == 0xF0 && second < 0x90) || (c == 0xF4 && second >= 0x90)))
      whole = false;
    if (whole) {
      shown.append(text.substr(i, length));
      i += length;
    } else {
      escape(c);
      ++i;
    }
  }
  return shown;
}

int32_t PositiveNumber(const std::string& option, const std::string& text, int32_t limit) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > limit)
    throw UsageError(option + " wants a number from 1 to " + std::to_string(limit) + ", not \"" +
                     Shown(text) + "\"");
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
      throw UsageError("unknown option " + Shown(arg));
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

// Common PNG readers (the one of the tests among them) refuse sides above a
// million pixels, and a reader holds the whole picture: a long letter at a
// large scale is refused before any of it is painted.
constexpr int64_t kMaxPictureSide = 1'000'000;
constexpr int64_t kMaxPicturePixels = int64_t{1} << 28;

// Every line of a letter is at least one row of 16 pixels and the pixel
// between rows: a bound of the picture's height known before the layout.
constexpr int64_t kLeastLineHeight = 16;

// `atLeast`: the height is only the bound, before the layout.
void CheckPictureSize(int32_t width, int64_t height, int32_t scale, bool atLeast) {
  const int64_t w = int64_t{width} * scale, h = height * scale;
  if (w > kMaxPictureSide || h > kMaxPictureSide || w * h > kMaxPicturePixels)
    throw UsageError(std::string("the picture would be ") + (atLeast ? "at least " : "") + std::to_string(w) +
                     " x " + std::to_string(h) + " pixels, more than can be written (at most " +
                     std::to_string(kMaxPictureSide) + " a side and " + std::to_string(kMaxPicturePixels) +
                     " in all); " +
                     (scale > 1 ? "use a smaller --scale" : "the letter is too long for one picture"));
}

// The letter written to OUT through the safe write, so a failure leaves OUT
// as it was: the picture is painted in bands and written as it is encoded,
// the other outputs are made whole first.
void Convert(const Options& options, const std::u16string& codes) {
  switch (FormatOfPath(options.out)) {
    case LetterFormat::Png: {
      // Refused before the layout when the lines alone make it too tall.
      CheckPictureSize(options.image.width, int64_t{kLeastLineHeight} * SizeOfLetterCodes(codes).lines,
                       options.scale, true);
      FreeTypeFontSource font;
      const ScopedFontSource scoped(font);
      EditContext context = LetterContext(codes, options.image.width);
      CheckPictureSize(options.image.width, std::max(context.totalHeight, 1), options.scale, false);
      // The canvas draws sharp up to its largest zoom; a larger scale is the
      // largest zoom that divides it, each pixel then enlarged by the rest.
      LetterImageOptions image = options.image;
      image.zoom = 1;
      for (int32_t k = 2; k <= RasterCanvas::kMaxZoom; ++k)
        if (options.scale % k == 0) image.zoom = k;
      SafeFileWriter file(options.out);
      WriteLetterPng(context, image, options.scale / image.zoom,
                     [&file](std::string_view bytes) { file.Write(bytes); });
      file.Commit();
      break;
    }
    case LetterFormat::Fp: {
      Document doc;
      LoadCodeString(doc, codes);
      const std::u16string units = StoredLetterUnits(CodeString(doc));
      std::string bytes;
      bytes.reserve(units.size() * 2);
      for (const char16_t unit : units) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
      }
      SafeWriteFile(options.out, bytes);
      break;
    }
    case LetterFormat::Tex: {
      Document doc;
      LoadCodeString(doc, codes);
      const std::optional<std::string> tex = LetterTeXDocument(doc);
      if (!tex) throw UsageError("TeX output is not available in this build");
      SafeWriteFile(options.out, *tex);
      break;
    }
    default:
      throw UsageError("unknown output type of " + Shown(options.out) + " (use .png, .fp or .tex)");
  }
}

// A failure of one step: its line on standard error and the exit status.
struct Failure {
  std::string line;
  int status;
};

// The line for running out of memory, about the file being converted.
Failure OutOfMemory(const std::string& in) {
  return {Shown(in) + ": out of memory (error " + std::to_string(kErrorMemory) + "), nothing written", 1};
}

std::string TooLargeText() {
  return "larger than a letter the program takes (at most " + std::to_string(kMaxLetterCodes) + " codes in " +
         std::to_string(kMaxLetterLines) + " lines)";
}

std::optional<Failure> ReadInput(const Options& options, std::u16string& codes) {
  try {
    codes = ReadLetterCodes(options.in);
    if (!LetterFits(codes)) return Failure{Shown(options.in) + ": " + TooLargeText(), 2};
  } catch (const LetterFileError& e) {
    return Failure{Shown(options.in) + ": " + e.what(), 2};
  } catch (const SExceptionFileTooLarge&) {
    return Failure{Shown(options.in) + ": " + TooLargeText(), 2};
  } catch (const SExceptionLetterTooLarge&) {
    return Failure{Shown(options.in) + ": " + TooLargeText(), 2};
  } catch (const SExceptionIO& e) {
    return Failure{Shown(options.in) + ": " + FileErrorText(e), 2};
  } catch (const SExceptionMemory&) {
    return OutOfMemory(options.in);
  } catch (const std::bad_alloc&) {
    return OutOfMemory(options.in);
  }
  return std::nullopt;
}

std::optional<Failure> ConvertAndWrite(const Options& options, const std::u16string& codes) {
  try {
    Convert(options, codes);
  } catch (const SExceptionIO& e) {
    return Failure{Shown(options.out) + ": " + FileErrorText(e), 1};
  } catch (const UsageError& e) {
    return Failure{Shown(options.out) + ": " + e.what(), 2};
  } catch (const SExceptionMemory&) {
    return OutOfMemory(options.in);
  } catch (const std::bad_alloc&) {
    return OutOfMemory(options.in);
  } catch (const SException& e) {
    return Failure{"cannot paint the letter: font error " + std::to_string(e.Code()), 1};
  }
  return std::nullopt;
}

int Run(int argc, char** argv) {
  Options options;
  try {
    options = ParseArguments(argc, argv);
  } catch (const UsageError& e) {
    std::cerr << "vellumite-convert: " << e.what() << "\n" << kUsage;
    return 2;
  }
  // The temporary files of a conversion that was killed before it ended.
  RemoveAbandonedTemporaries(options.out);
  std::u16string codes;
  std::optional<Failure> failure = ReadInput(options, codes);
  if (!failure) failure = ConvertAndWrite(options, codes);
  if (!failure) return 0;
  // The line is written without allocating anew, which may no longer work.
  std::fputs("vellumite-convert: ", stderr);
  std::fputs(failure->line.c_str(), stderr);
  std::fputs("\n", stderr);
  return failure->status;
}

}  // namespace
}  // namespace vellumite

int main(int argc, char** argv) { return vellumite::Run(argc, argv); }
