#pragma once
// Spacing by role inside formula zones, as TeX sets mathematics: every item of
// a run (an atom, or a structure with its scripts) has a class, and the space
// between two neighbours follows from their classes: thin (3/18 of the size),
// medium (4/18) or thick (5/18). Runs at the smallest size (scripts, indices,
// parts of nested fractions) keep only the thin spaces around large operators.

#include <cstdint>
#include <span>

#include "document/model/document.h"
#include "render/layout.h"

namespace vellumite {

enum class MathClass : uint8_t { Ord, Op, Bin, Rel, Open, Close, Punct, Inner };

// The class of an atom (character, symbol glyph, delimiter, Placeholder), from
// what its TeX spelling makes of it: "=" and \subset relations, "+" and \cup
// binary operators, \sum large operators, "," punctuation and so on.
MathClass AtomClass(CellCode code);

// The space between neighbours of classes `left` and `right` in a run of
// `size` (0 where TeX puts none); a binary operator is taken as it stands.
int32_t MathSpace(MathClass left, MathClass right, int32_t size);

// One laid-out item of a run: the cells [first, end) and its box; the rest
// is the spacing's own scratch.
struct RunItem {
  int32_t first = 0;
  int32_t end = 0;
  Box box;
  MathClass cls = MathClass::Ord;
  bool startsUnit = false;  // an atom or structure, not a script or word space
};

// Moves the laid-out items of one run apart by the spaces their classes ask
// for. Each space is added to the item before it (its box, and for an atom
// its spaceAfter), so the boxes of a run stay side by side and the caret,
// hit-testing and selection cover the space. Updates the boxes in `items`.
void SpaceRunItems(Document& doc, std::span<RunItem> items, int32_t size);

}  // namespace vellumite
