#pragma once
// Random well-formed letters: lines of text, spaces and formula zones holding
// every kind of structure, nested a few levels deep.

#include <random>
#include <string>
#include <vector>

#include "document/model/codes.h"

namespace vellumite::test {

using Random = std::mt19937;

inline int Pick(Random& random, int count) {
  return std::uniform_int_distribution<int>(0, count - 1)(random);
}

// What the letters are made of beyond the plain shape.
struct LetterShape {
  // The atoms of text and formulas; empty: the letters a to z.
  std::vector<CellCode> atoms;
  // Every decoration has an over or an under part, and the base of one never
  // begins with a structure (so it is never exactly one other decoration).
  bool decorationsWithAPart = false;
};

// A random letter: its code string with a LineEnd after every line, no 0.
std::u16string RandomLetter(Random& random, const LetterShape& shape = {});

}  // namespace vellumite::test
