#pragma once
// TeX export: a code string, or any run of one, becomes TeX source that TeX
// accepts, with each formula zone in math mode.

#include <string>
#include <string_view>

namespace vellumite {

// The TeX text of the codes (up to their first 0, if any). A formula zone that
// is a whole line becomes an equation environment, other zones a "$" pair;
// line ends become paragraph breaks. The input is not changed.
std::u16string ToTeX(std::u16string_view codes);

}  // namespace vellumite
