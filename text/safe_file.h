#pragma once
// Files replaced only by a complete, synced copy: a new temporary file beside
// the target, synced, renamed over it in one atomic step, and the directory
// synced last so the rename survives a power loss. Until the rename the old
// content stays in place, so a crash, a full disk or an I/O error never
// leaves the target half-written.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumite {

// Replaces the file at `path` (an exported letter, a picture, a saved
// attachment) by `bytes`: they go to a new temporary file of an unpredictable name
// beside `path`, created exclusively (so a planted link or file under any
// name is never written through or destroyed), synced and renamed over
// `path`; a link at `path` itself is replaced, not followed. Any name the
// directory takes works, up to 255 bytes. Raises 3003 naming `path` when the
// temporary file cannot be created, 3004 when it cannot be written, synced or
// put in place; `path` then keeps what it held and no temporary file stays.
// The file gets the permission bits `mode`: by default readable and writable
// by its owner only.
void SafeWriteFile(const std::string& path, std::string_view bytes, unsigned mode = 0600);

// The same safe write for bytes that come in pieces (a picture written as it
// is painted): the constructor creates the temporary file (3003 naming
// `path` when it cannot), Write appends (3004), Commit syncs it and puts it
// in place (3004). Until Commit nothing at `path` changes; a writer that is
// destroyed without Commit removes its temporary file. While the writer
// lives its temporary file is locked (flock), which tells it from one that
// an interrupted process left behind. The temporary file is made in
// `temporaryFolder` when one is given (it must be on the file system of
// `path`), else beside `path`.
class SafeFileWriter {
 public:
  explicit SafeFileWriter(std::string path, unsigned mode = 0600, const std::string& temporaryFolder = {});
  ~SafeFileWriter();
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  void Write(std::string_view bytes);
  void Commit();

 private:
  void Fail();  // removes the temporary file and raises 3004

  std::string path_;
  std::string temporary_;
  int fd_ = -1;
  size_t written_ = 0;
  size_t writebackStarted_ = 0;
};

// Removes the temporary files of safe writes into `path`'s folder that no
// live writer holds: those of a process that was killed or lost power in the
// middle of SafeWriteFile. Only regular files of this user named as the safe
// write names its temporary files are touched; a missing or unreadable
// folder is left alone.
void RemoveAbandonedTemporaries(const std::string& path);

// Syncs the data of the file or directory at `path`; false when it cannot
// be opened or synced.
bool SyncFile(const std::string& path);
// Makes the files and directories of `paths` durable, each synced. False
// when any sync fails.
bool SyncFiles(const std::vector<std::string>& paths);
// Syncs the directory that holds `path`.
bool SyncDirectoryOf(const std::string& path);

// Test seam: the steps of the safe write that can fail. A failure hook that
// answers true for a step makes that step fail as the system call would (the
// caller sees the same error or result as for a real failure).
enum class SafeWriteStep { Open, Write, Sync, Rename, SyncDirectory, PatchWrite, PatchSync, AppendWrite };
using SafeWriteFailureHook = std::function<bool(SafeWriteStep step, const std::string& path)>;
// Installs the hook (an empty function removes it); returns the previous one.
SafeWriteFailureHook SetSafeWriteFailureHook(SafeWriteFailureHook hook);
// True when the installed hook asks `step` to fail; errno is then set as the
// real failure would set it.
bool SafeWriteStepFails(SafeWriteStep step, const std::string& path);

// Appends `bytes` at `written` bytes into the open file `fd`, in pieces whose
// writeback is started at once, so the closing fsync waits only for the last
// piece; `started` counts the bytes whose writeback was started. False when a
// write fails (errno tells why).
bool WriteInPieces(int fd, std::string_view bytes, const std::string& path, size_t& written, size_t& started);

}  // namespace vellumite
