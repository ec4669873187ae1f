/*
 * Updates the enabling state in place as focus or selection changes, with forward telling whether
 * the message commands were on offer before.
 */
#include "shell/main_window/command_enabling.h"

namespace vellumite {

void ApplyTreeRule(CommandEnabling& s) {
  s.editMenu = s.messageMenu = false;
  s.reply = s.replyAll = s.forward = s.remove = false;
}

void ApplyListRule(CommandEnabling& s, int selectedRows) {
  if (selectedRows <= 0) {
    if (s.forward) ApplyTreeRule(s);
    return;
  }
  s.reply = s.replyAll = selectedRows == 1;
  if (!s.forward) s.forward = s.remove = s.editMenu = s.messageMenu = true;
}

}  // namespace vellumite
