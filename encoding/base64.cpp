#include "encoding/base64.h"

#include <array>
#include <cstdint>
#include <new>

#include "encoding/output_room.h"
#include "text/errors.h"

namespace vellumite {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kNotInAlphabet = 0xFF;
constexpr uint32_t kSpecial = 0x80000000u;  // set in a shifted value of a byte outside the alphabet

constexpr std::array<uint8_t, 256> MakeValues() {
  std::array<uint8_t, 256> values{};
  for (auto& v : values) v = kNotInAlphabet;
  for (int i = 0; i < 64; ++i) values[static_cast<uint8_t>(kAlphabet[i])] = static_cast<uint8_t>(i);
  return values;
}
constexpr std::array<uint8_t, 256> kValues = MakeValues();

// The value of each byte already moved to its place in a 24-bit group, so a
// whole group is four lookups and three ORs.
constexpr std::array<uint32_t, 256> MakeShifted(int shift) {
  std::array<uint32_t, 256> table{};
  for (int b = 0; b < 256; ++b)
    table[b] = kValues[b] == kNotInAlphabet ? kSpecial : static_cast<uint32_t>(kValues[b]) << shift;
  return table;
}
constexpr std::array<uint32_t, 256> kShift18 = MakeShifted(18);
constexpr std::array<uint32_t, 256> kShift12 = MakeShifted(12);
constexpr std::array<uint32_t, 256> kShift6 = MakeShifted(6);
constexpr std::array<uint32_t, 256> kShift0 = MakeShifted(0);

// Two output characters for every 12-bit value.
struct PairTable {
  std::array<char, 8192> chars{};
  constexpr PairTable() {
    for (int v = 0; v < 4096; ++v) {
      chars[2 * v] = kAlphabet[v >> 6];
      chars[2 * v + 1] = kAlphabet[v & 63];
    }
  }
};
constexpr PairTable kPairs;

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
      i = text.size();
      break;
    }
    if (c == '\r' || c == '\n') continue;
    chars[count++] = c;
  }
  if (count == 0) return false;
  uint32_t bits = 0;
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
    bytes = significant > 1 ? significant - 1 : 0;
  }
  if (bytes > 0) *out++ = static_cast<char>(bits >> 16);
  if (bytes > 1) *out++ = static_cast<char>(bits >> 8);
  if (bytes > 2) *out++ = static_cast<char>(bits);
  return count == 4;
}

// Writes the encoding with lines of `lineLength` characters.
size_t EncodeInto(std::string_view bytes, char* out, size_t lineLength, bool lineBreaks) {
  const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  const size_t groupsPerLine = lineLength / 4;
  char* const start = out;
  size_t i = 0;
  while (i < n) {
    size_t groups = 0;
    for (; groups < groupsPerLine && i + 3 <= n; ++groups, i += 3) {
      const uint32_t v = (static_cast<uint32_t>(in[i]) << 16) | (static_cast<uint32_t>(in[i + 1]) << 8) | in[i + 2];
      const char* hi = &kPairs.chars[2 * (v >> 12)];
      const char* lo = &kPairs.chars[2 * (v & 0xFFF)];
      out[0] = hi[0];
      out[1] = hi[1];
      out[2] = lo[0];
      out[3] = lo[1];
      out += 4;
    }
    if (groups < groupsPerLine && i < n) {  // the last one or two bytes
      const uint32_t v = (static_cast<uint32_t>(in[i]) << 16) | (i + 1 < n ? static_cast<uint32_t>(in[i + 1]) << 8 : 0);
      out[0] = kAlphabet[v >> 18];
      out[1] = kAlphabet[(v >> 12) & 63];
      out[2] = i + 1 < n ? kAlphabet[(v >> 6) & 63] : '=';
      out[3] = '=';
      out += 4;
      i = n;
    }
    if (lineBreaks) {
      *out++ = '\r';
      *out++ = '\n';
    }
  }
  return static_cast<size_t>(out - start);
}

