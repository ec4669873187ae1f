#pragma once
// What the main window's drags carry: the messages selected in the list
// (the store and the name of the folder they are dragged from), or a folder
// of the tree (its store and name). Only this window takes them.

#include <QByteArray>
#include <string>
#include <string_view>

class QMimeData;

namespace vellumite {

class Store;

inline constexpr char kMessagesDragType[] = "application/x-vellumite-messages";
inline constexpr char kFolderDragType[] = "application/x-vellumite-folder";

// The store's directory and a folder's name, as a drag carries them; false
// when `data` holds no such pair under `type`.
QByteArray DragNames(const Store& store, std::u16string_view folder);
bool ReadDragNames(const QMimeData& data, const char* type, std::string& store, std::u16string& folder);

}  // namespace vellumite
