#pragma once
// Small builders of code strings for the TeX tests: each returns the codes of
// one structure around the given contents.

#include <initializer_list>
#include <string>
#include <vector>

#include "document/model/codes.h"

namespace vellumite::test {

inline std::u16string C(CellCode code) { return std::u16string(1, static_cast<char16_t>(code)); }
inline const std::u16string P = C(Placeholder);
inline const std::u16string LE = C(LineEnd);

inline std::u16string Wrap(CellCode open, const std::u16string& content) {
  return C(open) + content + C(CloserOf(open));
}
inline std::u16string Zone(const std::u16string& content) { return Wrap(FormulaOpen, content); }
inline std::u16string Frac(const std::u16string& num, const std::u16string& den) {
  return C(FractionOpen) + Wrap(NumeratorOpen, num) + Wrap(DenominatorOpen, den) + C(Rule) + C(FractionClose);
}
inline std::u16string Root(const std::u16string& degree, const std::u16string& radicand) {
  return C(RootOpen) + Wrap(RootIndexOpen, degree) + Wrap(RadicandOpen, radicand) + C(RadicalSign) + C(Rule) +
         C(RootClose);
}
inline std::u16string Sup(const std::u16string& content) { return Wrap(UpperIndexOpen, content); }
inline std::u16string Sub(const std::u16string& content) { return Wrap(LowerIndexOpen, content); }
inline std::u16string Indices(const std::u16string& sup, const std::u16string& sub) {
  return C(IndicesOpen) + Wrap(SuperscriptOpen, sup) + Wrap(SubscriptOpen, sub) + C(IndicesClose);
}
// A bracket structure: delimiters.size() must be elements.size() + 1.
inline std::u16string Bracket(const std::vector<CellCode>& delimiters,
                              const std::vector<std::u16string>& elements) {
  std::u16string codes = C(BracketOpen) + C(delimiters[0]);
  for (size_t i = 0; i < elements.size(); ++i) codes += Wrap(ElementOpen, elements[i]) + C(delimiters[i + 1]);
  return codes + C(BracketClose);
}
// A matrix given column by column, as it is stored.
inline std::u16string Matrix(CellCode left, CellCode right,
                             const std::vector<std::vector<std::u16string>>& columns) {
  std::u16string codes = C(MatrixOpen) + C(left) + C(right);
  for (const auto& column : columns) {
    codes += C(ColumnOpen);
    for (const auto& entry : column) codes += Wrap(EntryOpen, entry);
    codes += C(ColumnClose);
  }
  return codes + C(MatrixClose);
}
// A decoration; over and under are either an accent code (one unit) or a
// group made with OverGroup/UnderGroup, or empty for none.
inline std::u16string Decor(const std::u16string& over, const std::u16string& base,
                            const std::u16string& under = {}) {
  return C(DecorOpen) + over + Wrap(BaseOpen, base) + under + C(DecorClose);
}
inline std::u16string OverGroup(const std::u16string& content) { return Wrap(OverOpen, content); }
inline std::u16string UnderGroup(const std::u16string& content) { return Wrap(UnderOpen, content); }

}  // namespace vellumite::test
