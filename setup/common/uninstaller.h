#pragma once
// Removing an installation: the menu entries, the uninstall record, the
// installed files by name, and — only when the user says so — the mail,
// settings and address books the client kept in the program folder.

#include <functional>
#include <optional>
#include <string>

#include "setup/common/install_layout.h"

namespace vellumite::setup {

struct UninstallResult {
  bool recordFound = false;
  // Why the folder the record names was left alone; empty when it was accepted.
  std::string refusal;
  bool filesRemoved = false;     // every installed file is gone
  bool userDataRemoved = false;  // the rest of the folder was removed too
  std::string feedbackPage;      // read from the installed language file before removal
};

// The folder the record names may be removed: an absolute path of a real
// directory (no link anywhere in it), neither "/" nor the home folder nor above
// it, holding the installed client. Returns why not, or "" when it may.
std::string WhyNotRemovable(const std::string& folder, const InstallLayout& layout);

// Uninstalls. `removeUserData` is asked once, only when something beyond the
// installed files is left in the folder; without it nothing else is removed.
UninstallResult Uninstall(const InstallLayout& layout, const std::function<bool()>& removeUserData);

}  // namespace vellumite::setup
