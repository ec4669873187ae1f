/*
 * Holds the process-wide password protection as a bare pointer, so SetSecrets(nullptr) uninstalls
 * it and CurrentSecrets throws again.
 */
#include "platform/api/secrets.h"

#include <stdexcept>

namespace vellumite {
namespace {
Secrets*& Slot() {
  static Secrets* secrets = nullptr;
  return secrets;
}
}  // namespace

Secrets& CurrentSecrets() {
  if (Slot() == nullptr) throw std::logic_error("no password protection installed");
  return *Slot();
}

void SetSecrets(Secrets* secrets) { Slot() = secrets; }

}  // namespace vellumite
