/*
 * Keeps one record per attachment file and works out its size, contents and 8-bit path when asked.
 * Listing a directory makes the records; removal is a mark that takes effect when the record is
 * destroyed. Size and narrow path are kept after first use, so code that gives a record another
 * file must reset them.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "attach/attachments.h"
#include "encoding/text_conversions.h"
#include "text/errors.h"
#include "text/file_bytes.h"
#include "text/utf.h"

namespace vellumite {

Attachment::Attachment(std::string path) : path_(std::move(path)) {}

Attachment::~Attachment() {
  if (!removeOnDestroy_ || path_.empty()) return;
  // Neither failure can be reported from here; a file that is already gone
  // and a directory that still holds other files are both fine.
  ::unlink(path_.c_str());
  // For "/m/a.txt" this tries "/m"; "a.txt" and "/a.txt" name no directory to remove. rmdir
  // refuses a directory that is not empty, so the last file to go takes it along.
  const size_t slash = path_.find_last_of('/');
  if (slash != std::string::npos && slash > 0) ::rmdir(path_.substr(0, slash).c_str());
}

AttachmentList ListAttachments(const std::string& directory) {
  AttachmentList list;
  std::error_code error;
  // With a trailing slash the system would resolve a link before looking at it, and the check
  // below would see its target. "/" itself is kept.
  std::string real = directory;
  while (real.size() > 1 && real.back() == '/') real.pop_back();
  // The directory itself must be one, not a link to somewhere else.
  if (std::filesystem::symlink_status(real, error).type() != std::filesystem::file_type::directory)
    return list;
  std::filesystem::directory_iterator it(real, error);
  if (error) return list;
  std::vector<std::string> names;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    std::error_code statusError;
    // symlink_status: a link is listed as a link, never as what it points at.
    if (it->symlink_status(statusError).type() != std::filesystem::file_type::regular) continue;
    names.push_back(it->path().filename().string());
  }
  // Directory order is unspecified. This compares bytes, so "B.txt" comes before "a.txt".
  std::sort(names.begin(), names.end());
  list.reserve(names.size());
  for (const std::string& name : names)
    list.push_back(std::make_unique<Attachment>(JoinPath(directory, name)));
  return list;
}

uint64_t AttachmentSize(Attachment& record) {
  if (record.size_ != 0) return record.size_;
  struct stat info {};
  if (::stat(record.path_.c_str(), &info) != 0) RaiseFileError(kErrorFileOpen, record.path_);
  record.size_ = static_cast<uint64_t>(info.st_size);
  return record.size_;
}

// Reads the file anew at each call and replaces a size measured earlier with the count of bytes
// read.
const std::string& LoadContents(Attachment& record) {
  record.contents_ = ReadFileBytes(record.path_);
  record.size_ = record.contents_.size();
  return record.contents_;
}

std::string FileNamePart(std::string_view path) {
  const size_t cut = path.find_last_of("/\\");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

const std::string& NarrowPath(Attachment& record) {
  if (!record.narrowPath_) record.narrowPath_ = ToAnsi(Utf8ToUtf16(record.path_));
  return *record.narrowPath_;
}

std::string NarrowFileName(Attachment& record) { return FileNamePart(NarrowPath(record)); }

void MarkRemove(Attachment& record) { record.removeOnDestroy_ = true; }

std::string JoinPath(std::string_view directory, std::string_view name) {
  std::string path(directory);
  // An empty directory adds no slash, so the name stays relative instead of landing in the root.
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path += name;
  return path;
}

}  // namespace vellumite
