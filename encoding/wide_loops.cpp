/*
 * Answers whether AVX2 loops may run: the processor check, made once, and the switch must both
 * agree.
 */
#include "encoding/wide_loops.h"

namespace vellumite {
namespace {

bool allowed = true;

}  // namespace

bool UseWideLoops() {
#ifdef VELLUMITE_HAVE_AVX2_LOOPS
  static const bool has = __builtin_cpu_supports("avx2");
  return has && allowed;
#else
  return false;
#endif
}

void AllowWideLoops(bool allow) { allowed = allow; }

}  // namespace vellumite
