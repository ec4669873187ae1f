#pragma once
// Password protection with a secret box: the key is derived from a random
// per-user key file (readable by its owner only) and the machine's identity,
// so that the protected form opens only for this user on this machine.

#include <array>
#include <string>

#include "platform/api/secrets.h"

namespace vellumite {

class SodiumSecrets : public Secrets {
 public:
  // `keyFile` is created (mode 0600, its directory 0700) on first use when
  // missing; `machineIdFile` may be missing, which leaves the key to the key
  // file alone.
  explicit SodiumSecrets(std::string keyFile, std::string machineIdFile = "/etc/machine-id");
  ~SodiumSecrets() override;
  SodiumSecrets(const SodiumSecrets&) = delete;
  SodiumSecrets& operator=(const SodiumSecrets&) = delete;

  // The key file of the user running the program: ".config/vellumite/
  // account.key" in the home directory of the user database.
  static std::string DefaultKeyFile();

  // Raises 3003 naming the key file when it cannot be created and 3005 when
  // it exists but is not a key (an empty one is replaced: it never held one).
  std::u16string Protect(std::u16string_view password) override;
  std::optional<std::u16string> Unprotect(std::u16string_view protectedForm) override;
  bool Lost(std::u16string_view protectedForm) override;
  // True when the key was made in this run because the key file was missing
  // or empty.
  bool KeyIsNew();

 private:
  void EnsureKey();

  std::string keyFile_;
  std::string machineIdFile_;
  bool haveKey_ = false;
  bool keyIsNew_ = false;
  std::array<unsigned char, 32> key_{};
};

}  // namespace vellumite
