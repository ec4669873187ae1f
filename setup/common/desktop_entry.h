#pragma once
// The menu entry of the installed client in the freedesktop desktop-entry
// format.

#include <string>
#include <string_view>

namespace vellumite::setup {

// The entry for the client installed in `programDir` (ends in "/").
std::string DesktopEntryText(const std::string& programDir);

// `path` as one argument of an Exec= line: quoted by the desktop-entry rules
// when it holds anything but plain characters, then escaped as a string value.
std::string ExecArgument(std::string_view path);

}  // namespace vellumite::setup
