#pragma once
// One copy of the client per user: a lock the kernel holds for the life of
// the process (flock on a file in a directory only that user can write). The
// lock is never released by hand; it goes when the process ends, however it
// ends, so a crashed copy never blocks the next start.

#include <string>

namespace vellumite {

enum class InstanceLock {
  Acquired,     // this process is the only copy
  HeldByOther,  // another copy holds it: end at once, touch nothing
  Unavailable,  // no lock could be made (the directory is unusable, or is not
                // this user's alone); run unguarded
};

// Takes the lock "Vellumite-5D3C1B72.lock" in `directory` (created, mode
// 0700, when missing; an existing one must be this user's and closed to
// others). Held until the process ends.
InstanceLock AcquireInstanceLock(const std::string& directory);

// The user's runtime directory: $XDG_RUNTIME_DIR when it names a directory
// that this user owns and nobody else may enter, else "/tmp/vellumite-<uid>".
// The desktop sets the variable per session; tests set their own so parallel
// runs never meet.
std::string UserRuntimeDirectory();

}  // namespace vellumite
