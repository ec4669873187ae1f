// Any run of 16-bit units loads into a letter that keeps every invariant,
// loading that letter's code string again changes nothing, and the repair
// grows the codes at most by a constant factor (a lone opener becomes a whole
// empty structure in a zone, about a dozen codes).

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "document/model/code_string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vellumite;
  std::u16string codes(size / 2, u'\0');
  if (!codes.empty()) std::memcpy(codes.data(), data, codes.size() * 2);
  Document doc;
  LoadCodeString(doc, codes);
  if (!CheckInvariants(doc)) std::abort();
  const std::u16string loaded = CodeString(doc);
  if (loaded.size() > 16 * codes.size() + 16) std::abort();
  Document again;
  LoadCodeString(again, loaded);
  if (CodeString(again) != loaded) std::abort();
  const std::u16string repaired = RepairCodeString(codes);
  if (RepairCodeString(repaired) != repaired) std::abort();
  return 0;
}
