/*
 * Installs a font source for a scope; nested scopes must end in reverse order, since each restores
 * the source it found.
 */
#include "render/metrics.h"

namespace vellumite {

ScopedFontSource::ScopedFontSource(FontSource& source) : previous_(InstalledFontSource()) {
  SetFontSource(&source);
  ResetWidthCaches();
}

ScopedFontSource::~ScopedFontSource() {
  SetFontSource(previous_);
  ResetWidthCaches();
}

}  // namespace vellumite
