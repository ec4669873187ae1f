#pragma once
// TeX read into a letter: the inverse of the TeX export. Formulas ("$...$",
// "\(...\)", "\[...\]", "$$...$$" and the equation environments) become
// formula zones holding the structures the TeX writes; every name the export
// writes reads back as its code, and the usual aliases with it. What the
// reader does not know stays in the letter as its TeX text, so nothing read
// is lost.

#include <string>
#include <string_view>

#include "document/model/letter_limits.h"

namespace vellumite {

// TeX longer than this (in UTF-16 units) is refused whole: no letter the
// engine takes is written with more.
inline constexpr size_t kMaxTeXUnits = 16 * kMaxLetterCodes;

enum class TeXSource {
  // A TeX document or a fragment of one (a .tex file, LaTeX from the
  // clipboard): the text between the formulas is TeX as well, a blank line
  // ends a line of the letter, and a complete document is read from its
  // \begin{document} on.
  Document,
  // TeX another program put on the clipboard as TeX: a Document, or, when
  // it holds no "$", "\(", "\[" nor environment, one formula.
  Fragment,
  // Plain text holding TeX formulas (a mail, pasted plain text): the text
  // stands as it is and each of its lines is a line of the letter; only the
  // formulas are TeX. A "$" opens a formula only when a "$" closes it on the
  // same line, with no space inside either "$" and no digit after the
  // closing one ("costs $5 and $10" stays text). A text that is one formula
  // on its own, beginning with a TeX math command ("\frac{a}{b}"), is read as
  // that formula.
  PlainText,
};

// The code string of the letter the TeX describes: every line ended by its
// LineEnd, no terminating 0. The result always follows the letter's grammar.
// Raises SExceptionLetterTooLarge when the letter would not fit the letter's
// limits (letter_limits.h).
std::u16string ReadTeX(std::u16string_view tex, TeXSource source);

// True when plain text holds a TeX formula the reader would read as one: a
// "$" pair (by the rule above), "\(...\)", "\[...\]", "$$...$$", an equation
// environment, or text that is one formula on its own, beginning with a TeX
// math command ("\frac{a}{b}", "\alpha^2").
bool HoldsTeXMath(std::u16string_view text);

}  // namespace vellumite
