// Every code page of the charset table, and charset names taken from the
// input, decoding any bytes; also the Cyrillic conversions in place.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/charset_code_page.h"
#include "encoding/charset_text.h"
#include "encoding/cyrillic.h"
#include "platform/posix/code_pages_iconv.h"

using namespace vellumite;

namespace {

constexpr uint32_t kCodePages[] = {932,  936,  949,  950,  20866, 28592, 874,  1250,
                                   1251, 1252, 1253, 1254, 1255,  1256,  1257, 1258};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static IconvCodePages pages;
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const uint32_t codePage = kCodePages[data[0] % std::size(kCodePages)];
  pages.DecodeCodePage(codePage, rest);

  // A charset name from the first bytes, then text in it.
  const size_t nameLength = std::min<size_t>(data[1], rest.size());
  const std::string_view name = rest.substr(0, nameLength);
  const std::string_view text = rest.substr(nameLength);
  CharsetCodePage(name);
  DecodeCharsetText(name, text, pages);

  std::vector<char> copy(text.begin(), text.end());
  Cp1251ToCp866(copy);
  Cp866ToCp1251(copy);
  return 0;
}
