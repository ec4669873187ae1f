/*
 * Keeps the process-wide font source in one static pointer; while it is null, CurrentFontSource
 * throws and InstalledFontSource hands the null back.
 */
#include "platform/api/font_source.h"

#include <stdexcept>

namespace vellumite {
namespace {
FontSource*& Slot() {
  static FontSource* source = nullptr;
  return source;
}
}  // namespace

FontSource& CurrentFontSource() {
  if (Slot() == nullptr) throw std::logic_error("no font source installed");
  return *Slot();
}

void SetFontSource(FontSource* source) { Slot() = source; }

FontSource* InstalledFontSource() { return Slot(); }

}  // namespace vellumite
