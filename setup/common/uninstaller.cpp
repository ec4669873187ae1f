/*
 * Removes one installation in a fixed order: the menu entries, then the uninstall record, then the
 * program folder that the record names. The record is read into memory before its file is deleted,
 * because its path is still needed afterwards. WhyNotRemovable stands between the record and the
 * folder: a non-empty answer ends Uninstall with nothing inside the folder touched. After that,
 * files go by name, and the whole tree goes only when the callback agrees.
 */
#include "setup/common/uninstaller.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>

#include <memory>

#include "setup/common/file_ops.h"
#include "setup/common/installed_files.h"
#include "setup/common/uninstall_record.h"
#include "text/language_file.h"
#include "text/utf.h"

namespace vellumite::setup {

namespace {

// Stops at one character, so "/opt/app//" becomes "/opt/app" while "/" stays "/".
std::string WithoutSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// A folder that cannot be opened counts as empty, so the user is not asked about it.
bool FolderIsEmpty(const std::string& folder) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return true;
  while (dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") return false;
  }
  return true;
}

std::string FeedbackPage(const std::string& programDir) {
  LanguageFile language;
  try {
    language.Load(programDir + "vellumite.lng");
  } catch (...) {
    return {};
  }
  const auto page = language.Text(u"Uninstall", u"FeedbackPage");
  if (!page) return {};
  const std::string address = Utf16ToUtf8(*page);
  // Only a web address is opened; anything else in the file is ignored.
  if (address.rfind("https://", 0) != 0 && address.rfind("http://", 0) != 0) return {};
  return address;
}

}  // namespace

std::string WhyNotRemovable(const std::string& folder, const InstallLayout& layout) {
  if (folder.empty() || folder.front() != '/') return "not an absolute path";
  const std::string plain = WithoutSlash(folder);
  char resolved[PATH_MAX];
  if (!::realpath(plain.c_str(), resolved)) return "does not exist";
  // realpath resolves links, "." and "..", so "/opt/x/../app" differs from its result "/opt/app"
  // and is refused.
  if (plain != resolved) return "not a real directory (a link or an indirect path)";
  if (!IsRealDirectory(plain)) return "not a directory";
  const std::string home = WithoutSlash(layout.home);
  // The added "/" compares whole names: with home "/home/ann", "/home" is refused but "/home/an"
  // is not.
  if (plain == "/" || plain == home || (home.rfind(plain + "/", 0) == 0)) return "the root or home folder";
  if (!IsRegularFile(plain + "/" + std::string(kClientName))) return "does not hold the installed client";
  return {};
}

UninstallResult Uninstall(const InstallLayout& layout, const std::function<bool()>& removeUserData) {
  UninstallResult result;
  RemoveFile(layout.applicationsDir + kDesktopEntryName);
  if (layout.desktopDir) RemoveFile(*layout.desktopDir + kDesktopEntryName);

  const auto record = ReadRecord(layout.recordPath);
  result.recordFound = record.has_value();
  RemoveFile(layout.recordPath);
  if (!record) {
    result.refusal = "no uninstall record";
    return result;
  }
  result.refusal = WhyNotRemovable(record->path, layout);
  if (!result.refusal.empty()) return result;

  const std::string folder = WithoutSlash(record->path) + "/";
  result.feedbackPage = FeedbackPage(folder);
  bool removed = true;
  const std::string help = folder + std::string(kHelpFolder);
  // RemoveFile stands before "&& removed" so that one failure does not skip the remaining files.
  for (std::string_view name : kHelpFiles) removed = RemoveFile(help + std::string(name)) && removed;
  if (FolderIsEmpty(help)) ::rmdir(WithoutSlash(help).c_str());
  for (std::string_view name : kProgramFiles) removed = RemoveFile(folder + std::string(name)) && removed;
  result.filesRemoved = removed;

  if (!FolderIsEmpty(folder) && removeUserData && removeUserData()) {
    result.userDataRemoved = RemoveTree(WithoutSlash(folder));
  } else if (FolderIsEmpty(folder)) {
    ::rmdir(WithoutSlash(folder).c_str());
  }
  return result;
}

}  // namespace vellumite::setup
