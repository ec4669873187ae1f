#include "setup/common/install_layout.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string_view>
#include <vector>

namespace vellumite::setup {

namespace {

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// The value of an XDG_DESKTOP_DIR="..." line, with "$HOME" replaced; nothing
// for any other form (a value could name anything, so only the two plain forms
// are believed).
std::optional<std::string> DesktopLineValue(std::string_view line, const std::string& home) {
  constexpr std::string_view key = "XDG_DESKTOP_DIR=\"";
  if (line.substr(0, key.size()) != key) return std::nullopt;
  line.remove_prefix(key.size());
  const size_t close = line.find('"');
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view value = line.substr(0, close);
  if (value.find('\\') != std::string_view::npos || value.find("..") != std::string_view::npos)
    return std::nullopt;
  if (value.substr(0, 5) == "$HOME") return home + std::string(value.substr(5));
  if (!value.empty() && value.front() == '/') return std::string(value);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> DesktopFolder(const std::string& home) {
  std::string folder = home + "/Desktop";
  std::ifstream dirs(home + "/.config/user-dirs.dirs");
  for (std::string line; std::getline(dirs, line);) {
    if (auto value = DesktopLineValue(line, home)) folder = *value;
  }
  // A desktop folder equal to the home folder is what XDG uses for "no
  // desktop"; an entry there would litter the home folder.
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder == home || !IsDirectory(folder)) return std::nullopt;
  return WithSlash(folder);
}

InstallLayout LayoutFor(const std::string& home, bool asRoot) {
  InstallLayout layout;
  layout.home = home;
  while (layout.home.size() > 1 && layout.home.back() == '/') layout.home.pop_back();
  const std::string base = asRoot ? std::string("/opt") : layout.home + "/.local/share";
  layout.programDir = base + "/Vellumite/";
  layout.recordPath = base + "/Vellumite-uninstall.ini";
  layout.manifestPath = base + "/Vellumite-uninstall.files";
  layout.applicationsDir =
      asRoot ? std::string("/usr/local/share/applications/") : layout.home + "/.local/share/applications/";
  layout.desktopDir = DesktopFolder(layout.home);
  return layout;
}

InstallLayout LayoutForCurrentUser() {
  std::string home = "/";
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    home = found->pw_dir;
  return LayoutFor(home, ::geteuid() == 0);
}

}  // namespace vellumite::setup
