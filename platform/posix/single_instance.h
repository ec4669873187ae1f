#pragma once
// One copy of the client per user: a lock the kernel holds for the life of
// the process (flock on a file in a directory only that user can write). The
// lock is never released by hand; it goes when the process ends, however it
// ends, so a crashed copy never blocks the next start.
//
// Beside the lock the running copy listens on a Unix socket in the same
// directory; a later start that finds the lock held asks it there to show its
// window, and ends.

#include <chrono>
#include <string>

namespace vellumite {

enum class InstanceLock {
  Acquired,     // this process is the only copy
  HeldByOther,  // another copy holds it: ask it to show itself, touch nothing
  Unavailable,  // no lock could be made (the directory is unusable, or is not
                // this user's alone); `reason` says why
};

// Takes the lock "Vellumite-5D3C1B72.lock" in `directory` (created, mode
// 0700, when missing; an existing one must be this user's and closed to
// others). Held until the process ends. When it is Unavailable, `reason`
// (when given) receives a sentence that says why.
InstanceLock AcquireInstanceLock(const std::string& directory, std::string* reason = nullptr);

// The user's runtime directory: $XDG_RUNTIME_DIR when it names a directory
// that this user owns and nobody else may enter, else "/tmp/vellumite-<uid>".
// The desktop sets the variable per session; tests set their own so parallel
// runs never meet.
std::string UserRuntimeDirectory();

// The lock holder's side: listens on "Vellumite-5D3C1B72.socket" in
// `directory` (where the lock was just taken, so a socket left there by a
// copy that ended is removed first). Answers the listening descriptor
// (non-blocking, closed on exec) or -1.
int ListenForActivation(const std::string& directory);
// Takes one waiting request from `listener` and confirms it to the asker:
// true when a request was read, false when none was waiting.
bool AcceptActivation(int listener);

// The later start's side: asks the copy that holds the lock in `directory` to
// show its window and waits up to `wait` for its confirmation (retrying while
// that copy is still starting and not yet listening). True once confirmed.
bool RequestActivation(const std::string& directory,
                       std::chrono::milliseconds wait = std::chrono::milliseconds(5000));

}  // namespace vellumite
