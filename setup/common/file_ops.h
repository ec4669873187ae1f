#pragma once
// The few file operations installing and removing need, on plain POSIX calls.

#include <string>
#include <string_view>

namespace vellumite::setup {

// Creates `dir` and any missing parents (mode 0755). False when a part exists
// and is not a directory, or is a symbolic link.
bool MakeDirectories(const std::string& dir);

// True when `path` is a directory itself, not a symbolic link to one.
bool IsRealDirectory(const std::string& path);
// True when `path` is a regular file itself, not a symbolic link to one.
bool IsRegularFile(const std::string& path);

// Puts a copy of `source` (a regular file) at `target` through the safe write:
// a running program or a link planted at `target` is replaced, never written
// through. `mode` is the new file's permission bits; false when it failed.
bool InstallFile(const std::string& source, const std::string& target, unsigned mode);
// The same with the bytes given.
bool InstallText(std::string_view bytes, const std::string& target, unsigned mode);

// Removes the file or link `path` (never what a link points at); true when it
// is gone afterwards.
bool RemoveFile(const std::string& path);

// True when the directory open as `dirFd` holds nothing (or cannot be read).
bool DirectoryIsEmpty(int dirFd);

// Removes the directory `name` in the directory open as `parentFd` with
// everything inside it, descending into real subdirectories only: a symbolic
// link (also at `name` itself) is never followed. False when something stayed.
bool RemoveTreeAt(int parentFd, const std::string& name);

}  // namespace vellumite::setup
