#pragma once
// Which commands the main window offers: the Reply, Reply to All, Forward and
// Delete buttons and the "Edit" and "Mess" menus follow the keyboard focus
// (folder tree or message list) and the number of selected rows. New Folder
// and New Letter are always offered.

namespace vellumite {

struct CommandEnabling {
  bool reply = true, replyAll = true, forward = true, remove = true;  // Button03 .. Button06
  bool editMenu = true;                                               // items 121, 119, 120, 122, 118
  bool messageMenu = true;                                            // items 115, 116, 117, 123, 124, 135
  bool operator==(const CommandEnabling&) const = default;
};

// The folder tree has the focus: no message command.
void ApplyTreeRule(CommandEnabling& state);
// The message list has the focus (and after creation) with `selectedRows`
// rows selected: none works as the tree rule when Forward is offered; with
// rows, Reply and Reply to All need exactly one, and Forward, Delete and the
// menus come back when Forward was not offered.
void ApplyListRule(CommandEnabling& state, int selectedRows);

}  // namespace vellumite
