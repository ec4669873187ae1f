/*
 * Carries out an installation in a fixed order: folders, uninstall record, help pages, program
 * files, menu entries. Failures are collected in the result instead of ending the run, and the
 * caller judges them through Complete().
 */
#include "setup/common/installer.h"

#include "setup/common/desktop_entry.h"
#include "setup/common/file_ops.h"
#include "setup/common/installed_files.h"
#include "setup/common/uninstall_record.h"

namespace vellumite::setup {

InstallResult Install(const std::string& sourceDir, const InstallLayout& layout) {
  InstallResult result;
  const std::string helpTarget = layout.programDir + std::string(kHelpFolder);
  // The Help folder is attempted only once the program folder exists.
  result.folderMade = MakeDirectories(layout.programDir) && MakeDirectories(helpTarget);

  UninstallRecord record{"Vellumite", layout.programDir + std::string(kUninstallerName), layout.programDir};
  // Written ahead of the files, so a copy that breaks off partway already has its record.
  result.recordWritten = result.folderMade && InstallText(RecordText(record), layout.recordPath, 0644);

  const std::string helpSource = sourceDir + std::string(kHelpFolder);
  for (std::string_view name : kHelpFiles) {
    const std::string file(name);
    // Without the folders no copy is attempted, yet each name is still listed: all 16 help pages
    // here and the 7 program files below.
    if (!result.folderMade || !InstallFile(helpSource + file, helpTarget + file, 0644))
      result.notCopied.push_back(std::string(kHelpFolder) + file);
  }
  for (std::string_view name : kProgramFiles) {
    const std::string file(name);
    if (!result.folderMade ||
        !InstallFile(sourceDir + file, layout.programDir + file, IsProgram(name) ? 0755 : 0644))
      result.notCopied.push_back(file);
  }

  // One text serves both places; entriesWritten ends between 0 and 2 and has no part in
  // Complete().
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
