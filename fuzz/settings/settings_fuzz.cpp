#include <cstdint>
#include <cstring>
#include <string>

#include "shell/settings.h"
#include "text/errors.h"

namespace {

using namespace vellumite;

// The screens a settings file may meet, the smallest below the minimum size.
constexpr int kScreens[][2] = {{1024, 740}, {200, 100}, {7680, 4280}};

}  // namespace

// The bytes are the file's units, little-endian. A file that is taken must
// come back unchanged through a write and a read, and always fit the screen
// once fitted; a file that is refused changes nothing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string units(size / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  Settings settings;
  settings.accountName = u"before";
  try {
    ReadSettingsUnits(units, "setup.inf", settings);
  } catch (const SExceptionIO& error) {
    if (error.Code() != kErrorFileFormat || settings.accountName != u"before") __builtin_trap();
    return 0;
  }
  const std::u16string written = BuildSettingsUnits(settings);
  Settings again;
  ReadSettingsUnits(written, "setup.inf", again);
  if (BuildSettingsUnits(again) != written) __builtin_trap();
  for (const auto& screen : kScreens) {
    Settings fitted = settings;
    FitSettingsToScreen(fitted, screen[0], screen[1]);
    if (fitted.width < 1 || fitted.width > screen[0] || fitted.height < 1 || fitted.height > screen[1])
      __builtin_trap();
    for (const int width : fitted.columnWidths)
      if (width < 0 || width > fitted.width) __builtin_trap();
  }
  return 0;
}
