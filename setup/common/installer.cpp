#include "setup/common/installer.h"

#include "setup/common/desktop_entry.h"
#include "setup/common/file_ops.h"
#include "setup/common/install_manifest.h"
#include "setup/common/installed_files.h"
#include "setup/common/uninstall_record.h"
#include "text/errors.h"
#include "text/file_bytes.h"

namespace vellumite::setup {

namespace {

// Copies `name` from `sourceDir` into `targetDir` and lists what was put there.
bool CopyListed(const std::string& sourceDir, const std::string& targetDir, const std::string& name,
                std::vector<InstalledFile>& listed) {
  std::string bytes;
  try {
    bytes = ReadFileBytes(sourceDir + name);
  } catch (const SException&) {
    return false;
  }
  if (!InstallText(bytes, targetDir + name, IsProgram(name) ? 0755 : 0644)) return false;
  listed.push_back({name, bytes.size(), DigestOf(bytes)});
  return true;
}

}  // namespace

InstallResult Install(const std::string& sourceDir, const InstallLayout& layout) {
  InstallResult result;
  result.folderMade =
      MakeDirectories(layout.programDir) && MakeDirectories(layout.programDir + std::string(kHelpFolder));

  UninstallRecord record{"Vellumite", layout.programDir + std::string(kUninstallerName), layout.programDir};
  const bool recordWritten = result.folderMade && InstallText(RecordText(record), layout.recordPath, 0644);

  std::vector<InstalledFile> listed;
  for (std::string_view name : kHelpFiles) {
    const std::string file = std::string(kHelpFolder) + std::string(name);
    if (!result.folderMade || !CopyListed(sourceDir, layout.programDir, file, listed))
      result.notCopied.push_back(file);
  }
  for (std::string_view name : kProgramFiles) {
    const std::string file(name);
    if (!result.folderMade || !CopyListed(sourceDir, layout.programDir, file, listed))
      result.notCopied.push_back(file);
  }
  // The uninstaller removes only what this list names, as it was copied.
  result.recordWritten = recordWritten && InstallText(ManifestText(listed), layout.manifestPath, 0644);

  const std::string entry = DesktopEntryText(layout.programDir);
  if (MakeDirectories(layout.applicationsDir) &&
      InstallText(entry, layout.applicationsDir + kDesktopEntryName, 0644))
    ++result.entriesWritten;
  // A launcher on the desktop must be executable to be trusted by desktops.
  if (layout.desktopDir && InstallText(entry, *layout.desktopDir + kDesktopEntryName, 0755))
    ++result.entriesWritten;
  return result;
}

}  // namespace vellumite::setup
