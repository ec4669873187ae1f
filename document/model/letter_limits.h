#pragma once
// The largest letter the engine takes. Every part of a letter costs memory
// several times its stored size once loaded, laid out and exported (some 30
// to 90 bytes a code), so a letter from outside (a mail body, a file given to
// the converter, pasted text) larger than this is refused whole, before it is
// loaded, with SExceptionLetterTooLarge, instead of taking the memory of the
// machine. A letter of this size is about 1 MB of text: far beyond what is
// written by hand, and still converted in well under a second.

#include <cstddef>
#include <string>
#include <string_view>

#include "document/model/codes.h"
#include "text/errors.h"
#include "text/first_nul.h"

namespace vellumite {

// Codes of a letter, each LineEnd counted, and its lines.
inline constexpr size_t kMaxLetterCodes = size_t{1} << 20;
inline constexpr size_t kMaxLetterLines = size_t{1} << 16;

struct LetterSize {
  size_t codes = 0;
  size_t lines = 0;
};

// The size of the letter of `codes` (up to a first 0): a last run without
// LineEnd counts as a line.
inline LetterSize SizeOfLetterCodes(std::u16string_view codes) {
  codes = UpToFirstNul(codes);
  LetterSize size{codes.size(), 0};
  for (const char16_t c : codes)
    if (c == static_cast<char16_t>(LineEnd)) ++size.lines;
  if (!codes.empty() && codes.back() != static_cast<char16_t>(LineEnd)) ++size.lines;
  return size;
}

inline bool LetterFits(LetterSize size) {
  return size.codes <= kMaxLetterCodes && size.lines <= kMaxLetterLines;
}
inline bool LetterFits(std::u16string_view codes) { return LetterFits(SizeOfLetterCodes(codes)); }

// A letter larger than the engine takes. It is a memory error (4019): the
// letter does not fit, and whoever handles running out of memory handles it;
// its text says what the bounds are.
class SExceptionLetterTooLarge : public SExceptionMemory {
 protected:
  std::u16string MakeText() const override {
    return u"The letter is larger than the program takes (at most 1,048,576 codes in 65,536 lines).";
  }
};

}  // namespace vellumite
