/*
 * Decides which stored names may become file names and makes new ones from counter values;
 * PathName only converts the encoding, so the checks must come before it.
 */
#include "store/names.h"

#include "text/utf.h"

namespace vellumite {
namespace {

bool AllDigits(std::u16string_view name, size_t maxLength) {
  if (name.empty() || name.size() > maxLength) return false;
  for (char16_t unit : name) {
    if (unit < u'0' || unit > u'9') return false;
  }
  return true;
}

}  // namespace

bool IsMessageName(std::u16string_view name) { return AllDigits(name, 10); }

bool IsFolderName(std::u16string_view name) {
  if (AllDigits(name, 10)) return true;
  for (std::u16string_view standard : kStandardFolderNames) {
    if (name == standard) return true;
  }
  return false;
}

std::u16string DecimalName(uint32_t number) {
  std::u16string digits;
  // The body runs once even for 0, giving "0" and not an empty name; 4294967295 gives ten digits,
  // the most IsMessageName accepts.
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + number % 10));
    number /= 10;
  } while (number != 0);
  return digits;
}

std::string PathName(std::u16string_view name) { return Utf16ToUtf8(name); }

}  // namespace vellumite
