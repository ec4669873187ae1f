/*
 * Moves the letter zoom one step or back to 1. The commands pass the wanted zoom to ZoomTo, which
 * limits it and tells the host only of a real change.
 */
#include "shell/commands/view_commands.h"

#include <algorithm>

#include "editor/letter_window.h"
#include "shell/view_settings.h"

namespace vellumite {

namespace {

// The host keeps the zoom, shows it everywhere and writes it to view.inf.
bool ZoomTo(const CommandTarget& target, int zoom) {
  if (target.letterHost == nullptr) return false;
  zoom = std::clamp(zoom, 1, kMaxLetterZoom);
  // At the largest zoom, a step in is clamped back to kMaxLetterZoom and ends here.
  if (zoom == target.letterHost->LetterZoom()) return false;
  target.letterHost->LetterZoomChanged(zoom);
  return true;
}

}  // namespace

bool ZoomInCommand(const CommandTarget& target) {
  // The host is checked here too, because its zoom is read before ZoomTo runs.
  return target.letterHost != nullptr && ZoomTo(target, target.letterHost->LetterZoom() + 1);
}

bool ZoomOutCommand(const CommandTarget& target) {
  return target.letterHost != nullptr && ZoomTo(target, target.letterHost->LetterZoom() - 1);
}

bool ZoomResetCommand(const CommandTarget& target) { return ZoomTo(target, 1); }

}  // namespace vellumite
