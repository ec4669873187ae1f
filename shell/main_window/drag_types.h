#pragma once
// What the main window's drags carry: the messages selected in the list
// (the name of the folder they are dragged from), or a folder of the tree
// (its name). Only this window takes them.

namespace vellumite {

inline constexpr char kMessagesDragType[] = "application/x-vellumite-messages";
inline constexpr char kFolderDragType[] = "application/x-vellumite-folder";

}  // namespace vellumite
