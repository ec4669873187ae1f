#include "encoding/base64_blocks.h"

#include <algorithm>
#include <cstring>

#include "encoding/base64_tables.h"
#include "encoding/wide_loops.h"

namespace vellumite {
namespace {

using namespace base64;

// Blocks for processors without the wide instructions: none, the loops below
// do everything group by group.
struct NoBlocks {
  size_t Encode(const uint8_t*, size_t, size_t, char*) const { return 0; }
  size_t EncodeLines(const uint8_t*, size_t, size_t, char*) const { return 0; }
  size_t Decode(const uint8_t*, size_t, char*) const { return 0; }
  DecodedRun DecodeLines(const uint8_t*, size_t, char*) const { return {0, 0}; }
};

#ifdef VELLUMITE_HAVE_AVX2_LOOPS

// 32 six-bit values to their characters: an index per range (0 for a-z,
// 1..12 for 0-9 + /, 13 for A-Z) picks the offset to add.
VELLUMITE_AVX2 inline __m256i ToCharacters(__m256i values) {
  __m256i index = _mm256_subs_epu8(values, _mm256_set1_epi8(51));
  const __m256i upper = _mm256_cmpgt_epi8(_mm256_set1_epi8(26), values);
  index = _mm256_or_si256(index, _mm256_and_si256(upper, _mm256_set1_epi8(13)));
  const __m256i offsets = _mm256_setr_epi8(71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 65, 0, 0,  //
                                           71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 65, 0, 0);
  return _mm256_add_epi8(_mm256_shuffle_epi8(offsets, index), values);
}

struct Avx2Blocks {
  // 24 bytes to 32 characters; reads 28 bytes.
  VELLUMITE_AVX2 static void EncodeBlock(const uint8_t* in, char* out) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 12));
    __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    // Each group b0 b1 b2 becomes the 32-bit lane b1 b0 b2 b1, which puts its
    // four six-bit fields in reach of two multiplications.
    v = _mm256_shuffle_epi8(v, _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10,  //
                                                1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10));
    const __m256i first =
        _mm256_mulhi_epu16(_mm256_and_si256(v, _mm256_set1_epi32(0x0FC0FC00)), _mm256_set1_epi32(0x04000040));
    const __m256i second =
        _mm256_mullo_epi16(_mm256_and_si256(v, _mm256_set1_epi32(0x003F03F0)), _mm256_set1_epi32(0x01000010));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), ToCharacters(_mm256_or_si256(first, second)));
  }

  // Whole blocks while `wanted` bytes are left and 28 may be read.
  VELLUMITE_AVX2 size_t Encode(const uint8_t* in, size_t wanted, size_t available, char* out) const {
    size_t done = 0;
    while (wanted - done >= 24 && available - done >= 28) {
      EncodeBlock(in + done, out);
      done += 24;
      out += 32;
    }
    return done;
  }

  // Whole lines of `lineBytes` bytes (at least 24, a multiple of 3), each
  // followed by CR LF, while the blocks may read on. The last block of a line
  // is moved back to end with the line; it writes the overlap again with the
  // same characters. Returns the bytes consumed.
  VELLUMITE_AVX2 size_t EncodeLines(const uint8_t* in, size_t available, size_t lineBytes, char* out) const {
    if (lineBytes < 24) return 0;
    const size_t lineChars = lineBytes / 3 * 4;
    size_t done = 0;
    while (available - done >= lineBytes + 4) {
      for (size_t offset = 0; offset + 24 < lineBytes; offset += 24)
        EncodeBlock(in + done + offset, out + offset / 3 * 4);
      EncodeBlock(in + done + lineBytes - 24, out + (lineBytes - 24) / 3 * 4);
      out[lineChars] = '\r';
      out[lineChars + 1] = '\n';
      out += lineChars + 2;
      done += lineBytes;
    }
    return done;
  }

  // Validity is one test of two nibble tables: `invalidLow` gives, for a low
  // nibble, the classes of high nibble for which it is not in the alphabet;
  // `highClass` the class of each high nibble (2, 3, 4 and 6, 5 and 7, and all
  // others, which are never valid). The value is the character plus an offset
  // chosen by the high nibble, with "/" moved to its own slot.
  __m256i invalidLow, highClass, offsets, nibble, slash, pairWeights, groupWeights, order, halves;

  VELLUMITE_AVX2 Avx2Blocks() {
    invalidLow = _mm256_setr_epi8(
        0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A,  //
        0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    highClass = _mm256_setr_epi8(
        0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,  //
        0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    offsets = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0,  //
                               0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    nibble = _mm256_set1_epi8(0x0F);
    slash = _mm256_set1_epi8('/');
    pairWeights = _mm256_set1_epi32(0x01400140);
    groupWeights = _mm256_set1_epi32(0x00011000);
    order = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1,  //
                             2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    halves = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  }

  // 32 characters to 24 bytes, or false (with nothing written) when one is
  // outside the alphabet.
  VELLUMITE_AVX2 bool DecodeBlock(const uint8_t* in, char* out) const {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const __m256i high = _mm256_and_si256(_mm256_srli_epi32(c, 4), nibble);
    const __m256i low = _mm256_and_si256(c, nibble);
    if (!_mm256_testz_si256(_mm256_shuffle_epi8(invalidLow, low), _mm256_shuffle_epi8(highClass, high)))
      return false;
    const __m256i slot = _mm256_add_epi8(high, _mm256_cmpeq_epi8(c, slash));
    const __m256i values = _mm256_add_epi8(c, _mm256_shuffle_epi8(offsets, slot));
    // Pairs of values to 12 bits, pairs of those to a group's 24 bits.
    const __m256i pairs = _mm256_maddubs_epi16(values, pairWeights);
    const __m256i groups = _mm256_madd_epi16(pairs, groupWeights);
    // Each 32-bit lane holds its group's bytes in reverse: put them in order,
    // twelve to a half, then the halves side by side.
    const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(groups, order), halves);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(packed, 1));
    return true;
  }

  // Blocks while every character is in the alphabet; returns the characters
  // consumed.
  VELLUMITE_AVX2 size_t Decode(const uint8_t* in, size_t available, char* out) const {
    size_t done = 0;
    while (available - done >= 32 && DecodeBlock(in + done, out)) {
      out += 24;
      done += 32;
    }
    return done;
  }

  // Lines of the same length (a multiple of 4, at least 32), each ending in
  // CR LF or LF, as encoders write them. A line's last block is moved back to
  // end with the line and decodes the overlap again to the same bytes.
  VELLUMITE_AVX2 DecodedRun DecodeLines(const uint8_t* in, size_t available, char* out) const {
    const size_t look = std::min<size_t>(available, 257);
    const void* lf = std::memchr(in, '\n', look);
    if (lf == nullptr) return {0, 0};
    size_t length = static_cast<size_t>(static_cast<const uint8_t*>(lf) - in);
    size_t lineBreak = 1;
    if (length > 0 && in[length - 1] == '\r') {
      --length;
      lineBreak = 2;
    }
    if (length < 32 || length % 4 != 0) return {0, 0};
    const size_t lineBytes = length / 4 * 3;
    size_t done = 0;
    size_t written = 0;
    while (available - done >= length + lineBreak && in[done + length + lineBreak - 1] == '\n' &&
           (lineBreak == 1 || in[done + length] == '\r')) {
      size_t offset = 0;
      bool valid = true;
      for (; valid && offset + 32 < length; offset += 32)
        valid = DecodeBlock(in + done + offset, out + offset / 4 * 3);
      valid = valid && DecodeBlock(in + done + length - 32, out + (length - 32) / 4 * 3);
      if (!valid) break;  // the ordinary loops take this line
      out += lineBytes;
      written += lineBytes;
      done += length + lineBreak;
    }
    return {done, written};
  }
};

