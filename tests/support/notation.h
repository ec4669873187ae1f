#pragma once
// A compact notation for code strings in tests.
//
//   text        ordinary characters stand for themselves (UTF-8, so Greek
//               letters and other Unicode text can be written as they are)
//   ?           Placeholder
//   newline     LineEnd (a real line feed in the notation, "\n" in C++)
//   {60123}     any code by its number ({10} is the code of a line feed)
//   \x          the character x itself, for the notation's own characters
//
//   $(...)           formula zone
//   F(num|den)       fraction; the Rule is implied
//   R(index|rad)     root; the RadicalSign and the Rule are implied
//   S(sup|sub)       superscript-and-subscript pair
//   ^(x)   _(x)      superscript alone, subscript alone
//   D(over|base|under)
//                    decoration; over and under are either content, empty
//                    (absent) or an accent name after a colon:
//                      :bar :larrow :rarrow (also :vec) :lrarrow   over
//                      :ubar :ularrow :urarrow :ulrarrow           under
//                      :brace :ubrace :hat :tilde
//   B[(|)](a|b)      bracket structure; the brackets after B list its
//                    delimiters, one character each, n + 1 of them for n
//                    elements (left, separators, right)
//   M[()](a,b;c,d)   matrix written by rows (entries separated by ",", rows
//                    by ";"); it is stored column by column. The brackets
//                    hold its two delimiters.
//
// Delimiter characters: ( ) [ ] { } < > | ‖ / \ ⌊ ⌋ ⌈ ⌉ ↑ ⇑ ↓ ⇓ ↕ ⇕ and "."
// for the empty delimiter; a delimiter standing as content is written by
// number, {60212}. Inside the delimiter list write \] for a "]" followed by
// "(" and \\ for the backslash.
//
// The structure forms start at F( R( S( D( $( ^( _( B[ M[; anywhere else
// these letters are plain text. Inside a slot, "|" and ")" end it, and in a
// matrix entry also "," and ";"; balanced parentheses in a slot are text.
//
// Codes() gives exactly the codes written, no LineEnd added. Letter() gives
// what CodeString() answers for a document holding that text: the codes,
// one final LineEnd and the terminating 0.
//
// Notation() is the inverse, for readable failure messages:
// Codes(Notation(x)) == x for every code string x. Structures that do not
// have their exact shape are written with their markers by number.
//
// Structures nest at most 200 deep in the notation: Codes() refuses deeper
// ones (std::invalid_argument), and Notation() writes the markers of deeper
// ones by number. Build deeper letters from the codes themselves.

#include <string>
#include <string_view>

namespace vellumite {

std::u16string Codes(std::string_view notation);
std::u16string Letter(std::string_view notation);
std::string Notation(std::u16string_view codes);

}  // namespace vellumite
