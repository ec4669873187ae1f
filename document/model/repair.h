#pragma once
// Repair of one line's codes to the grammar of the model (see RepairCodeString
// for the rules).

#include <string>
#include <string_view>

namespace vellumite {

// Appends to `out` the repaired form of `line` (codes of one line without its
// LineEnd, holding no 0 and no LineEnd). A line that already follows the
// grammar is appended unchanged.
void RepairLine(std::u16string_view line, std::u16string& out);

// The same for a line known not to follow the grammar.
void RepairBrokenLine(std::u16string_view line, std::u16string& out);

}  // namespace vellumite