#endif

// The loops are inlined into each caller so the wide variant runs wholly with
// its instruction set and keeps its constants in registers.
template <typename Blocks>
[[gnu::always_inline]] inline size_t EncodeLoop(const Blocks& blocks, const uint8_t* in, size_t n, char* out,
                                                size_t lineLength, bool lineBreaks) {
  const size_t lineBytes = lineLength / 4 * 3;
  char* const start = out;
  size_t i = 0;
  if (lineBreaks) {
    const size_t lines = blocks.EncodeLines(in, n, lineBytes, out);
    i += lines;
    out += lines / lineBytes * (lineLength + 2);
  }
  while (i < n) {
    const size_t lineEnd = i + std::min(lineBytes, n - i);
    const size_t wide = blocks.Encode(in + i, lineEnd - i, n - i, out);
    i += wide;
    out += wide / 3 * 4;
    for (; i + 3 <= lineEnd; i += 3) {
      const uint32_t v =
          (static_cast<uint32_t>(in[i]) << 16) | (static_cast<uint32_t>(in[i + 1]) << 8) | in[i + 2];
      const char* hi = &kPairs.chars[2 * (v >> 12)];
      const char* lo = &kPairs.chars[2 * (v & 0xFFF)];
      out[0] = hi[0];
      out[1] = hi[1];
      out[2] = lo[0];
      out[3] = lo[1];
      out += 4;
    }
    if (i < lineEnd) {  // the last one or two bytes
      const bool two = i + 1 < n;
      const uint32_t v =
          (static_cast<uint32_t>(in[i]) << 16) | (two ? static_cast<uint32_t>(in[i + 1]) << 8 : 0);
      out[0] = kAlphabet[v >> 18];
      out[1] = kAlphabet[(v >> 12) & 63];
      out[2] = two ? kAlphabet[(v >> 6) & 63] : '=';
      out[3] = '=';
      out += 4;
      i = n;
    }
    if (lineBreaks) {
      out[0] = '\r';
      out[1] = '\n';
      out += 2;
    }
  }
  return static_cast<size_t>(out - start);
}

