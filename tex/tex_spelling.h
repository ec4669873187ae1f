#pragma once
// The TeX spelling of single cell codes: symbols, delimiters, Greek letters and
// the characters TeX treats specially. Every spelling is plain ASCII.

#include <optional>
#include <string_view>

#include "document/model/codes.h"

namespace vellumite {

// The text for one code, or nothing when the code passes unchanged. `inZone` is
// true inside a formula zone, where TeX is in math mode; outside one TeX is in
// text mode, so a math-only command is written inside its own "$" pair there.
std::optional<std::u16string_view> TeXSpelling(CellCode code, bool inZone);

// The command name (without backslash) of an accent code; empty for any other
// code.
std::u16string_view AccentName(CellCode accent);

}  // namespace vellumite
