/*
 * Keeps the ordered list of account names in one file and rebuilds it from the account files when
 * that file cannot be used. LoadAccountList reads and parses the file, falls back to
 * AccountFilesIn on a file error, and then makes sure the current account is present.
 * SaveAccountList writes what AccountListUnits builds, in the form ParseAccountList reads. Names
 * read from either source pass through AddName, which drops unusable and repeated ones.
 */
#include "store/account_list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "store/stored_file.h"
#include "text/errors.h"
#include "text/plain_name.h"
#include "text/utf.h"

namespace vellumite {
namespace {

constexpr std::string_view kAccountFileEnding = ".aci";

void AddName(std::vector<std::u16string>& names, std::u16string name) {
  if (!IsPlainName(name) || std::find(names.begin(), names.end(), name) != names.end()) return;
  names.push_back(std::move(name));
}

}  // namespace

std::vector<std::u16string> ParseAccountList(std::u16string_view units, const std::string& path) {
  CheckHeader(units, path);
  UnitReader reader(units, path);
  std::vector<std::u16string> names;
  std::u16string name;
  while (!reader.AtEnd() && reader.TryText(name)) AddName(names, std::move(name));
  return names;
}

// Names are written unfiltered, so one containing a NUL would come back as two names.
std::u16string AccountListUnits(const std::vector<std::u16string>& names) {
  std::u16string units = {kSignature0, kSignature1, kMajorVersion, kMinorVersion};
  for (const std::u16string& name : names) {
    units += name;
    units += u'\0';
  }
  return units;
}

std::vector<std::u16string> AccountFilesIn(const std::string& directory) {
  std::vector<std::u16string> names;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), ::closedir);
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view file = entry->d_name;
    // The size check also drops a file called just ".aci", whose stem would be empty; "work.aci"
    // gives "work".
    if (file.size() <= kAccountFileEnding.size() || !file.ends_with(kAccountFileEnding)) continue;
    struct stat status {};
    // lstat does not follow symbolic links, so a link to an account file is not listed. The path
    // is joined without a separator, hence `directory` must end in "/".
    if (::lstat((directory + std::string(file)).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    const std::string_view stem = file.substr(0, file.size() - kAccountFileEnding.size());
    if (!IsPlainName(stem)) continue;
    const std::u16string name = Utf8ToUtf16(stem);
    if (Utf16ToUtf8(name) == stem) AddName(names, name);  // valid UTF-8 only
  }
  // readdir returns entries in no particular order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

AccountList LoadAccountList(const std::string& directory, std::u16string_view current) {
  const std::string path = directory + kAccountListFileName;
  AccountList list;
  try {
    if (StoredFileExists(path))
      list.names = ParseAccountList(ReadStoredFile(path, kMaxAccountListUnits), path);
  } catch (const SExceptionIO&) {
    list.names = AccountFilesIn(directory);
    // Taken out of its sorted place so that the insertion below puts it first: files a, b, c with
    // current b give b, a, c.
    std::erase(list.names, current);
    list.repaired = true;
  }
  // The current account stands where the list put it; when the list does not
  // hold it, it comes first.
  if (std::find(list.names.begin(), list.names.end(), current) == list.names.end())
    list.names.insert(list.names.begin(), std::u16string(current));
  return list;
}

void SaveAccountList(const std::string& directory, const std::vector<std::u16string>& names) {
  const std::string path = directory + kAccountListFileName;
  if (!SafeWrite(path, AccountListUnits(names))) RaiseFileError(kErrorFileWrite, path);
}

}  // namespace vellumite
