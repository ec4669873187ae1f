/*
 * Puts a fixed run of 45 codes between two lists chosen by the caller, which gives a random test
 * one pool to draw from. The result is a set of choices and not a well-formed letter: the matrix
 * entry markers, for instance, stand behind the column's closer instead of inside the column.
 */
#pragma once
// Every structure marker of the letter, openers and closers in their nesting
// order, for tests that build random letters from every class of code.

#include <initializer_list>
#include <vector>

#include "document/model/codes.h"

namespace vellumite::test {

// `before`, then every marker from BracketOpen to FormulaClose, then `after`.
inline std::vector<CellCode> WithEveryMarker(std::initializer_list<CellCode> before,
                                             std::initializer_list<CellCode> after) {
  // The order is kept, so a marker's index is its place in the run plus the size of `before`. With
  // two codes before and one after, the pool has 48 codes and the last is at index 47. Either list
  // may be empty.
  std::vector<CellCode> codes(before);
  // Each code stands here once, so no marker is favoured in an even draw; Rule, which both
  // fractions and roots use, is listed with the fraction only. Adding or moving an entry changes
  // which letters a test with a fixed seed builds.
  codes.insert(codes.end(), {BracketOpen,
                             ElementOpen,
                             ElementClose,
                             BracketClose,
                             DecorOpen,
                             OverOpen,
                             OverClose,
                             BaseOpen,
                             BaseClose,
                             UnderOpen,
                             UnderClose,
                             DecorClose,
                             AccentLineOver,
                             FractionOpen,
                             NumeratorOpen,
                             NumeratorClose,
                             DenominatorOpen,
                             DenominatorClose,
                             Rule,
                             FractionClose,
                             RootOpen,
                             RootIndexOpen,
                             RootIndexClose,
                             RadicandOpen,
                             RadicandClose,
                             RadicalSign,
                             RootClose,
                             IndicesOpen,
                             SuperscriptOpen,
                             SuperscriptClose,
                             SubscriptOpen,
                             SubscriptClose,
                             IndicesClose,
                             MatrixOpen,
                             ColumnOpen,
                             ColumnClose,
                             EntryOpen,
                             EntryClose,
                             MatrixClose,
                             UpperIndexOpen,
                             UpperIndexClose,
                             LowerIndexOpen,
                             LowerIndexClose,
                             FormulaOpen,
                             FormulaClose});
  codes.insert(codes.end(), after);
  return codes;
}

}  // namespace vellumite::test
