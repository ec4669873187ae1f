#pragma once
// The language file "vellumite.lng" beside the program: every caption of the
// menus, buttons, dialogs and headers. UTF-16LE with a byte-order mark, lines
// ended by CR LF; "[Name]" opens a section, "KeyEng=text" gives the English
// text of Key. The file is read once, on the first lookup, into one buffer
// that lives until the program ends; answers are views into that buffer.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumite {

// The largest language file taken: the captions of every window, many times
// over.
inline constexpr size_t kLanguageFileBytes = size_t{1} << 20;

// One loaded language file. The global lookups below use one process-wide
// instance; tests and tools may load their own.
class LanguageFile {
 public:
  LanguageFile() = default;
  LanguageFile(const LanguageFile&) = delete;
  LanguageFile& operator=(const LanguageFile&) = delete;

  // Reads the file at `path`, replacing what was loaded. A file that cannot
  // be opened or is not a regular file (a FIFO, a device) raises error 3001,
  // one that cannot be read 3002, one of more than kLanguageFileBytes 3005,
  // each with the path.
  void Load(const std::string& path);
  // The same over a file's bytes already in memory.
  void LoadBytes(std::string_view bytes);
  bool Loaded() const { return loaded_; }
  void Clear();

  // The text after "=" of the first line starting with key + "Eng=" inside
  // `section`; "" for a line that is exactly key + "Eng"; nothing when the
  // section or the key is missing. Views stay valid until the next Load.
  std::optional<std::u16string_view> Text(std::u16string_view section, std::u16string_view key) const;

  // The non-empty lines in file order (for tools and tests).
  const std::vector<std::u16string_view>& Lines() const { return lines_; }

 private:
  std::optional<size_t> FindSection(std::u16string_view section) const;

  std::u16string buffer_;
  std::vector<std::u16string_view> lines_;
  bool loaded_ = false;
  // The section found last: its line index (none when it is missing) and name.
  mutable bool cacheValid_ = false;
  mutable std::optional<size_t> cachedSectionLine_;
  mutable std::u16string cachedSectionName_;
};

// Reads "vellumite.lng" from the program directory into the process-wide
// language file. Called by the first LangText; raises 3001/3002 as Load does.
void LoadLanguageFile();

// The caption `key` of `section` from the process-wide language file, loading
// it first when needed; nothing when the section or the key is missing.
std::optional<std::u16string_view> LangText(std::u16string_view section, std::u16string_view key);

// LangText as an owned text, "" when missing (the caption is left empty).
std::u16string LangCaption(std::u16string_view section, std::u16string_view key);

// Forgets the process-wide language file so that the next lookup reads it
// again. For tests that change the program directory; the client never calls it.
void UnloadLanguageFileForTesting();

}  // namespace vellumite
