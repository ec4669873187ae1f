#pragma once
// The command ids of the main window: what its menu items and buttons send.

namespace vellumite {

enum CommandId : int {
  kCmdNewFolder = 100,      // Button01
  kCmdNewLetter = 101,      // Button02
  kCmdOpen = 102,           // open the current message (row activated)
  kCmdReply = 103,          // Button03
  kCmdReplyAll = 104,       // Button04
  kCmdForward = 105,        // Button05
  kCmdDelete = 106,         // Button06
  kCmdExit = 114,           // File / Exit
  kCmdCopyClipboard = 115,  // Message / Copy to clipboard
  kCmdMoveTo = 116,
  kCmdCopyTo = 117,
  kCmdRemove = 118,  // Edit / Delete: messages or the folder, by focus
  kCmdAllRead = 119,
  kCmdAllUnread = 120,
  kCmdSelectAll = 121,
  kCmdDeselectAll = 122,
  kCmdMarkRead = 123,
  kCmdMarkUnread = 124,
  kCmdDelivery = 125,
  kCmdReceive = 126,
  kCmdSend = 127,
  kCmdAccount = 128,
  kCmdOpenAlias = 130,
  kCmdNewLetterAlias = 131,
  kCmdReplyAlias = 132,
  kCmdReplyAllAlias = 133,
  kCmdForwardAlias = 134,
  kCmdToggleMark = 135,
  kCmdZoomIn = 136,  // View / Zoom In: the letters of the preview and the letter windows
  kCmdZoomOut = 137,
  kCmdHelp = 138,
  kCmdAbout = 139,
  kCmdEmptyTrash = 140,
  kCmdEditAsNew = 141,  // Message / Edit as new: a draft copy of the current message
  kCmdZoomReset = 142,  // View / Actual Size
};

}  // namespace vellumite
