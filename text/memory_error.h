#pragma once
// Out of memory is the memory error of the error convention: a work that
// allocates runs inside WithMemoryError, and an allocation that fails leaves
// it as SExceptionMemory rather than as std::bad_alloc.

#include <new>
#include <stdexcept>
#include <utility>

#include "text/errors.h"

namespace vellumite {

// Runs `work` and returns what it returns. std::bad_alloc, and the
// std::length_error of a container asked to grow beyond what it can address,
// become SExceptionMemory; every other exception passes unchanged.
template <class Work>
decltype(auto) WithMemoryError(Work&& work) {
  try {
    return std::forward<Work>(work)();
  } catch (const std::bad_alloc&) {
    RaiseMemoryError();
  } catch (const std::length_error&) {
    RaiseMemoryError();
  }
}

}  // namespace vellumite
