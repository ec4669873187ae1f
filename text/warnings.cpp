#include "text/warnings.h"

#include <cstdio>

#include "text/profile_reader.h"
#include "text/program_directory.h"
#include "text/utf.h"

namespace vellumite {
namespace {

constexpr char16_t kUndefined[] = u"Undefined Application Error";
constexpr char16_t kWarningDefault[] = u"Warning";

std::u16string LookUp(std::u16string_view section, const std::u16string& key, std::u16string_view fallback) {
  const std::string path = ProgramDirectory() + "warnings.lng";
  const std::u16string keyEng = key + u"Eng";
  std::u16string text = ReadProfileString(path, section, keyEng, u"");
  // Only a missing key takes the default; one present but empty stays empty.
  if (text.empty()) text = ReadProfileString(path, section, keyEng, fallback);
  return text;
}

WarningPresenter& Presenter() {
  static WarningPresenter presenter;
  return presenter;
}

}  // namespace

std::u16string WarningKey(int kind) {
  if (kind >= 1 && kind <= 6) return u"Warning0" + std::u16string(1, static_cast<char16_t>(u'0' + kind));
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
    default:
      return kUndefined;
  }
}

std::u16string WarningText(int kind) { return LookUp(u"Warnings", WarningKey(kind), kUndefined); }

std::u16string WarningTitle(int kind) { return LookUp(u"Titles", WarningTitleKey(kind), kWarningDefault); }

WarningPresenter SetWarningPresenter(WarningPresenter presenter) {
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
