/*
 * Writes and reads the list of installed files and computes the digests it holds. ParseManifest
 * accepts the form ManifestText writes and refuses the whole list at the first bad line, so a
 * caller gets a complete list or nothing. IsInstalledName restricts the names to the built-in
 * tables. DigestOf and DigestOfOpenFile use the same unkeyed libsodium hash and length, so equal
 * bytes give equal digests from memory or from a file.
 */
#include "setup/common/install_manifest.h"

#include <sodium.h>

#include <charconv>
#include <set>

#include "setup/common/installed_files.h"
#include "text/file_bytes.h"
#include "text/file_descriptor.h"

namespace vellumite::setup {

namespace {

// Compared byte for byte, so a list with any other first line is refused.
constexpr std::string_view kHeader = "Vellumite installed files 1\n";
// The last line: a list cut anywhere, even at a line end, is not whole.
constexpr std::string_view kEnd = "end\n";
// A line is at most 20 digits, a blank, 64 hex digits, a blank, a name and
// its line end; the list holds every installed file once.
constexpr size_t kMaxManifestBytes = 16 * 1024;
constexpr char kHex[] = "0123456789abcdef";

std::optional<FileDigest> ParseDigest(std::string_view hex) {
  // The length test also keeps the substr calls below in range.
  if (hex.size() != 64) return std::nullopt;
  FileDigest digest{};
  for (size_t i = 0; i < digest.size(); ++i) {
    uint8_t byte = 0;
    for (char c : hex.substr(2 * i, 2)) {
      // Searches the 16 digits without the closing zero, and lower case only. For "a3" the byte
      // becomes 10, then 10 * 16 + 3 = 163.
      const char* at = std::char_traits<char>::find(kHex, 16, c);
      if (!at) return std::nullopt;
      byte = static_cast<uint8_t>(byte * 16 + (at - kHex));
    }
    digest[i] = byte;
  }
  return digest;
}

std::optional<InstalledFile> ParseLine(std::string_view line) {
  const size_t first = line.find(' ');
  if (first == std::string_view::npos || first == 0 || first > 20) return std::nullopt;
  // "0" passes, "007" does not.
  if (line[0] == '0' && first > 1) return std::nullopt;  // one way to write each size
  InstalledFile file;
  const std::string_view size = line.substr(0, first);
  const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), file.size);
  // from_chars stops at the first character that is no digit, so "12a" leaves end short of the
  // size's end; a number too large for the field sets error.
  if (error != std::errc() || end != size.data() + size.size()) return std::nullopt;
  line.remove_prefix(first + 1);
  // 66 is the digest, the blank and at least one character of a name.
  if (line.size() < 66 || line[64] != ' ') return std::nullopt;
  const auto digest = ParseDigest(line.substr(0, 64));
  if (!digest) return std::nullopt;
  file.digest = *digest;
  file.name = std::string(line.substr(65));
  if (!IsInstalledName(file.name)) return std::nullopt;
  return file;
}

}  // namespace

bool IsInstalledName(std::string_view name) {
  for (std::string_view program : kProgramFiles)
    if (name == program) return true;
  // A name shorter than the folder prefix just compares unequal, so it needs no length check.
  if (name.substr(0, kHelpFolder.size()) != kHelpFolder) return false;
  name.remove_prefix(kHelpFolder.size());
  for (std::string_view help : kHelpFiles)
    if (name == help) return true;
  return false;
}

FileDigest DigestOf(std::string_view bytes) {
  // The static runs sodium_init once, at the first call, even with several threads.
  [[maybe_unused]] static const int ready = sodium_init();
  FileDigest digest{};
  crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size(), nullptr, 0);
  return digest;
}

// Hashes from the descriptor's current position to the end and leaves it open. Nothing is returned
// when a read fails.
std::optional<std::pair<uint64_t, FileDigest>> DigestOfOpenFile(int fd) {
  [[maybe_unused]] static const int ready = sodium_init();
  crypto_generichash_state state;
  FileDigest digest{};
  crypto_generichash_init(&state, nullptr, 0, digest.size());
  std::array<unsigned char, 65536> buffer;
  uint64_t size = 0;
  for (;;) {
    const ssize_t got = ReadSome(fd, buffer.data(), buffer.size());
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    crypto_generichash_update(&state, buffer.data(), static_cast<size_t>(got));
    // Counted from the bytes hashed, not asked of the file system, so size and digest describe the
    // same content.
    size += static_cast<uint64_t>(got);
  }
  crypto_generichash_final(&state, digest.data(), digest.size());
  return std::pair{size, digest};
}

std::string ManifestText(const std::vector<InstalledFile>& files) {
  std::string text(kHeader);
  for (const InstalledFile& file : files) {
    text += std::to_string(file.size);
    text += ' ';
    for (uint8_t byte : file.digest) {
      // High half first, as ParseDigest reads it: 163 is written as "a3".
      text += kHex[byte >> 4];
      text += kHex[byte & 15];
    }
    text += ' ';
    text += file.name;
    text += '\n';
  }
  text += kEnd;
  return text;
}

std::optional<std::vector<InstalledFile>> ParseManifest(std::string_view text) {
  if (text.size() > kMaxManifestBytes || text.substr(0, kHeader.size()) != kHeader) return std::nullopt;
  text.remove_prefix(kHeader.size());
  std::vector<InstalledFile> files;
  std::set<std::string, std::less<>> seen;
  // The loop ends only when the end line is all that remains. Text after that line makes "end"
  // parse as a file line, which fails as it has no blank. A header followed directly by the end
  // line gives an empty list.
  while (text != kEnd) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // cut inside a line
    auto file = ParseLine(text.substr(0, end));
    // A name listed twice makes the whole list invalid.
    if (!file || !seen.insert(file->name).second) return std::nullopt;
    files.push_back(std::move(*file));
    text.remove_prefix(end + 1);
  }
  return files;
}

std::optional<std::vector<InstalledFile>> ReadManifest(const std::string& path) {
  try {
    // A file that cannot be read and one that does not parse give the same empty result.
    return ParseManifest(ReadFileBytes(path, kMaxManifestBytes));
  } catch (const SException&) {
    return std::nullopt;
  }
}

}  // namespace vellumite::setup
