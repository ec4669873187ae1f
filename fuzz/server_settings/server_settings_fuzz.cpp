// The server settings file beside an account file as a damaged or hostile
// disk may hold it: read without a crash, every value within its range, and
// what is written back reads the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "store/server_settings.h"

using namespace vellumite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const AccountServerSettings settings =
      ParseServerSettings(std::string_view(reinterpret_cast<const char*>(data), size));
  if (settings.deleteAfterDays > kMaxDeleteAfterDays) std::abort();
  for (const ServerSecurity* server : {&settings.incoming, &settings.outgoing}) {
    if (static_cast<int>(server->security) > static_cast<int>(ConnectionSecurity::None)) std::abort();
    for (char16_t unit : server->certificateFile)
      if (unit < 0x20 || unit == 0x7F) std::abort();
  }
  if (!(ParseServerSettings(ServerSettingsText(settings)) == settings)) std::abort();
  return 0;
}
