#pragma once
// The date text of a message: local time as "DD.MM.YYYY hh:mm".

#include <ctime>
#include <string>

namespace vellumite {

// `when` in local time, e.g. 5 March 2004 at 9:07 gives "05.03.2004 09:07".
std::u16string DateText(std::time_t when);
// The date text of the present moment.
std::u16string DateTextNow();

}  // namespace vellumite
