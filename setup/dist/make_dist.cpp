// make_dist: lays out the distribution folder that the installer expects beside
// itself, from the build's program folder, and writes the packaged menu entry.
//   make_dist folder RUNTIME_DIR INSTALLER DIST_DIR   (fails naming every missing file)
//   make_dist entry FILE PROGRAM_DIR ICON

#include <cstdio>
#include <filesystem>
#include <string>

#include "setup/common/desktop_entry.h"
#include "setup/common/file_ops.h"
#include "setup/common/installed_files.h"

namespace fs = std::filesystem;
using namespace vellumite::setup;

namespace {

int LayOut(const std::string& runtime, const std::string& installer, const std::string& dist) {
  std::error_code ignored;
  fs::remove_all(dist, ignored);
  const std::string help = dist + "/" + std::string(kHelpFolder);
  if (!MakeDirectories(help)) {
    std::fprintf(stderr, "make_dist: cannot create %s\n", help.c_str());
    return 1;
  }
  int missing = 0;
  auto copy = [&](const std::string& from, const std::string& to, unsigned mode) {
    if (InstallFile(from, to, mode)) return;
    std::fprintf(stderr, "make_dist: missing %s\n", from.c_str());
    ++missing;
  };
  for (std::string_view name : kHelpFiles)
    copy(runtime + "/" + std::string(kHelpFolder) + std::string(name), help + std::string(name), 0644);
  for (std::string_view name : kProgramFiles)
    copy(runtime + "/" + std::string(name), dist + "/" + std::string(name), IsProgram(name) ? 0755 : 0644);
  copy(installer, dist + "/install", 0755);
  return missing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string verb = argc > 1 ? argv[1] : "";
  if (verb == "folder" && argc == 5) return LayOut(argv[2], argv[3], argv[4]);
  if (verb == "entry" && argc == 5)
    return InstallText(DesktopEntryText(argv[3], argv[4]), argv[2], 0644) ? 0 : 1;
  std::fprintf(stderr,
               "usage: make_dist folder RUNTIME_DIR INSTALLER DIST_DIR | entry FILE PROGRAM_DIR ICON\n");
  return 2;
}
