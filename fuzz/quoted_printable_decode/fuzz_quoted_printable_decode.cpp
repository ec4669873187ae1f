// The quoted-printable decoders on any input, and the encoder's promises:
// its length count is exact, its wide loops agree with the byte-by-byte ones,
// no line is longer than 76 characters, and the decoder gives the input back
// (with line ends as CR LF).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/quoted_printable.h"
#include "encoding/wide_loops.h"

using namespace vellumite;

namespace {

// Measures each line without its CR LF. The piece after the last break is measured too, before the
// return, so text with no break at all is still checked.
void CheckLines(const std::string& encoded) {
  size_t start = 0;
  for (;;) {
    const size_t end = encoded.find("\r\n", start);
    const size_t length = (end == std::string::npos ? encoded.size() : end) - start;
    if (length > 76) std::abort();
    if (end == std::string::npos) return;
    start = end + 2;
  }
}

// Builds what decoding a body should give: each CR is dropped and each LF becomes CR LF, so "a\nb"
// and "a\r\nb" both end as "a\r\nb" and a lone CR disappears.
std::string AsBodyLines(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    if (c == '\r') continue;
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

  std::vector<char> out(DecodeQuotedPrintableLength(input.size()));
  if (DecodeQuotedPrintable(input, out) > out.size()) std::abort();
  if (DecodeQuotedPrintableWord(input, out) > out.size()) std::abort();

  const bool header = flags & 1, plain = flags & 2, eightBit = flags & 4;
  // The worst case is asked for with the header option alone, so it has to hold for every mix of
  // plain and eightBit.
  std::vector<char> encoded(EncodeQuotedPrintableLength(input.size(), {.header = header}));
  const size_t written =
      EncodeQuotedPrintable(input, encoded, {.header = header, .plain = plain, .eightBit = eightBit});
  if (written != QuotedPrintableLength(input, {.header = header, .plain = plain, .eightBit = eightBit}))
    std::abort();
  const std::string text(encoded.data(), written);
  AllowWideLoops(false);
  const std::string narrow =
      EncodeQuotedPrintable(input, {.header = header, .plain = plain, .eightBit = eightBit});
  // The switch is global to the process. Left off, later runs would compare the byte-by-byte loops
  // with themselves.
  AllowWideLoops(true);
  if (narrow != text) std::abort();
  // A header word must decode to the exact input, CR and LF included, while a body is compared
  // after its line ends are normalised.
  if (header) {
    std::vector<char> back(text.size());
    // The decoder runs first, as the argument, and fills the buffer at its full size; the resize
    // then trims it to the count returned.
    back.resize(DecodeQuotedPrintableWord(text, back));
    if (std::string_view(back.data(), back.size()) != input) std::abort();
  } else {
    CheckLines(text);
    if (DecodeQuotedPrintable(text) != AsBodyLines(input)) std::abort();
  }
  NeedsEncoding(input, {.header = header, .plain = plain, .eightBit = eightBit});
  return 0;
}
