#pragma once
// Whether the codecs' inner loops may use AVX2 (internal to encoding/). They
// do where the processor has it unless a test turns it off to check the
// byte-by-byte loops against them.

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VELLUMITE_HAVE_AVX2_LOOPS 1
#define VELLUMITE_AVX2 __attribute__((target("avx2")))
#endif

namespace vellumite {

bool UseWideLoops();
void AllowWideLoops(bool allow);

}  // namespace vellumite
