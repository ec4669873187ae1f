#include "store/leftover_copies.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "store/names.h"
#include "store/safe_write.h"
#include "text/errors.h"
#include "text/utf.h"

namespace vellumite {
namespace {

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() > end.size() && text.substr(text.size() - end.size()) == end;
}

// True when `name` is the name of one of the store's own files: a message, a
// folder index or the folder list.
bool IsStoredFileName(std::string_view name, std::string_view storeName) {
  const auto stem = [&](std::string_view extension) {
    return Utf8ToUtf16(name.substr(0, name.size() - extension.size()));
  };
  if (EndsWith(name, ".fpm")) return IsMessageName(stem(".fpm"));
  if (EndsWith(name, ".fpf")) return IsFolderName(stem(".fpf"));
  if (EndsWith(name, ".fdb")) return name.substr(0, name.size() - 4) == storeName;
  return false;
}

bool IsRegularFile(const std::string& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

size_t RemoveLeftoverCopies(const std::string& directory, std::u16string_view storeName) {
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(directory.c_str()), &::closedir);
  if (!listing) return 0;
  const std::string store = PathName(storeName);
  // The stored files that have copies beside them, gathered first: the
  // listing must not change while it is read.
  std::vector<std::string> targets;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (name.size() < 2 || (name.back() != 't' && name.back() != 'p')) continue;
    const std::string_view target = name.substr(0, name.size() - 1);
    if (!IsStoredFileName(target, store)) continue;
    if (targets.empty() || targets.back() != target) targets.emplace_back(target);
  }
  listing.reset();
  size_t removed = 0;
  for (const std::string& name : targets) {
    const std::string target = directory + name;
    // The data first: a missing file comes back from a complete copy.
    RecoverStoredFile(target);
    for (const std::string& copy : {TemporaryName(target), BackupName(target)}) {
      if (IsRegularFile(copy) && ::unlink(copy.c_str()) == 0) ++removed;
    }
  }
  return removed;
}

}  // namespace vellumite
