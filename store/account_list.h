#pragma once
// The accounts the client works with, in the order the folder tree shows
// them: "accounts.inf" beside setup.inf, which names only the current
// account (and so keeps its format). Stored-file form: "FP", 1, 0, then the
// account names, each ended by 0.
//
// Removing an account from the list leaves its files (account file, store,
// address book) where they are: adding an account of that name again brings
// it back with its mail.

#include <string>
#include <string_view>
#include <vector>

namespace vellumite {

inline constexpr const char* kAccountListFileName = "accounts.inf";
// The largest list read: far more names than anyone keeps accounts.
inline constexpr size_t kMaxAccountListUnits = size_t{1} << 16;

struct AccountList {
  std::vector<std::u16string> names;
  // The file was damaged (not this file, larger than any list) or out of
  // reach (not a regular file, unreadable): the names were found from the
  // account files of the directory instead.
  bool repaired = false;
};

// The names of a list file's units, in order: a name that cannot be a file
// name, one seen before and a last one cut short by the end of the file are
// passed over. Raises 3005 (naming `path`) for a foreign header.
std::vector<std::u16string> ParseAccountList(std::u16string_view units, const std::string& path);
std::u16string AccountListUnits(const std::vector<std::u16string>& names);

// The account names of the account files (name + ".aci", regular files) in
// `directory`, sorted.
std::vector<std::u16string> AccountFilesIn(const std::string& directory);

// The list of `directory` (ending in "/"), which always holds `current` (the
// account setup.inf names), first when the list did not hold it. No file (an
// installation from before the list): `current` alone. A damaged file: the
// account files found, `current` first; so for one that cannot be read.
AccountList LoadAccountList(const std::string& directory, std::u16string_view current);
// Writes the list by the safe write; 3001/3004 when it cannot be put in place.
void SaveAccountList(const std::string& directory, const std::vector<std::u16string>& names);

}  // namespace vellumite
