#pragma once
// The attachments of a message: the plain files of one directory beside the
// message file. Nothing about them is stored elsewhere; the list of a message
// is whatever regular files its directory holds. The directory exists only
// while it holds files.
//
// Paths are the platform's (UTF-8). Every failure of a file operation raises
// SExceptionIO with the path: 3001 open for reading, 3002 read, 3003 create,
// 3004 write.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumite {

class Attachment;
using AttachmentList = std::vector<std::unique_ptr<Attachment>>;

class Attachment {
 public:
  explicit Attachment(std::string path);
  // Deletes the file when it is marked for removal, and then its directory
  // when that holds nothing more.
  ~Attachment();
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;

  const std::string& Path() const { return path_; }
  bool RemoveOnDestroy() const { return removeOnDestroy_; }
  // Contents read by LoadContents, followed by one zero byte (c_str()).
  const std::string& Contents() const { return contents_; }

 private:
  friend uint64_t AttachmentSize(Attachment& record);
  friend const std::string& LoadContents(Attachment& record);
  friend const std::string& NarrowPath(Attachment& record);
  friend void MarkRemove(Attachment& record);
  friend void AttachCopyOf(Attachment& record, const std::string& existingFile, const std::string& directory);
  friend Attachment* AddAttachmentData(AttachmentList& list, const std::string& directory,
                                       const std::optional<std::u16string>& fileName, const void* data,
                                       uint64_t length);

  // Forgets what was measured or read of the file (its content was replaced).
  void ForgetContent() {
    size_ = 0;
    contents_.clear();
  }

  std::string path_;
  std::optional<std::string> narrowPath_;
  uint64_t size_ = 0;  // 0 until measured
  std::string contents_;
  bool removeOnDestroy_ = false;
};

// One record per regular file of `directory` (symbolic links and other kinds
// are left out and never followed), ordered by name. A directory that does not
// exist gives an empty list.
AttachmentList ListAttachments(const std::string& directory);

// Creates the file `fileName` in `directory` from `data` and appends its
// record. Nothing (null) when the name or the data is missing or the name is
// empty. The name, which may come from mail, is reduced to a safe file name
// (SafeAttachmentName); when a file of that name is already there, the new
// one takes the first free name "name (2).ext", "name (3).ext", ..., so that
// no attachment hides another. A record already listed for the path taken
// (its file since removed) is reused. Creates the directory when needed.
Attachment* AddAttachmentData(AttachmentList& list, const std::string& directory,
                              const std::optional<std::u16string>& fileName, const void* data,
                              uint64_t length);

// Makes `record` the copy of `existingFile` inside `directory`: the file is
// copied (overwriting) and only then does the record take the new path. A copy
// of a file onto itself does nothing.
void AttachCopyOf(Attachment& record, const std::string& existingFile, const std::string& directory);

// Copies the record's file to `target`, overwriting it; nothing when either
// path is empty or both name the same file.
void SaveCopyAs(const Attachment& record, const std::string& target);

// The file's size in bytes, measured when not yet known (a file of 0 bytes is
// measured again at every call).
uint64_t AttachmentSize(Attachment& record);
// Reads the whole file into the record (with one zero byte after it).
const std::string& LoadContents(Attachment& record);
// The text after the last "/" or "\"; the whole path when it has neither.
std::string FileNamePart(std::string_view path);
// The path in the 8-bit character set (Windows-1252, "?" for what it lacks),
// made on first use; NarrowFileName is its file-name part.
const std::string& NarrowPath(Attachment& record);
std::string NarrowFileName(Attachment& record);
void MarkRemove(Attachment& record);

// A name from mail as a file name that stays inside its directory: the part
// after the last "/" or "\", with NUL and control characters (below 32, and
// 127) replaced by "_" and the direction controls of bidirectional text
// (U+061C, U+200E, U+200F, U+202A..U+202E, U+2066..U+2069) left out; a name
// that is then "", "." or ".." becomes
// "attachment". A name longer than a file name may be (255 bytes in UTF-8)
// is shortened before its extension, by whole characters.
std::u16string SafeAttachmentName(std::u16string_view name);
// The same name for the `number`-th file of that name in one directory:
// "name (2).ext" for 2, and so on; 1 gives SafeAttachmentName. The number
// always fits: the stem is shortened for it.
std::u16string NumberedAttachmentName(std::u16string_view name, uint32_t number);

// `directory` and `name` joined by exactly one "/".
std::string JoinPath(std::string_view directory, std::string_view name);

}  // namespace vellumite
