#pragma once
// The inner loops of base64 (internal to encoding/), with AVX2 blocks where
// the processor has them and table lookups elsewhere.

#include <cstddef>
#include <cstdint>

namespace vellumite {

// Writes the whole encoding of `n` bytes: lines of `lineLength` characters
// (a multiple of 4), each followed by CR LF when `lineBreaks` is set, the last
// group padded with "=". Returns the characters written.
size_t EncodeBase64Run(const uint8_t* in, size_t n, char* out, size_t lineLength, bool lineBreaks);

struct DecodedRun {
  size_t consumed;  // characters read
  size_t written;   // bytes written
};

// Decodes the longest start of `in` made of whole groups of alphabet
// characters, with CR and LF allowed between groups. Stops before anything
// else: padding, another character, a group cut short.
DecodedRun DecodeBase64Run(const uint8_t* in, size_t n, char* out);

}  // namespace vellumite
