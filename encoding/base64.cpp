/*
 * Encodes and decodes base64 on top of the block loops, adding the length arithmetic, the room
 * checks and the irregular cases. Decoding alternates between a fast run over clean groups and a
 * slow reader that takes one awkward group, both advancing the same input and output positions.
 * The string forms allocate the computed length, call the buffer forms and shrink the result. The
 * bounded forms stop at the caller's capacity instead of demanding full room.
 */
#include "encoding/base64.h"

#include <cstdint>
#include <new>

#include "encoding/base64_blocks.h"
#include "encoding/base64_tables.h"
#include "encoding/output_room.h"
#include "text/errors.h"
#include "text/memory_error.h"

namespace vellumite {
namespace {

using namespace base64;

// The cast keeps characters from 0x80 up from becoming negative table indexes where char is
// signed.
uint8_t ByteAt(std::string_view text, size_t i) { return static_cast<uint8_t>(text[i]); }

// Decodes one group from `i` by the slow rules (line breaks inside the group,
// padding, characters outside the alphabet, the end of the text). Returns false
// when the text ended.
bool DecodeSlowGroup(std::string_view text, size_t& i, char*& out) {
  char chars[4];
  int count = 0;
  while (count < 4 && i < text.size()) {
    const char c = text[i++];
    if (c == '\0') {
      // Jumping to the end makes the 0 final: the caller's next run and group find no input left.
      i = text.size();
      break;
    }
    if (c == '\r' || c == '\n') continue;
    chars[count++] = c;
  }
  if (count == 0) return false;
  uint32_t bits = 0;
  // The first character lands in bits 18 to 23. "QQ==" has values 16, 16, 0, 0, so bits is
  // 0x410000 and its one byte is 0x41, "A".
  for (int k = 0; k < count; ++k) {
    const uint8_t v = kValues[static_cast<uint8_t>(chars[k])];
    bits |= static_cast<uint32_t>(v == kNotInAlphabet ? 0 : v) << (18 - 6 * k);
  }
  int bytes;
  if (count == 4) {
    bytes = chars[3] != '=' ? 3 : chars[2] != '=' ? 2 : 1;
  } else {
    int significant = count;  // a cut group: trailing "=" is padding, the rest gives what its bits complete
    while (significant > 0 && chars[significant - 1] == '=') --significant;
    // Three significant characters hold 18 bits and give two bytes, two give one, and a single one
    // has only 6 bits and gives none.
    bytes = significant > 1 ? significant - 1 : 0;
  }
  if (bytes > 0) *out++ = static_cast<char>(bits >> 16);
  if (bytes > 1) *out++ = static_cast<char>(bits >> 8);
  if (bytes > 2) *out++ = static_cast<char>(bits);
  return count == 4;
}

size_t EncodeInto(std::string_view bytes, char* out, size_t lineLength, bool lineBreaks) {
  // Without line breaks the whole text is one line.
  if (!lineBreaks) lineLength = SIZE_MAX / 4 * 4;
  return EncodeBase64Run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, lineLength,
                         lineBreaks);
}

size_t EncodedLength(size_t length, size_t lineLength, bool lineBreaks) {
  const size_t chars = (length / 3 + (length % 3 != 0)) * 4;
  if (!lineBreaks) return chars;
  // A partly filled last line also gets its CR LF: 55 bytes make 76 characters, which at 72 a line
  // is two lines and 80 characters in all.
  return chars + 2 * (chars / lineLength + (chars % lineLength != 0));
}

std::string ToString(size_t worst, auto&& write) {
  return WithMemoryError([&] {
    std::string out(worst, '\0');
    out.resize(write(std::span<char>(out)));
    return out;
  });
}

}  // namespace

size_t DecodeBase64Length(size_t encodedLength) {
  // Seven characters give 3 + 3 * 3 / 4 = 5 bytes, matching what a cut group yields.
  return encodedLength / 4 * 3 + (encodedLength % 4) * 3 / 4;
}

