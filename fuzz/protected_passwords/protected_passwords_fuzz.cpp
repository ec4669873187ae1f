#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/posix/secrets_sodium.h"
#include "text/utf.h"

namespace {

using namespace vellumite;

// The protection with its key made once and held in memory: the key file
// and its folder are gone again before the first input, so nothing is left
// behind whatever ends the run.
SodiumSecrets& FuzzedSecrets() {
  static std::unique_ptr<SodiumSecrets> secrets = [] {
    const std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string dir = base + "/vellumite-passwords-fuzz-XXXXXX";
    if (::mkdtemp(dir.data()) == nullptr) __builtin_trap();
    auto made = std::make_unique<SodiumSecrets>(dir + "/account.key", dir + "/machine-id");
    made->Protect(u"key");
    std::filesystem::remove_all(dir);
    return made;
  }();
  return *secrets;
}

}  // namespace

// The bytes are units, little-endian; the first byte says whether the field
// starts with the protected prefix. Whatever the field, opening it answers a
// password or none without the library ever seeing a bad buffer; what opens
// was made here and is not lost; a password protected here opens to itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::u16string field = data[0] & 1 ? std::u16string(kProtectedPrefix) : std::u16string();
  for (size_t i = 1; i + 1 < size; i += 2)
    field.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  SodiumSecrets& secrets = FuzzedSecrets();
  const std::optional<std::u16string> password = secrets.Unprotect(field);
  const bool lost = secrets.Lost(field);
  if (password && lost) __builtin_trap();
  if (!IsProtectedForm(field) && (password || lost)) __builtin_trap();

  const std::u16string plain = field.substr(IsProtectedForm(field) ? kProtectedPrefix.size() : 0);
  if (!plain.empty() && Utf8ToUtf16(Utf16ToUtf8(plain)) == plain) {
    const std::u16string form = secrets.Protect(plain);
    if (secrets.Unprotect(form) != plain || secrets.Lost(form)) __builtin_trap();
  }
  return 0;
}
