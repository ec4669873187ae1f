/*
 * Routes password protection through one shared slot; after SetSecrets(nullptr) the getter raises
 * std::logic_error again.
 */
#include "platform/api/secrets.h"

#include "platform/api/service_slot.h"

namespace vellumite {
namespace {
constinit ServiceSlot<Secrets> slot("no password protection installed");
}  // namespace

Secrets& CurrentSecrets() { return slot.Get(); }

void SetSecrets(Secrets* secrets) { slot.Set(secrets); }

}  // namespace vellumite
