#include "setup/common/uninstaller.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "setup/common/file_ops.h"
#include "setup/common/install_manifest.h"
#include "setup/common/installed_files.h"
#include "setup/common/uninstall_record.h"
#include "text/file_descriptor.h"
#include "text/language_file.h"
#include "text/utf.h"

namespace vellumite::setup {

namespace {

// Stops at one character, so "/opt/app//" becomes "/opt/app" while "/" stays "/".
std::string WithoutSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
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

FileDescriptor OpenDirectoryAt(int parentFd, const std::string& name) {
  return FileDescriptor(::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The program folder, opened through its parent without following a link at
// its own name (the parents come from the user database and may be links).
struct ProgramFolder {
  FileDescriptor parent;
  std::string name;
  FileDescriptor self;
};

std::string OpenProgramFolder(const std::string& programDir, ProgramFolder& folder) {
  const std::string plain = WithoutSlash(programDir);
  const size_t slash = plain.rfind('/');
  folder.name = plain.substr(slash + 1);
  folder.parent = FileDescriptor::Open(slash == 0 ? "/" : plain.substr(0, slash), O_RDONLY | O_DIRECTORY);
  if (folder.parent.IsOpen()) folder.self = OpenDirectoryAt(folder.parent.Get(), folder.name);
  if (!folder.self.IsOpen())
    return errno == ENOENT ? "does not exist" : "not a real directory (a link or not a folder)";
  struct stat info {};
  if (::fstat(folder.self.Get(), &info) != 0 || info.st_uid != ::geteuid())
    return "not a folder of this user";
  return {};
}

enum class Removal { Removed, Missing, Kept, Failed };

// Removes `name` in the directory `dirFd` when it is a plain file with the
// listed size and digest; anything else under the name stays.
Removal RemoveIfInstalled(int dirFd, const std::string& name, const InstalledFile& listed) {
  struct stat named {};
  if (::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? Removal::Missing : Removal::Kept;
  if (!S_ISREG(named.st_mode) || static_cast<uint64_t>(named.st_size) != listed.size) return Removal::Kept;
  const FileDescriptor file(
      ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat opened {};
  if (!file.IsOpen() || ::fstat(file.Get(), &opened) != 0 || opened.st_dev != named.st_dev ||
      opened.st_ino != named.st_ino)
    return Removal::Kept;
  const auto content = DigestOfOpenFile(file.Get());
  if (!content || content->first != listed.size || content->second != listed.digest) return Removal::Kept;
  return ::unlinkat(dirFd, name.c_str(), 0) == 0 ? Removal::Removed : Removal::Failed;
}

}  // namespace

std::string WhyNotRemovable(const std::string& folder, const InstallLayout& layout) {
  if (folder.empty() || folder.front() != '/') return "not an absolute path";
  const std::string plain = WithoutSlash(folder);
  const std::string home = WithoutSlash(layout.home);
  if (plain == "/" || plain == home || home.rfind(plain + "/", 0) == 0) return "the root or home folder";
  if (plain != WithoutSlash(layout.programDir)) return "not the folder the installer made";
  return {};
}

UninstallResult Uninstall(const InstallLayout& layout,
                          const std::function<bool(const std::string& folder)>& removeFolder) {
  UninstallResult result;
  RemoveFile(layout.applicationsDir + kDesktopEntryName);
  if (layout.desktopDir) RemoveFile(*layout.desktopDir + kDesktopEntryName);

  const auto record = ReadRecord(layout.recordPath);
  const auto listed = ReadManifest(layout.manifestPath);
  result.recordFound = record.has_value();
  RemoveFile(layout.recordPath);
  RemoveFile(layout.manifestPath);
  if (!record) {
    result.refusal = "no uninstall record";
    return result;
  }
  result.folder = record->path;
  result.refusal = WhyNotRemovable(record->path, layout);
  if (!result.refusal.empty()) return result;
  if (!listed) {
    result.refusal = "no list of installed files";
    return result;
  }
  ProgramFolder folder;
  result.refusal = OpenProgramFolder(layout.programDir, folder);
  if (!result.refusal.empty()) return result;

  result.feedbackPage = FeedbackPage(layout.programDir);
  const std::string helpName = WithoutSlash(std::string(kHelpFolder));
  const FileDescriptor help = OpenDirectoryAt(folder.self.Get(), helpName);
  struct stat helpInfo {};
  const Removal helpState =
      ::fstatat(folder.self.Get(), helpName.c_str(), &helpInfo, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT
          ? Removal::Missing
          : Removal::Kept;
  bool removed = true;
  for (const InstalledFile& file : *listed) {
    const bool inHelp = file.name.rfind(kHelpFolder, 0) == 0;
    // A help folder that is a link (or no folder) is never entered.
    Removal removal = helpState;
    if (!inHelp)
      removal = RemoveIfInstalled(folder.self.Get(), file.name, file);
    else if (help.IsOpen())
      removal = RemoveIfInstalled(help.Get(), file.name.substr(kHelpFolder.size()), file);
    if (removal == Removal::Kept) result.kept.push_back(file.name);
    if (removal == Removal::Kept || removal == Removal::Failed) removed = false;
  }
  result.filesRemoved = removed;
  if (help.IsOpen() && DirectoryIsEmpty(help.Get()))
    ::unlinkat(folder.self.Get(), helpName.c_str(), AT_REMOVEDIR);

  if (DirectoryIsEmpty(folder.self.Get())) {
    ::unlinkat(folder.parent.Get(), folder.name.c_str(), AT_REMOVEDIR);
  } else if (removeFolder && removeFolder(layout.programDir)) {
    result.userDataRemoved = RemoveTreeAt(folder.parent.Get(), folder.name);
  }
  return result;
}

}  // namespace vellumite::setup
