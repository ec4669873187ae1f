#pragma once
// Conversion between the Windows and DOS Cyrillic code pages (Windows-1251 and
// CP866) in place: the letters A to YA in both cases, IO, the Ukrainian and
// Belarusian YE, YI and short U, the degree sign, the middle dot and the
// numero sign. Windows-1251's Ukrainian I and i become Latin "I" and "i"; any
// other byte of 128 and above becomes "?"; bytes below 128 stay. Conversion
// stops at the first 0 or the end of the span.

#include <span>

namespace vellumite {

void Cp1251ToCp866(std::span<char> text);
void Cp866ToCp1251(std::span<char> text);

}  // namespace vellumite
