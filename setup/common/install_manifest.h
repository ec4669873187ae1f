#pragma once
// The list of installed files: for every file the installer put into the
// program folder, its name, size and digest, kept in a file beside the
// uninstall record. The uninstaller removes a file only when it is still the
// one listed here, so a file the user made or changed under an installed
// name is never removed.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellumite::setup {

// A 32-byte generic hash of the content, as lowercase hex.
using FileDigest = std::array<uint8_t, 32>;

struct InstalledFile {
  std::string name;  // relative to the program folder: "license.txt", "Help/index.html"
  uint64_t size = 0;
  FileDigest digest{};
};

FileDigest DigestOf(std::string_view bytes);

// The size and digest of what the open file `fd` holds from its current
// position to its end, read in pieces; nothing when a read fails.
std::optional<std::pair<uint64_t, FileDigest>> DigestOfOpenFile(int fd);

std::string ManifestText(const std::vector<InstalledFile>& files);

// The list from the text of the file. Nothing when the text is not a whole
// list: a missing or other first line, a line not of the form
// "<size> <64 hex digits> <name>", a name that is not one of the installed
// files, a name listed twice, no closing "end" line (a list cut anywhere), or
// more than a list of the installed files can be.
std::optional<std::vector<InstalledFile>> ParseManifest(std::string_view text);

// The same from the file at `path` (a regular file only, read with a limit);
// nothing when it is missing or unreadable too.
std::optional<std::vector<InstalledFile>> ReadManifest(const std::string& path);

// True when `name` is one of the files the installer puts in the program folder.
bool IsInstalledName(std::string_view name);

}  // namespace vellumite::setup
