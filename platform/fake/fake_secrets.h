#pragma once
// Password protection for tests: reversible without any key, and marked as a
// protected form so that the account's handling of both forms can be tested.

#include "platform/api/secrets.h"

namespace vellumite {

class FakeSecrets : public Secrets {
 public:
  std::u16string Protect(std::u16string_view password) override;
  std::optional<std::u16string> Unprotect(std::u16string_view protectedForm) override;
  int protectCalls = 0;
};

}  // namespace vellumite
