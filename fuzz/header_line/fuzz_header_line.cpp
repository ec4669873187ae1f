// Header lines with encoded words, decoded through the real iconv converter.
#include <cstdint>
#include <string_view>

#include "encoding/header_line.h"
#include "platform/posix/code_pages_iconv.h"

using namespace vellumite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static IconvCodePages pages;
  DecodeHeaderLine(std::string_view(reinterpret_cast<const char*>(data), size), pages);
  return 0;
}
