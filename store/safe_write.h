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

#include "text/safe_file.h"

namespace vellumite {

// Writes `units` (16-bit little-endian on disk) to `path`. Raises error 3001
// naming the path when the temporary file cannot be created and 3004 when it
// cannot be written or synced; in both cases `path` keeps its old content.
// Returns false when the new file could not be put in place (the rename or
// the directory sync failed): the caller keeps its change pending. The file is
// readable and writable by its owner only.
bool SafeWrite(const std::string& path, std::u16string_view units);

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

}  // namespace vellumite
