#pragma once
// Comparison of UTF-16 texts without regard to letter case, for names and
// addresses typed by users: Latin (ASCII and Latin-1), Greek and Cyrillic
// capitals fold to their small letters; every other unit compares as it is.

#include <string_view>

namespace vellumite {

char16_t FoldCase(char16_t unit);
bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b);
bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix);

}  // namespace vellumite
