#pragma once
// The menu entry of the installed client in the freedesktop desktop-entry
// format.

#include <string>
#include <string_view>

namespace vellumite::setup {

// The entry for the client installed in `programDir` (ends in "/"), showing
// `icon`: a file path, or an icon theme's name; the icon beside the program
// when empty.
std::string DesktopEntryText(const std::string& programDir, const std::string& icon = {});

// `path` as one argument of an Exec= line: quoted by the desktop-entry rules
// when it holds anything but plain characters, then escaped as a string value.
std::string ExecArgument(std::string_view path);

}  // namespace vellumite::setup
