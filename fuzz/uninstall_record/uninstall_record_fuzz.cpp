#include <cstdint>
#include <string_view>

#include "setup/common/install_manifest.h"
#include "setup/common/uninstall_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vellumite::setup;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto record = ParseRecord(text)) {
    // What is read is written back and read the same again (a value ending
    // in a carriage return loses it, as a line end of another system).
    const auto again = ParseRecord(RecordText(*record));
    if (!again || (again->path != record->path && record->path.back() != '\r')) __builtin_trap();
  }
  if (const auto files = ParseManifest(text)) {
    for (const InstalledFile& file : *files)
      if (!IsInstalledName(file.name)) __builtin_trap();
    // A list that reads is exactly the text it came from.
    if (ManifestText(*files) != text) __builtin_trap();
  }
  return 0;
}
