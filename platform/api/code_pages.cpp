/*
 * Keeps the process-wide converter in one file-local slot, constant-initialised so that other
 * files' static initialisers can already use it.
 */
#include "platform/api/code_pages.h"

#include "platform/api/service_slot.h"

namespace vellumite {
namespace {
constinit ServiceSlot<CodePageConverter> slot("no code-page converter installed");
}  // namespace

CodePageConverter& CurrentCodePages() { return slot.Get(); }

void SetCodePages(CodePageConverter* converter) { slot.Set(converter); }

}  // namespace vellumite
