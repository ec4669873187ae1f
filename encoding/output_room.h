#pragma once
// The codecs write into buffers that their callers provide, sized by the
// worst-case length helper beside each codec. A buffer smaller than that is a
// fault of the caller, reported before anything is written.

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>

namespace vellumite {

inline void RequireRoom(std::span<char> out, size_t needed, const char* codec) {
  if (out.size() < needed)
    throw std::length_error(std::string(codec) + ": output buffer smaller than its worst case");
}

}  // namespace vellumite
