#pragma once
// The names the TeX reader knows: every command the export writes (taken from
// the export's own spelling tables) and the usual other names of the same
// things, each with what the reader makes of it.

#include <string_view>

#include "document/model/codes.h"

namespace vellumite::tex_read {

enum class Act : uint8_t {
  Atom,          // one code
  Word,          // the letters of the name itself (operator names: \sin)
  Space,         // `count` spaces
  Nothing,       // no trace (sizes, styles, \hfill, \limits)
  DropArgument,  // no trace, nor its argument (\label{..}, \phantom{..})
  Fraction,      // \frac and its kin
  Binomial,      // \binom: a column of two in parentheses
  Root,          // \sqrt[n]{x}
  Accent,        // a decoration with the accent `code` (over or under)
  MarkOver,      // a decoration with the character `code` over its base
  OverSet,       // \overset{over}{base}, \stackrel
  UnderSet,      // \underset{under}{base}
  Left,
  Middle,
  Right,
  Big,  // \big( and its kin: the delimiter that follows, unstretched
  Begin,
  End,
  Text,        // \text{..}: its argument is text
  Content,     // \mathrm{..}: its argument read as it stands, without style
  Blackboard,  // \mathbb{R}
  RowEnd,      // "\\"
  Over,        // {a \over b}
  Choose,      // {n \choose k}
  Not,         // \not before a relation
};

struct Command {
  Act act = Act::Nothing;
  CellCode code = 0;
  int count = 0;
};

// The meaning of the command `name` (without backslash) in a formula; nullptr
// when the reader does not know it.
const Command* MathCommand(std::u16string_view name);
// The same in text (outside formulas and inside \text).
const Command* TextCommand(std::u16string_view name);
// The delimiter a name or character after \left, \middle or \right stands
// for; 0 when it is none.
CellCode DelimiterNamed(std::u16string_view name);
CellCode DelimiterCharacter(char16_t c);
// The symbol \mathbb{letter} is, or 0.
CellCode BlackboardLetter(char16_t letter);

}  // namespace vellumite::tex_read
