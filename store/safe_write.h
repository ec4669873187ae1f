#pragma once
// The safe write: a stored file is replaced only by a complete, synced copy.
//
// The new content goes to P + "t", which is synced and then renamed over P in
// one atomic step; the directory is synced last so the rename survives a
// power loss. Until the rename the old content of P stays in place, so a
// crash, a full disk or an I/O error never leaves P half-written. After a
// successful write neither P + "t" nor P + "p" exists.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellumite {

// Writes `units` (16-bit little-endian on disk) to `path`. Raises error 3001
// naming the path when the temporary file cannot be created and 3004 when it
// cannot be written or synced; in both cases `path` keeps its old content.
// Returns false when the new file could not be put in place (the rename or
// the directory sync failed): the caller keeps its change pending. The file is
// readable and writable by its owner only.
bool SafeWrite(const std::string& path, std::u16string_view units);

// The same safe write for a file outside the store (an exported letter, a
// picture): `bytes` go to a new temporary file of an unpredictable name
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
// an interrupted process left behind.
class SafeFileWriter {
 public:
  explicit SafeFileWriter(std::string path, unsigned mode = 0600);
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

// One unit of a stored file to be replaced where it stands.
struct UnitPatch {
  size_t position;  // in units from the start of the file
  char16_t unit;
};

// Writes each unit in place into the existing file `path`, which must hold
// exactly `fileUnits` units, then syncs its data. A unit is two bytes at an
// even offset, so it never straddles a sector: each write lands whole or not
// at all, and after any crash every unit holds its old or its new value. Meant
// for changes that keep the file's layout, where the file's bytes afterwards
// are exactly those a whole write would give. Raises nothing: false when the
// file is missing, not a regular file, of another size, or any write or the
// sync fails; the caller then writes the whole file by SafeWrite.
bool PatchUnitsInPlace(const std::string& path, size_t fileUnits, std::span<const UnitPatch> patches);

// Appends `units` after the end of the existing file `path`, which must hold
// exactly `fileUnits` units, syncs them, and only then writes `patches` in
// place (positions below `fileUnits`) and syncs again: a reader that trusts a
// patched count never meets records that are not on disk yet. Raises nothing:
// false as for PatchUnitsInPlace; the file may then hold some of the units
// after its old end, which a reader that stops at the old count ignores.
bool AppendUnitsInPlace(const std::string& path, size_t fileUnits, std::u16string_view units,
                        std::span<const UnitPatch> patches);

// Writes `units` as the new file `path`, which must not exist yet (a link or
// file there is never written through), without syncing: for a batch of new
// files that the caller makes durable together (SyncFile, SyncDirectoryOf)
// before anything names them. Raises 3001 naming the path when it cannot be
// created and 3004 when it cannot be written; the file is then removed.
void WriteNewFileUnsynced(const std::string& path, std::u16string_view units);
// Syncs the data of the file or directory at `path`; false when it cannot
// be opened or synced.
bool SyncFile(const std::string& path);
// Makes the files and directories of `paths` durable, each synced. False
// when any sync fails.
bool SyncFiles(const std::vector<std::string>& paths);
// Syncs the directory that holds `path`.
bool SyncDirectoryOf(const std::string& path);

// The temporary and backup names of a target.
std::string TemporaryName(const std::string& path);
std::string BackupName(const std::string& path);

// When `path` is missing but a complete copy from an interrupted write of an
// earlier run lies beside it (P + "t" first, then P + "p", each accepted only
// when it passes the stored-file header check), that copy is renamed to
// `path`. Returns true when `path` exists afterwards.
bool RecoverStoredFile(const std::string& path);

// True when `path` is a regular file (not a link) that starts with an
// accepted stored-file header: a copy that RecoverStoredFile would take.
bool HoldsStoredHeader(const std::string& path);

// Test seam: the steps of the safe write that can fail. A failure hook that
// answers true for a step makes that step fail as the system call would (the
// caller sees the same error or result as for a real failure).
enum class SafeWriteStep { Open, Write, Sync, Rename, SyncDirectory, PatchWrite, PatchSync, AppendWrite };
using SafeWriteFailureHook = std::function<bool(SafeWriteStep step, const std::string& path)>;
// Installs the hook (an empty function removes it); returns the previous one.
SafeWriteFailureHook SetSafeWriteFailureHook(SafeWriteFailureHook hook);

}  // namespace vellumite
