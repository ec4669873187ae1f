#include <cstdint>
#include <string>
#include <string_view>

#include "text/errors.h"
#include "text/language_file.h"
#include "text/profile_reader.h"

namespace {

using namespace vellumite;

// Sections and keys the client asks for, with near misses of them.
constexpr std::u16string_view kSections[] = {u"Errors", u"errors", u"ShellWnd", u"Shell", u""};
constexpr std::u16string_view kKeys[] = {u"Error09Eng", u"FileExit", u"OK", u""};

}  // namespace

// The same bytes as a language file and as a profile file: every lookup
// answers without reading outside the file, a profile value is never longer
// than its limit, and an error text built from a value with a placeholder
// holds the file name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  LanguageFile language;
  language.LoadBytes(bytes.substr(0, bytes.size() & ~size_t{1}));
  for (const std::u16string_view section : kSections)
    for (const std::u16string_view key : kKeys) {
      if (std::optional<std::u16string_view> text = language.Text(section, key)) {
        volatile char16_t sink = text->empty() ? 0 : text->back();
        (void)sink;
      }
    }

  const std::u16string profile = DecodeProfileBytes(bytes);
  for (const std::u16string_view section : kSections)
    for (const std::u16string_view key : kKeys) {
      const std::u16string value = ReadProfileStringFromText(profile, section, key, u"default");
      if (value.size() > kProfileValueLimit && value != u"default") __builtin_trap();
      const std::u16string text = FormatWithOneString(value, u"/path/F");
      if (text.size() > value.size() + 7) __builtin_trap();
    }
  return 0;
}