size_t DecodeBase64(std::string_view encoded, std::span<char> out) {
  RequireRoom(out, DecodeBase64Length(encoded.size()), "DecodeBase64");
  const auto* in = reinterpret_cast<const uint8_t*>(encoded.data());
  char* to = out.data();
  size_t i = 0;
  for (;;) {
    const DecodedRun run = DecodeBase64Run(in + i, encoded.size() - i, to);
    i += run.consumed;
    to += run.written;
    // True means four characters were consumed, so the loop always advances, and it goes on after
    // padding: "QQ==QQ==" decodes to two bytes.
    if (!DecodeSlowGroup(encoded, i, to)) break;
  }
  return static_cast<size_t>(to - out.data());
}

std::string DecodeBase64(std::string_view encoded) {
  return ToString(DecodeBase64Length(encoded.size()),
                  [&](std::span<char> out) { return DecodeBase64(encoded, out); });
}

size_t DecodeBase64Bounded(std::span<char> out, std::string_view encoded) {
  size_t written = 0;
  uint32_t bits = 0;
  int bitCount = 0;
  for (size_t i = 0; i < encoded.size() && written < out.size(); ++i) {
    const uint8_t c = ByteAt(encoded, i);
    if (c == '\r' || c == '\n') continue;
    const uint8_t v = kValues[c];
    if (v == kNotInAlphabet) break;
    bits = (bits << 6) | v;
    bitCount += 6;
    // After "QU" the 12 bits are 1044; shifting by 4 writes 65, "A", and the mask keeps the low 4
    // bits for the next byte.
    if (bitCount >= 8) {
      bitCount -= 8;
      out[written++] = static_cast<char>(bits >> bitCount);
      bits &= (1u << bitCount) - 1;
    }
  }
  return written;
}

size_t EncodeBase64LinesLength(size_t length, bool lineBreaks) {
  return EncodedLength(length, 72, lineBreaks);
}

size_t EncodeBase64Lines(std::string_view bytes, std::span<char> out, bool lineBreaks) {
  RequireRoom(out, EncodeBase64LinesLength(bytes.size(), lineBreaks), "EncodeBase64Lines");
  return EncodeInto(bytes, out.data(), 72, lineBreaks);
}

std::string EncodeBase64Lines(std::string_view bytes, bool lineBreaks) {
  return ToString(EncodeBase64LinesLength(bytes.size(), lineBreaks),
                  [&](std::span<char> out) { return EncodeBase64Lines(bytes, out, lineBreaks); });
}

size_t EncodeBase64BoundedLength(size_t length, bool lineBreaks) {
  return EncodedLength(length, 76, lineBreaks);
}

size_t EncodeBase64Bounded(std::string_view bytes, std::span<char> out, bool lineBreaks) {
  const size_t full = EncodeBase64BoundedLength(bytes.size(), lineBreaks);
  if (out.size() >= full) return EncodeInto(bytes, out.data(), 76, lineBreaks);
  // Too small for all of it: encode the whole lines that fit the capacity, then
  // the rest through a line-sized scratch buffer and keep what fits.
  const size_t lineOut = lineBreaks ? 78 : 76;
  const size_t wholeLines = lineBreaks ? out.size() / lineOut : 0;
  // A multiple of 3, so no padding appears midway, and below bytes.size() because the full
  // encoding did not fit. With line breaks, 200 bytes into 100 characters take 57 bytes as one
  // 78-character line, then 22 characters from scratch.
  const size_t prefixBytes = lineBreaks ? wholeLines * 57 : out.size() / 4 * 3;
  size_t written = EncodeInto(bytes.substr(0, prefixBytes), out.data(), 76, lineBreaks);
  char scratch[80];
  const size_t tail = EncodeInto(bytes.substr(prefixBytes, 57), scratch, 76, lineBreaks);
  for (size_t k = 0; k < tail && written < out.size(); ++k) out[written++] = scratch[k];
  return written;
}

}  // namespace vellumite
