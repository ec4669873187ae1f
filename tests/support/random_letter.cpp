/*
 * Builds random code strings that are well formed by construction, since each function that pushes
 * an opening marker also pushes its closer. RandomLetter lays out the lines and zones,
 * AppendContent fills a zone or slot, AppendStructure picks a form, and AppendSlot wraps its parts
 * and calls AppendContent again one level down. They all draw from the caller's generator and
 * append to one string, so adding, dropping or reordering a Pick changes the letter a seed gives.
 */
#include "tests/support/random_letter.h"

namespace vellumite::test {

namespace {

// An empty atom list must be caught first: Pick(random, 0) would ask the distribution for 0 to -1,
// a range it does not allow.
char16_t Atom(Random& random, const LetterShape& shape) {
  if (shape.atoms.empty()) return static_cast<char16_t>(u'a' + Pick(random, 26));
  return static_cast<char16_t>(
      shape.atoms[static_cast<size_t>(Pick(random, static_cast<int>(shape.atoms.size())))]);
}

// A random well-formed run of slot content, `depth` levels of structures
// deep at most.
void AppendContent(Random& random, const LetterShape& shape, std::u16string& out, int depth);

void AppendSlot(Random& random, const LetterShape& shape, std::u16string& out, char16_t open, int depth) {
  out.push_back(open);
  // Measured after the opener, so a slot that gets neither an atom nor content is recognised and
  // filled with a Placeholder; no slot is left empty.
  const size_t before = out.size();
  if (shape.decorationsWithAPart && open == BaseOpen) out.push_back(Atom(random, shape));
  if (Pick(random, 3) != 0) AppendContent(random, shape, out, depth - 1);
  if (out.size() == before) out.push_back(Placeholder);
  out.push_back(static_cast<char16_t>(CloserOf(open)));
}

void AppendStructure(Random& random, const LetterShape& shape, std::u16string& out, int depth) {
  switch (Pick(random, 8)) {
    case 0:
      out.push_back(FractionOpen);
      AppendSlot(random, shape, out, NumeratorOpen, depth);
      AppendSlot(random, shape, out, DenominatorOpen, depth);
      out.push_back(Rule);
      out.push_back(FractionClose);
      break;
    case 1:
      out.push_back(RootOpen);
      AppendSlot(random, shape, out, RootIndexOpen, depth);
      AppendSlot(random, shape, out, RadicandOpen, depth);
      out.push_back(RadicalSign);
      out.push_back(Rule);
      out.push_back(RootClose);
      break;
    case 2:
      out.push_back(IndicesOpen);
      AppendSlot(random, shape, out, SuperscriptOpen, depth);
      AppendSlot(random, shape, out, SubscriptOpen, depth);
      out.push_back(IndicesClose);
      break;
    case 3:
      AppendSlot(random, shape, out, Pick(random, 2) ? UpperIndexOpen : LowerIndexOpen, depth);
      break;
    case 4: {
      out.push_back(DecorOpen);
      const int over = Pick(random, 3);
      if (over == 1) AppendSlot(random, shape, out, OverOpen, depth);
      if (over == 2) out.push_back(AccentWideHatOver);
      AppendSlot(random, shape, out, BaseOpen, depth);
      int under = Pick(random, 3);
      // Both parts absent would leave a bare base, so this draw becomes an accent under it.
      if (shape.decorationsWithAPart && over == 0 && under == 0) under = 2;
      if (under == 1) AppendSlot(random, shape, out, UnderOpen, depth);
      if (under == 2) out.push_back(AccentLineUnder);
      out.push_back(DecorClose);
      break;
    }
    case 5: {
      const int elements = 1 + Pick(random, 3);
      out.push_back(BracketOpen);
      out.push_back(DelimLeftParen);
      for (int i = 0; i < elements; ++i) {
        AppendSlot(random, shape, out, ElementOpen, depth);
        // n elements take n + 1 delimiters: two elements give ( a | b ).
        out.push_back(i + 1 == elements ? DelimRightParen : DelimBar);
      }
      out.push_back(BracketClose);
      break;
    }
    // Draws 6 and 7 both land here, so a matrix comes twice as often as each other form. Every
    // column gets the same number of entries, which keeps the matrix rectangular.
    default: {
      const int rows = 1 + Pick(random, 3), columns = 1 + Pick(random, 3);
      out.push_back(MatrixOpen);
      out.push_back(DelimLeftSquare);
      out.push_back(Pick(random, 2) ? DelimRightSquare : DelimEmpty);
      for (int j = 0; j < columns; ++j) {
        out.push_back(ColumnOpen);
        for (int i = 0; i < rows; ++i) AppendSlot(random, shape, out, EntryOpen, depth);
        out.push_back(ColumnClose);
      }
      out.push_back(MatrixClose);
      break;
    }
  }
}

void AppendContent(Random& random, const LetterShape& shape, std::u16string& out, int depth) {
  const int items = 1 + Pick(random, 3);
  for (int i = 0; i < items; ++i) {
    // At depth 0 only atoms are added, which ends the recursion through AppendSlot.
    if (depth > 0 && Pick(random, 3) == 0) {
      AppendStructure(random, shape, out, depth);
    } else {
      out.push_back(Atom(random, shape));
    }
  }
}

}  // namespace

std::u16string RandomLetter(Random& random, const LetterShape& shape) {
  std::u16string codes;
  const int lines = 1 + Pick(random, 5);
  for (int line = 0; line < lines; ++line) {
    // 0 items leave an empty line, just its LineEnd.
    const int items = Pick(random, 6);
    for (int i = 0; i < items; ++i) {
      switch (Pick(random, 4)) {
        case 0:
          codes.push_back(FormulaOpen);
          AppendContent(random, shape, codes, 3);
          codes.push_back(FormulaClose);
          break;
        case 1:
          codes.push_back(u' ');
          break;
        default:
          codes.push_back(Atom(random, shape));
      }
    }
    codes.push_back(LineEnd);
  }
  return codes;
}

}  // namespace vellumite::test
