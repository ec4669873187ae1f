/*
 * Looks up one value in the text of a sectioned key=value file. Bytes from disk are decoded to
 * UTF-16 first; the lookup then walks that text line by line and stops at the first matching key.
 * The path-based call joins both halves and answers with the caller's default when the file is
 * absent or cannot be taken. Nothing is cached, so each such call reads the file again.
 */
#include "text/profile_reader.h"

#include "text/errors.h"
#include "text/file_bytes.h"
#include "text/utf.h"
#include "text/windows1252.h"

namespace vellumite {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The carriage return is dropped only at the back, where a CRLF line still carries it after the
// split at the line feed.
std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == u'\r')) s.remove_suffix(1);
  return s;
}

// Folds A to Z only; accented letters must match exactly.
char16_t FoldCase(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c - u'A' + u'a');
  return c;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

}  // namespace

std::u16string DecodeProfileBytes(std::string_view bytes) {
  std::u16string text;
  // The casts matter where char is signed: 0xFF would otherwise compare as -1.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    return DecodeUtf16Le(bytes.substr(2));  // an odd last byte is a cut unit and is dropped
  }
  text.reserve(bytes.size());
  for (char b : bytes) text.push_back(Windows1252ToUnicode(static_cast<uint8_t>(b)));
  return text;
}

std::u16string ReadProfileStringFromText(std::u16string_view content, std::u16string_view section,
                                         std::u16string_view key, std::u16string_view defaultValue) {
  bool inSection = false;
  bool sectionSeen = false;
  size_t pos = 0;
  while (pos <= content.size()) {
    size_t end = content.find(u'\n', pos);
    if (end == std::u16string_view::npos) end = content.size();
    std::u16string_view line = Trim(content.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line.front() == u';') continue;
    if (line.front() == u'[') {
      const size_t close = line.find(u']');
      // "[Warnings]" has its bracket at index 9, so units 1 to 8 are the name; without a bracket
      // the rest of the line is.
      const std::u16string_view name =
          Trim(line.substr(1, close == std::u16string_view::npos ? line.size() - 1 : close - 1));
      if (inSection) break;  // the first section of a name wins
      inSection = !sectionSeen && SameName(name, section);
      if (inSection) sectionSeen = true;
      continue;
    }
    if (!inSection) continue;
    const size_t eq = line.find(u'=');
    if (eq == std::u16string_view::npos) continue;
    if (!SameName(Trim(line.substr(0, eq)), key)) continue;
    std::u16string_view value = Trim(line.substr(eq + 1));
    // The size test keeps a lone quote from serving as both ends. Trimming came first, so blanks
    // inside the quotes survive.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    if (value.size() > kProfileValueLimit) value = value.substr(0, kProfileValueLimit);
    // Returned even when empty, so a key without a value does not take the default.
    return std::u16string(value);
  }
  return std::u16string(defaultValue);
}

std::optional<std::u16string> ReadProfileFile(const std::string& path) {
  const FileDescriptor file = OpenRegularFileIfPresent(path);
  if (!file.IsOpen()) return std::nullopt;
  return DecodeProfileBytes(ReadOpenFile(file, path, kProfileFileBytes));
}

std::u16string ReadProfileString(const std::string& path, std::u16string_view section,
                                 std::u16string_view key, std::u16string_view defaultValue) {
  std::optional<std::u16string> content;
  try {
    content = ReadProfileFile(path);
  } catch (const SException&) {
    // Taken as a missing file: this lookup has no way to say more.
  }
  if (!content) return std::u16string(defaultValue);
  return ReadProfileStringFromText(*content, section, key, defaultValue);
}

}  // namespace vellumite
