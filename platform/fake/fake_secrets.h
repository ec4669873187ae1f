#pragma once
// Password protection for tests: reversible without any key, and marked as a
// protected form so that the account's handling of both forms can be tested.

#include "platform/api/secrets.h"

namespace vellumite {

class FakeSecrets : public Secrets {
 public:
  std::u16string Protect(std::u16string_view password) override;
  std::optional<std::u16string> Unprotect(std::u16string_view protectedForm) override;
  // Only the prefix is a damaged form; other forms not made by this fake
  // stand for another machine's. With keyLost, none opens and every one is
  // lost.
  bool Lost(std::u16string_view protectedForm) override;
  int protectCalls = 0;
  bool keyLost = false;
};

}  // namespace vellumite
