#pragma once
// Installing the client from its distribution folder: the program folder, the
// uninstall record, the help pages and program files, the two menu entries.

#include <string>
#include <vector>

#include "setup/common/install_layout.h"

namespace vellumite::setup {

struct InstallResult {
  bool folderMade = false;             // the program folder and its Help folder exist
  bool recordWritten = false;          // the uninstall record and the list of installed files
  std::vector<std::string> notCopied;  // the files that could not be copied, as named in the folder
  int entriesWritten = 0;              // menu entries made (applications folder, desktop)
  // Only a complete installation may be started.
  bool Complete() const { return folderMade && recordWritten && notCopied.empty(); }
};

// Installs from `sourceDir` (ends in "/": the distribution folder holding the
// program files and Help/) into `layout`. Every step is tried; what failed is
// in the result. Overwrites an earlier installation.
InstallResult Install(const std::string& sourceDir, const InstallLayout& layout);

}  // namespace vellumite::setup