size_t EncodedLength(size_t length, size_t lineLength, bool lineBreaks) {
  const size_t chars = (length / 3 + (length % 3 != 0)) * 4;
  if (!lineBreaks) return chars;
  return chars + 2 * (chars / lineLength + (chars % lineLength != 0));
}

std::string ToString(size_t worst, auto&& write) {
  try {
    std::string out(worst, '\0');
    out.resize(write(std::span<char>(out)));
    return out;
  } catch (const std::bad_alloc&) {
    RaiseMemoryError();
  }
}

}  // namespace

size_t DecodeBase64Length(size_t encodedLength) { return encodedLength / 4 * 3 + (encodedLength % 4) * 3 / 4; }

size_t DecodeBase64(std::string_view encoded, std::span<char> out) {
  RequireRoom(out, DecodeBase64Length(encoded.size()), "DecodeBase64");
  const auto* in = reinterpret_cast<const uint8_t*>(encoded.data());
  const size_t n = encoded.size();
  char* to = out.data();
  size_t i = 0;
  for (;;) {
    while (i + 4 <= n) {
      const uint32_t v = kShift18[in[i]] | kShift12[in[i + 1]] | kShift6[in[i + 2]] | kShift0[in[i + 3]];
      if (v & kSpecial) break;
      to[0] = static_cast<char>(v >> 16);
      to[1] = static_cast<char>(v >> 8);
      to[2] = static_cast<char>(v);
      to += 3;
      i += 4;
    }
    if (!DecodeSlowGroup(encoded, i, to)) break;
  }
  return static_cast<size_t>(to - out.data());
}

std::string DecodeBase64(std::string_view encoded) {
  return ToString(DecodeBase64Length(encoded.size()), [&](std::span<char> out) { return DecodeBase64(encoded, out); });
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
    if (bitCount >= 8) {
      bitCount -= 8;
      out[written++] = static_cast<char>(bits >> bitCount);
      bits &= (1u << bitCount) - 1;
    }
  }
  return written;
}

size_t EncodeBase64LinesLength(size_t length, bool lineBreaks) { return EncodedLength(length, 72, lineBreaks); }

size_t EncodeBase64Lines(std::string_view bytes, std::span<char> out, bool lineBreaks) {
  RequireRoom(out, EncodeBase64LinesLength(bytes.size(), lineBreaks), "EncodeBase64Lines");
  return EncodeInto(bytes, out.data(), 72, lineBreaks);
}

std::string EncodeBase64Lines(std::string_view bytes, bool lineBreaks) {
  return ToString(EncodeBase64LinesLength(bytes.size(), lineBreaks),
                  [&](std::span<char> out) { return EncodeBase64Lines(bytes, out, lineBreaks); });
}

size_t EncodeBase64BoundedLength(size_t length, bool lineBreaks) { return EncodedLength(length, 76, lineBreaks); }

size_t EncodeBase64Bounded(std::string_view bytes, std::span<char> out, bool lineBreaks) {
  const size_t full = EncodeBase64BoundedLength(bytes.size(), lineBreaks);
  if (out.size() >= full) return EncodeInto(bytes, out.data(), 76, lineBreaks);
  // Too small for all of it: encode the whole lines that fit the capacity, then
  // the rest through a line-sized scratch buffer and keep what fits.
  const size_t lineOut = lineBreaks ? 78 : 76;
  const size_t wholeLines = lineBreaks ? out.size() / lineOut : 0;
  const size_t prefixBytes = lineBreaks ? wholeLines * 57 : out.size() / 4 * 3;
  size_t written = EncodeInto(bytes.substr(0, prefixBytes), out.data(), 76, lineBreaks);
  char scratch[80];
  const size_t tail = EncodeInto(bytes.substr(prefixBytes, 57), scratch, 76, lineBreaks);
  for (size_t k = 0; k < tail && written < out.size(); ++k) out[written++] = scratch[k];
  return written;
}

}  // namespace vellumite
