#pragma once
// The main window's keys: which key runs which command, the caption the
// command has in the menus (a text of the language file), and what it does in
// a few words. The menus show these keys beside their items, the window binds
// them, and the help's table of the main window's keys is written from here
// (tools/help-keys). No Qt: the keys are written as Qt's portable key text
// ("Ctrl+Shift+R"), which the window turns into its key sequences.

#include "shell/commands/command_ids.h"

namespace vellumite {

struct CommandKey {
  int command;
  const char* keys;         // "Ctrl+N", "Del", "F1"
  const char16_t* section;  // where the caption is in the language file
  const char16_t* caption;  // its key there
  const char* help;         // what the command does
};

inline constexpr CommandKey kCommandKeys[] = {
    {kCmdNewLetter, "Ctrl+N", u"ShellWnd", u"Button02",
     "a new letter in the Drafts folder, in a letter window"},
    {kCmdReply, "Ctrl+R", u"ShellWnd", u"Button03", "a reply to the sender of the selected message"},
    {kCmdReplyAll, "Ctrl+Shift+R", u"ShellWnd", u"Button04",
     "a reply to the sender and everybody who received the message"},
    {kCmdForward, "Ctrl+L", u"ShellWnd", u"Button05", "a letter holding the selected messages quoted"},
    {kCmdOpen, "Ctrl+O", u"ShellMenu", u"MessOpen", "opens the selected message in a letter window"},
    {kCmdNewFolder, "Ctrl+Shift+N", u"ShellWnd", u"Button01", "opens the new-folder dialog"},
    {kCmdRemove, "Del", u"ShellMenu", u"EditRemove",
     "deletes the selected messages, or the selected folder when the folder tree has the keyboard focus"},
    {kCmdMarkRead, "Ctrl+M", u"ShellMenu", u"MessMarkAsRead", "marks the selected messages read"},
    {kCmdMarkUnread, "Ctrl+U", u"ShellMenu", u"MessMarkAsReadNon", "marks the selected messages unread"},
    {kCmdToggleMark, "Ctrl+Shift+F", u"ShellMenu", u"MessMark",
     "flags the selected messages, or unflags them"},
    {kCmdZoomIn, "Ctrl+=", u"ShellMenu", u"ViewZoomIn",
     "shows the letters of the preview and the letter windows larger"},
    {kCmdZoomOut, "Ctrl+-", u"ShellMenu", u"ViewZoomOut", "shows them smaller again"},
    {kCmdZoomReset, "Ctrl+0", u"ShellMenu", u"ViewZoomReset", "shows them at their own size"},
    {kCmdSelectAll, "Ctrl+A", u"ShellMenu", u"EditSelectAll", "selects every message of the list"},
    {kCmdCopyClipboard, "Ctrl+C", u"ShellMenu", u"MessCopy", "copies the selected message to the clipboard"},
    {kCmdMoveTo, "Ctrl+Shift+V", u"ShellMenu", u"MessMoveTo",
     "opens the copy/move dialog for the selected messages"},
    {kCmdDelivery, "Ctrl+Shift+M", u"ShellMenu", u"MailDelivery",
     "sends the letters of the Outbox and fetches new mail"},
    {kCmdReceive, "F5", u"ShellMenu", u"MailReceive", "fetches new mail"},
    {kCmdHelp, "F1", u"ShellMenu", u"HelpContents", "opens these help pages"},
    {kCmdExit, "Ctrl+Q", u"ShellMenu", u"FileExit", "saves the settings and ends the program"},
};

// The key of a command, or none.
constexpr const CommandKey* KeyOfCommand(int command) {
  for (const CommandKey& key : kCommandKeys)
    if (key.command == command) return &key;
  return nullptr;
}

}  // namespace vellumite
