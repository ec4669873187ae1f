/*
 * Decodes a UTF-16LE caption file into one buffer, cuts it into views of its non-empty lines, and
 * answers a section and key by scanning those lines. A lookup finds nothing until a load has run;
 * LangText sees to that for the process-wide instance. Lookups share a one-entry cache of the last
 * section, which each load resets.
 */
#include "text/language_file.h"

#include "text/errors.h"
#include "text/file_bytes.h"
#include "text/program_directory.h"
#include "text/utf.h"

namespace vellumite {
namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr std::u16string_view kEnglish = u"Eng";

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

bool IsSectionLine(std::u16string_view line, std::u16string_view name) {
  return line.size() == name.size() + 2 && line.front() == u'[' && line.back() == u']' &&
         line.substr(1, name.size()) == name;
}

LanguageFile& GlobalLanguageFile() {
  static LanguageFile file;
  return file;
}

}  // namespace

void LanguageFile::Load(const std::string& path) {
  // The read comes first, so when it raises, the captions loaded before are still in place.
  std::string bytes = ReadFileBytes(path, kLanguageFileBytes);
  bytes.resize(bytes.size() & ~size_t{1});  // an odd last byte is half a unit
  LoadBytes(bytes);
}

void LanguageFile::Clear() {
  buffer_.clear();
  lines_.clear();
  loaded_ = false;
  cacheValid_ = false;
  cachedSectionLine_.reset();
  cachedSectionName_.clear();
}

void LanguageFile::LoadBytes(std::string_view bytes) {
  Clear();
  buffer_ = DecodeUtf16Le(bytes);
  loaded_ = true;

  const std::u16string_view text(buffer_);
  // A mark left in would become part of the first line and hide a section header there.
  size_t pos = (!text.empty() && text.front() == kByteOrderMark) ? 1 : 0;
  while (pos < text.size()) {
    size_t end = text.find(u'\r', pos);
    if (end == std::u16string_view::npos) end = text.size();
    std::u16string_view line = text.substr(pos, end - pos);
    // A stored 0 ends the line as the terminator of a text would.
    const size_t nul = line.find(u'\0');
    if (nul != std::u16string_view::npos) line = line.substr(0, nul);
    // Text calls front() on these lines, so an empty one must not get in.
    if (!line.empty()) lines_.push_back(line);
    // With no CR left this is one past the size, which ends the loop: for "A", CR, LF, "B", pos
    // goes 0, 3, 5.
    pos = end + 1;
    // The line feed of CR LF belongs to the line end; any other unit after a
    // lone CR starts the next line.
    if (pos < text.size() && text[pos] == u'\n') ++pos;
  }
}

std::optional<size_t> LanguageFile::FindSection(std::u16string_view section) const {
  // A missing section is cached too, as an empty index, so asking for it again costs no scan.
  if (cacheValid_ && cachedSectionName_ == section) return cachedSectionLine_;
  cacheValid_ = true;
  cachedSectionName_.assign(section);
  cachedSectionLine_.reset();
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (IsSectionLine(lines_[i], section)) {
      cachedSectionLine_ = i;
      break;
    }
  }
  return cachedSectionLine_;
}

std::optional<std::u16string_view> LanguageFile::Text(std::u16string_view section,
                                                      std::u16string_view key) const {
  const std::optional<size_t> sectionLine = FindSection(section);
  if (!sectionLine) return std::nullopt;
  std::u16string bare(key);
  bare += kEnglish;
  const std::u16string withEquals = bare + u"=";
  size_t last = *sectionLine + 1;
  while (last < lines_.size() && lines_[last].front() != u'[') ++last;
  // The "=" keeps key "Open" from matching "OpenEngine=x". This pass covers the whole section
  // before the next one starts, so a line with "=" wins over an earlier bare one.
  for (size_t i = *sectionLine + 1; i < last; ++i)
    if (StartsWith(lines_[i], withEquals)) return lines_[i].substr(withEquals.size());
  for (size_t i = *sectionLine + 1; i < last; ++i)
    if (lines_[i] == bare) return lines_[i].substr(bare.size());
  return std::nullopt;
}

void LoadLanguageFile() { GlobalLanguageFile().Load(ProgramDirectory() + "vellumite.lng"); }

std::optional<std::u16string_view> LangText(std::u16string_view section, std::u16string_view key) {
  // A load that raises leaves nothing loaded, so the next lookup tries the file again.
  if (!GlobalLanguageFile().Loaded()) LoadLanguageFile();
  return GlobalLanguageFile().Text(section, key);
}

std::u16string LangCaption(std::u16string_view section, std::u16string_view key) {
  const std::optional<std::u16string_view> text = LangText(section, key);
  return text ? std::u16string(*text) : std::u16string();
}

// Views that LangText gave out earlier must not be used after this.
void UnloadLanguageFileForTesting() { GlobalLanguageFile().Clear(); }

}  // namespace vellumite
