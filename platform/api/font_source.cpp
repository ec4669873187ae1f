/*
 * Holds the process-wide font source in one slot, read through a throwing getter or one that may
 * return nullptr.
 */
#include "platform/api/font_source.h"

#include "platform/api/service_slot.h"

namespace vellumite {
namespace {
constinit ServiceSlot<FontSource> slot("no font source installed");
}  // namespace

FontSource& CurrentFontSource() { return slot.Get(); }

void SetFontSource(FontSource* source) { slot.Set(source); }

FontSource* InstalledFontSource() { return slot.Installed(); }

}  // namespace vellumite
