#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "attach/attachments.h"
#include "text/errors.h"
#include "text/file_bytes.h"
#include "text/file_descriptor.h"
#include "text/safe_file.h"
#include "text/utf.h"

namespace vellumite {
namespace {

// Attachments are mail: only their owner may read them.
constexpr mode_t kFileMode = 0600;
constexpr mode_t kDirectoryMode = 0700;
// Attachments of one name in one message, numbered "(2)" on: beyond this
// many the name is refused rather than searched further.
constexpr uint32_t kMaxSameName = 1000;

bool SameFile(const std::string& a, const std::string& b) {
  struct stat infoA {
  }, infoB{};
  if (::stat(a.c_str(), &infoA) != 0 || ::stat(b.c_str(), &infoB) != 0) return false;
  return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
}

// Creates the directory when missing; true when this call created it.
bool EnsureDirectory(const std::string& directory) {
  if (directory.empty()) return false;
  if (::mkdir(directory.c_str(), kDirectoryMode) == 0) return true;
  struct stat info {};
  // Something else under the name (a file, or a link that would lead the
  // files elsewhere) is no attachment directory.
  if (errno == EEXIST && ::lstat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return false;
  RaiseFileError(kErrorFileCreate, directory);
}

// A file that failed half-way must not be listed as an attachment later, and
// a directory made for it must not stay empty.
void UndoFailedFile(const std::string& path, bool removeFile, const std::string& directory,
                    bool madeDirectory) {
  if (removeFile) ::unlink(path.c_str());
  if (madeDirectory) ::rmdir(directory.c_str());
}

void WriteOrRaise(int fd, const char* data, uint64_t length, const std::string& path) {
  if (length > SIZE_MAX || !WriteAll(fd, data, static_cast<size_t>(length)))
    RaiseFileError(kErrorFileWrite, path);
}

// Copies `source` over `target` by the safe write, so that a copy that fails
// leaves the old target as it was. The temporary file is made in `parent`
// (in the attachments' own folder it could be listed as an attachment). The
// rename replaces a link at `target` rather than following it.
void ReplaceByCopy(const std::string& source, const std::string& target, const std::string& parent,
                   mode_t mode) {
  if (SameFile(source, target)) return;
  const FileDescriptor in = OpenRegularFile(source);
  SafeFileWriter out(target, mode, parent);
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ReadSome(in.Get(), buffer, sizeof buffer);
    if (got < 0) RaiseFileError(kErrorFileRead, source);
    if (got == 0) break;
    out.Write(std::string_view(buffer, static_cast<size_t>(got)));
  }
  out.Commit();
}

std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string DirectoryOf(const std::string& directory) {
  std::string d = directory;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  return d;
}

}  // namespace

Attachment* AddAttachmentData(AttachmentList& list, const std::string& directory,
                              const std::optional<std::u16string>& fileName, const void* data,
                              uint64_t length) {
  if (!fileName || fileName->empty() || data == nullptr) return nullptr;
  const std::string dir = DirectoryOf(directory);
  const bool madeDirectory = EnsureDirectory(dir);
  std::string path;
  bool created = false;
  try {
    // The first free name, taken with O_EXCL: a file already there (another
    // attachment of the same name, or a link) is never written over.
    FileDescriptor out;
    for (uint32_t number = 1; !out.IsOpen(); ++number) {
      if (number > kMaxSameName) RaiseFileError(kErrorFileCreate, path);
      path = JoinPath(dir, Utf16ToUtf8(NumberedAttachmentName(*fileName, number)));
      out = FileDescriptor::Open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, kFileMode);
      if (!out.IsOpen() && errno != EEXIST) RaiseFileError(kErrorFileCreate, path);
    }
    created = true;
    WriteOrRaise(out.Get(), static_cast<const char*>(data), length, path);
    if (!out.Close()) RaiseFileError(kErrorFileWrite, path);
  } catch (...) {
    UndoFailedFile(path, created, dir, madeDirectory);
    throw;
  }
  for (const std::unique_ptr<Attachment>& record : list) {
    if (record->Path() != path) continue;
    record->ForgetContent();  // its old file was removed; this is its new content
    return record.get();
  }
  list.push_back(std::make_unique<Attachment>(path));
  return list.back().get();
}

void AttachCopyOf(Attachment& record, const std::string& existingFile, const std::string& directory) {
  const std::string dir = DirectoryOf(directory);
  // The user's file may have any name: control characters and direction
  // controls are left out of the attachment's.
  const std::string path =
      JoinPath(dir, Utf16ToUtf8(SafeAttachmentName(Utf8ToUtf16(FileNamePart(existingFile)))));
  const bool madeDirectory = EnsureDirectory(dir);
  try {
    ReplaceByCopy(existingFile, path, ParentOf(dir), kFileMode);
  } catch (...) {
    // The attachment that had the name keeps its file.
    UndoFailedFile(path, false, dir, madeDirectory);
    throw;
  }
  record.path_ = path;
  record.narrowPath_.reset();
  record.ForgetContent();
}

void SaveCopyAs(const Attachment& record, const std::string& target) {
  if (record.Path().empty() || target.empty()) return;
  // Only a regular file is replaced: a FIFO, a device or a directory there is
  // refused at once instead of being opened (and waited on).
  struct stat info {};
  mode_t mode = kFileMode;
  if (::lstat(target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) throw SExceptionNotRegularFile(target);
    if (S_ISREG(info.st_mode)) mode = info.st_mode & 07777;
  }
  ReplaceByCopy(record.Path(), target, ParentOf(target), mode);
}

}  // namespace vellumite
