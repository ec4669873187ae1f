#include "store/date_text.h"

#include <cstdio>

namespace vellumite {

std::u16string DateText(std::time_t when) {
  std::tm local{};
  if (::localtime_r(&when, &local) == nullptr) return u"00.00.0000 00:00";
  char buffer[64];
  int length = std::snprintf(buffer, sizeof buffer, "%2d.%2d.%4d %2d:%2d", local.tm_mday, local.tm_mon + 1,
                             local.tm_year + 1900, local.tm_hour, local.tm_min);
  std::u16string text(buffer, buffer + (length > 0 ? length : 0));
  // Fields are padded with blanks; all but the one between date and time
  // become zeros.
  for (size_t i = 0; i < text.size() && i < 17; ++i) {
    if (text[i] == u' ' && i != 10) text[i] = u'0';
  }
  return text;
}

std::u16string DateTextNow() { return DateText(std::time(nullptr)); }

}  // namespace vellumite
