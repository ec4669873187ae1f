#pragma once
// Where an installation of the client lives for one user: the program folder,
// the uninstall record beside it and the two menu entries. A normal user gets
// a private installation under the home folder; root installs for everyone
// under /opt. The home folder comes from the user database, never from the
// environment, so a changed HOME cannot redirect an install or an uninstall.

#include <optional>
#include <string>

namespace vellumite::setup {

struct InstallLayout {
  std::string home;                       // the user's home folder, no trailing "/"
  std::string programDir;                 // ends in "/"
  std::string recordPath;                 // the uninstall record, in programDir's parent
  std::string manifestPath;               // the list of installed files, beside the record
  std::string applicationsDir;            // the applications menu's folder, ends in "/"
  std::optional<std::string> desktopDir;  // the desktop folder when there is one, ends in "/"
};

// The layout for the user `home` (the folder of the user database); `asRoot`
// picks the system-wide places.
InstallLayout LayoutFor(const std::string& home, bool asRoot);

// The layout for the user running this process.
InstallLayout LayoutForCurrentUser();

// The desktop folder of the user: the XDG_DESKTOP_DIR line of the user's
// ~/.config/user-dirs.dirs (a file, read as data: only "$HOME/..." or an
// absolute path is taken), else ~/Desktop; nothing when that folder is missing.
std::optional<std::string> DesktopFolder(const std::string& home);

// The entry file name in both menu folders.
inline constexpr const char* kDesktopEntryName = "vellumite.desktop";

}  // namespace vellumite::setup
