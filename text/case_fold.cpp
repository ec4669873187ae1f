/*
 * Folds single UTF-16 units by fixed offsets, without a locale, and builds the comparisons on that
 * fold.
 */
#include "text/case_fold.h"

namespace vellumite {

char16_t FoldCase(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if (c < 0xC0) return c;
  // 0xD7 is the multiplication sign; adding 32 would make it equal to the division sign, 0xF7.
  if (c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);                  // Latin-1 capitals
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return static_cast<char16_t>(c + 32);  // Greek
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 32);                // Cyrillic А..Я
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 80);                // Cyrillic Ѐ..Џ
  return c;
}

bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
  // Folding maps one unit to one unit, so texts of different lengths cannot match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && EqualIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace vellumite
