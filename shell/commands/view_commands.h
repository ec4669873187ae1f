#pragma once
// View: the zoom of the letters shown, the preview's and every letter
// window's, one step at a time within the zooms the canvas draws.

#include "shell/commands/command_target.h"

namespace vellumite {

bool ZoomInCommand(const CommandTarget& target);
bool ZoomOutCommand(const CommandTarget& target);
bool ZoomResetCommand(const CommandTarget& target);

}  // namespace vellumite
