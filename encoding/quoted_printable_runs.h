#pragma once
// Runs of bytes that the quoted-printable body encoder copies as they stand,
// found 32 at a time with AVX2 (internal to encoding/).

#include <array>
#include <cstddef>
#include <cstdint>

#include "encoding/wide_loops.h"

namespace vellumite::qp {

// `literal[b]` tells whether byte b is copied as it stands.
using LiteralTable = std::array<bool, 256>;

struct Run {
  size_t length;
  bool beforeOther;  // the run ends at a byte that is not a literal
};

// Without the wide instructions: no runs, the encoder goes byte by byte.
struct NoRuns {
  explicit NoRuns(const LiteralTable&) {}
  template <bool kWrite>
  Run CopyLiterals(const uint8_t*, size_t, char*) const {
    return {0, false};
  }
};

#ifdef VELLUMITE_HAVE_AVX2_LOOPS

// A byte 16h + l with h < 8 is looked up as bit h of the mask for l; bytes of
// 128 and above are either all literals or all not.
struct Avx2Runs {
  __m256i byLow;
  __m256i highBit;
  bool highLiterals;

  VELLUMITE_AVX2 explicit Avx2Runs(const LiteralTable& literal) {
    alignas(16) uint8_t masks[16];
    for (int low = 0; low < 16; ++low) {
      uint8_t mask = 0;
      for (int high = 0; high < 8; ++high)
        if (!literal[16 * high + low]) mask |= static_cast<uint8_t>(1u << high);
      masks[low] = mask;
    }
    byLow = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(masks)));
    highBit = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0,  //
                               1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0);
    highLiterals = true;
    for (int b = 128; b < 256; ++b) highLiterals = highLiterals && literal[b];
  }

  // The length of the run of literals at `in`, at most `limit`, copied to
  // `out` when writing. Whole blocks are stored even where the run ends
  // inside them: the encoder's output buffer has room for far more, and what
  // follows the run overwrites the rest.
  template <bool kWrite>
  VELLUMITE_AVX2 Run CopyLiterals(const uint8_t* in, size_t limit, char* out) const {
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    size_t done = 0;
    while (limit - done >= 32) {
      const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + done));
      const __m256i rows = _mm256_shuffle_epi8(byLow, _mm256_and_si256(c, nibble));
      const __m256i bits = _mm256_shuffle_epi8(highBit, _mm256_and_si256(_mm256_srli_epi16(c, 4), nibble));
      const __m256i literal = _mm256_cmpeq_epi8(_mm256_and_si256(rows, bits), _mm256_setzero_si256());
      uint32_t others = ~static_cast<uint32_t>(_mm256_movemask_epi8(literal));
      if (!highLiterals) others |= static_cast<uint32_t>(_mm256_movemask_epi8(c));
      if constexpr (kWrite) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + done), c);
      if (others != 0) return {done + static_cast<size_t>(__builtin_ctz(others)), true};
      done += 32;
    }
    if (limit - done >= 16) {  // the rest of a line often takes half a block
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done));
      const __m128i nibble16 = _mm_set1_epi8(0x0F);
      const __m128i rows = _mm_shuffle_epi8(_mm256_castsi256_si128(byLow), _mm_and_si128(c, nibble16));
      const __m128i bits =
          _mm_shuffle_epi8(_mm256_castsi256_si128(highBit), _mm_and_si128(_mm_srli_epi16(c, 4), nibble16));
      const __m128i literal = _mm_cmpeq_epi8(_mm_and_si128(rows, bits), _mm_setzero_si128());
      uint32_t others = ~static_cast<uint32_t>(_mm_movemask_epi8(literal)) & 0xFFFF;
      if (!highLiterals) others |= static_cast<uint32_t>(_mm_movemask_epi8(c));
      if constexpr (kWrite) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), c);
      if (others != 0) return {done + static_cast<size_t>(__builtin_ctz(others)), true};
      done += 16;
    }
    return {done, false};
  }
};

#endif

}  // namespace vellumite::qp