template <typename Blocks>
[[gnu::always_inline]] inline DecodedRun DecodeLoop(const Blocks& blocks, const uint8_t* in, size_t n,
                                                    char* out) {
  char* const start = out;
  size_t i = 0;
  for (;;) {
    const DecodedRun lines = blocks.DecodeLines(in + i, n - i, out);
    i += lines.consumed;
    out += lines.written;
    const size_t wide = blocks.Decode(in + i, n - i, out);
    i += wide;
    out += wide / 4 * 3;
    while (i + 4 <= n) {
      const uint32_t v = kShift18[in[i]] | kShift12[in[i + 1]] | kShift6[in[i + 2]] | kShift0[in[i + 3]];
      if (v & kSpecial) break;
      out[0] = static_cast<char>(v >> 16);
      out[1] = static_cast<char>(v >> 8);
      out[2] = static_cast<char>(v);
      out += 3;
      i += 4;
    }
    if (i == n || (in[i] != '\r' && in[i] != '\n')) return {i, static_cast<size_t>(out - start)};
    while (i < n && (in[i] == '\r' || in[i] == '\n')) ++i;  // a line break between groups
  }
}

#ifdef VELLUMITE_HAVE_AVX2_LOOPS
VELLUMITE_AVX2 size_t EncodeAvx2(const uint8_t* in, size_t n, char* out, size_t lineLength, bool lineBreaks) {
  return EncodeLoop(Avx2Blocks{}, in, n, out, lineLength, lineBreaks);
}
VELLUMITE_AVX2 DecodedRun DecodeAvx2(const uint8_t* in, size_t n, char* out) {
  return DecodeLoop(Avx2Blocks{}, in, n, out);
}
#endif

}  // namespace

size_t EncodeBase64Run(const uint8_t* in, size_t n, char* out, size_t lineLength, bool lineBreaks) {
#ifdef VELLUMITE_HAVE_AVX2_LOOPS
  if (UseWideLoops()) return EncodeAvx2(in, n, out, lineLength, lineBreaks);
#endif
  return EncodeLoop(NoBlocks{}, in, n, out, lineLength, lineBreaks);
}

DecodedRun DecodeBase64Run(const uint8_t* in, size_t n, char* out) {
#ifdef VELLUMITE_HAVE_AVX2_LOOPS
  if (UseWideLoops()) return DecodeAvx2(in, n, out);
#endif
  return DecodeLoop(NoBlocks{}, in, n, out);
}

}  // namespace vellumite
