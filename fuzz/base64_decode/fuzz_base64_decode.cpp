// Both base64 decoders on any input: they stay inside their buffers (the
// sanitizers watch), write no more than the worst case, the wide loops agree
// with the group-by-group ones, and what the encoder writes decodes back to
// the input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/base64.h"
#include "encoding/wide_loops.h"

using namespace vellumite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // An exactly sized heap buffer, so a write past the worst case is caught.
  std::vector<char> out(DecodeBase64Length(size));
  const size_t written = DecodeBase64(input, out);
  if (written > out.size()) std::abort();
  AllowWideLoops(false);
  const std::string plain = DecodeBase64(input);
  const std::string encoded = EncodeBase64Lines(input, true);
  AllowWideLoops(true);
  if (plain != std::string_view(out.data(), written)) std::abort();
  if (encoded != EncodeBase64Lines(input, true)) std::abort();

  const size_t capacity = size == 0 ? 0 : data[0] % 64;
  std::vector<char> bounded(capacity);
  if (DecodeBase64Bounded(bounded, input) > capacity) std::abort();

  for (const bool breaks : {false, true}) {
    if (DecodeBase64(EncodeBase64Lines(input, breaks)) != input) std::abort();
    std::vector<char> encoded(EncodeBase64BoundedLength(size, breaks) / 2);
    if (EncodeBase64Bounded(input, encoded, breaks) != encoded.size()) std::abort();
  }
  return 0;
}
