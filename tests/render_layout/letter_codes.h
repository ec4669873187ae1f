/*
 * Builds UTF-16 code strings for structures by nesting calls: each structure function hands its
 * slots, already built, to Group, which sets an opener and its matching closer around them. Slots
 * are joined in a fixed order, and in a fraction or root the structure's own cells, such as Rule,
 * follow them inside the same group. Content is copied in as given, without any check.
 */
#pragma once
// Builders of the code sequences of structures, for laying out small letters
// in tests.

#include <initializer_list>
#include <string>

#include "document/model/codes.h"

namespace vellumite::testing {

using Codes = std::u16string;

inline Codes Seq(std::initializer_list<CellCode> codes) { return Codes(codes.begin(), codes.end()); }
inline Codes Group(CellCode opener, const Codes& content) {
  return Codes(1, opener) + content + Codes(1, CloserOf(opener));
}
inline Codes Zone(const Codes& content) { return Group(FormulaOpen, content); }
inline Codes Fraction(const Codes& numerator, const Codes& denominator) {
  // Rule comes after both slots: x over y gives FractionOpen, NumeratorOpen, x, NumeratorClose,
  // DenominatorOpen, y, DenominatorClose, Rule, FractionClose.
  return Group(FractionOpen,
               Group(NumeratorOpen, numerator) + Group(DenominatorOpen, denominator) + Seq({Rule}));
}
inline Codes Root(const Codes& index, const Codes& radicand) {
  return Group(RootOpen, Group(RootIndexOpen, index) + Group(RadicandOpen, radicand) +
                             Seq({RadicalSign, Rule}));
}
inline Codes Indices(const Codes& superscript, const Codes& subscript) {
  return Group(IndicesOpen, Group(SuperscriptOpen, superscript) + Group(SubscriptOpen, subscript));
}
inline Codes Upper(const Codes& content) { return Group(UpperIndexOpen, content); }
inline Codes Lower(const Codes& content) { return Group(LowerIndexOpen, content); }
// over and under: a group's codes, one accent code, or nothing.
inline Codes Decoration(const Codes& over, const Codes& base, const Codes& under) {
  return Group(DecorOpen, over + Group(BaseOpen, base) + under);
}
inline Codes Over(const Codes& content) { return Group(OverOpen, content); }
inline Codes Under(const Codes& content) { return Group(UnderOpen, content); }
// Elements separated by `separator`, between `left` and `right`.
inline Codes Brackets(CellCode left, std::initializer_list<Codes> elements, CellCode right,
                      CellCode separator = DelimBar) {
  Codes inner(1, left);
  size_t i = 0;
  for (const Codes& element : elements) {
    inner += Group(ElementOpen, element);
    // Three elements are followed by separator, separator and right. The list needs at least one
    // element, as right is added only after the last one.
    inner += Codes(1, ++i == elements.size() ? right : separator);
  }
  return Group(BracketOpen, inner);
}
// Columns of entries, stored column by column.
inline Codes Matrix(CellCode left, CellCode right, std::initializer_list<std::initializer_list<Codes>> columns) {
  // Unlike in Brackets, both delimiters stand before the content, left then right, and the columns
  // follow.
  Codes inner = Seq({left, right});
  for (const auto& column : columns) {
    Codes entries;
    for (const Codes& entry : column) entries += Group(EntryOpen, entry);
    inner += Group(ColumnOpen, entries);
  }
  return Group(MatrixOpen, inner);
}

}  // namespace vellumite::testing
