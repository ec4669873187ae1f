#pragma once
// Stored and pasted units end at their first 0. Finding it is on the path of
// every keystroke's save, where a letter may hold a few hundred thousand
// units, so the search compares eight units at a time where it can.

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellumite {

// The place of the first 0 in `units`, or npos.
inline size_t FindFirstNul(std::u16string_view units) {
  const char16_t* p = units.data();
  const size_t n = units.size();
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 8 <= n; i += 8) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(block, zero)) != 0) break;
  }
#endif
  for (; i < n; ++i)
    if (p[i] == 0) return i;
  return std::u16string_view::npos;
}

// The units before the first 0 (all of them when there is none).
inline std::u16string_view UpToFirstNul(std::u16string_view units) {
  return units.substr(0, FindFirstNul(units));
}

}  // namespace vellumite
