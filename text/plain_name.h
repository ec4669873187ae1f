#pragma once
// The one safety rule for a name that becomes part of a path (an account, a
// store, an address book): it must name a file in the directory it is given,
// never lead out of it or into another.

#include <string_view>

namespace vellumite {

// Not empty, not ".", no "..", "/" or "\", no NUL or other control character
// (below 32, and 127). The UTF-8 form applies the same rule to the bytes.
bool IsPlainName(std::u16string_view name);
bool IsPlainName(std::string_view name);

}  // namespace vellumite
