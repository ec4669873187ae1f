#include "text/warnings.h"

#include <cstdio>
#include <optional>

#include "text/errors.h"
#include "text/profile_reader.h"
#include "text/program_directory.h"
#include "text/utf.h"

namespace vellumite {
namespace {

constexpr char16_t kUndefined[] = u"Undefined Application Error";
constexpr char16_t kWarningDefault[] = u"Warning";

std::string WarningFilePath() { return ProgramDirectory() + "warnings.lng"; }

// The text of `key` in `section` of warnings.lng, `fallback` when the file or
// the key is missing; none when the file is there but cannot be read (a FIFO,
// a device, a file far too large).
std::optional<std::u16string> LookUp(std::u16string_view section, const std::u16string& key,
                                     std::u16string_view fallback) {
  std::optional<std::u16string> content;
  try {
    content = ReadProfileFile(WarningFilePath());
  } catch (const SException&) {
    return std::nullopt;  // said in the text instead
  }
  if (!content) return std::u16string(fallback);
  const std::u16string keyEng = key + u"Eng";
  std::u16string text = ReadProfileStringFromText(*content, section, keyEng, u"");
  // Only a missing key takes the default; one present but empty stays empty.
  if (text.empty()) text = ReadProfileStringFromText(*content, section, keyEng, fallback);
  return text;
}

WarningPresenter& Presenter() {
  static WarningPresenter presenter;
  return presenter;
}

}  // namespace

std::u16string WarningKey(int kind) {
  if (kind >= 1 && kind <= 8) return u"Warning0" + std::u16string(1, static_cast<char16_t>(u'0' + kind));
  return u"Warning99";
}

std::u16string WarningTitleKey(int kind) {
  switch (kind) {
    case kTitleAddressBook:
      return u"AddressBook";
    case kTitleDeliveryMail:
      return u"DeliveryMail";
    case kTitleSaveLetter:
      return u"SaveLetter";
    case kTitleEditLetter:
      return u"EditLetter";
    case kTitleHelp:
      return u"Help";
    default:
      return kUndefined;
  }
}

std::u16string WarningText(int kind) {
  if (std::optional<std::u16string> text = LookUp(u"Warnings", WarningKey(kind), kUndefined)) return *text;
  return u"Warning " + Utf8ToUtf16(std::to_string(kind)) +
         u". The texts of the warnings could not be read from " + Utf8ToUtf16(WarningFilePath()) + u".";
}

std::u16string WarningTitle(int kind) {
  return LookUp(u"Titles", WarningTitleKey(kind), kWarningDefault).value_or(kWarningDefault);
}

WarningPresenter SetWarningPresenter(WarningPresenter presenter) {
  // Handed back so that the caller can install it again later.
  WarningPresenter previous = std::move(Presenter());
  Presenter() = std::move(presenter);
  return previous;
}

void ShowWarning(int titleKind, int warningKind) { ShowWarning(titleKind, warningKind, {}); }

void ShowWarning(int titleKind, int warningKind, std::u16string_view cause) {
  std::u16string text = WarningText(warningKind);
  if (!cause.empty()) text = std::u16string(cause) + u"\n\n" + text;
  const std::u16string title = WarningTitle(titleKind);
  if (Presenter()) {
    Presenter()(title, text);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", Utf16ToUtf8(title).c_str(), Utf16ToUtf8(text).c_str());
}

}  // namespace vellumite
