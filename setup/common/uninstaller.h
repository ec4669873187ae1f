#pragma once
// Removing an installation: the menu entries, the uninstall record and its
// list of installed files, the files that list names as long as they are
// still what was installed, and — only when the user says so for the folder
// named in the question — the mail, settings and address books the client
// kept in the program folder.

#include <functional>
#include <string>
#include <vector>

#include "setup/common/install_layout.h"

namespace vellumite::setup {

struct UninstallResult {
  bool recordFound = false;
  std::string folder;  // the program folder the record names
  // Why nothing in that folder was touched; empty when it was accepted.
  std::string refusal;
  // Listed files left in place: changed since they were installed, or no
  // longer a plain file (a link, a folder), or behind a link.
  std::vector<std::string> kept;
  bool filesRemoved = false;     // every listed file is gone
  bool userDataRemoved = false;  // the rest of the folder was removed too
  std::string feedbackPage;      // read from the installed language file before removal
};

// Whether the folder a record names may be touched: an absolute path, neither
// "/" nor the home folder nor above it, and exactly the program folder the
// installer makes for this user. Returns why not, or "" when it may. The
// folder itself is checked when it is opened (a real directory of this user,
// reached without following a link at its own name).
std::string WhyNotRemovable(const std::string& folder, const InstallLayout& layout);

// Uninstalls. `removeFolder` is asked once, with the folder it would remove,
// only when something beyond the installed files is left in it; without a yes
// nothing else is removed.
UninstallResult Uninstall(const InstallLayout& layout,
                          const std::function<bool(const std::string& folder)>& removeFolder);

}  // namespace vellumite::setup
