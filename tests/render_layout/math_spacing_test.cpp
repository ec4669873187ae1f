// Spaces between the atoms of a formula zone by their classes, with the fixed
// width table: every character is 8 wide at 16, 7 at 14, 6 at 12. Thin,
// medium and thick spaces are 2, 3, 4 pixels at 16; 2, 3, 3 at 14; 2, 2, 3
// at 12.

#include "render/layout/math_spacing.h"

#include <gtest/gtest.h>

#include "tests/render_layout/layout_fixture.h"

namespace vellumite::test {
namespace {

class MathSpacing : public LayoutTest {
 protected:
  // The gap the layout leaves between the cells at `left` and `left + 1`:
  // the space it adds to the left one's box, which the right one starts
  // after.
  int32_t GapAfter(int32_t left) {
    const Cell& a = At(left);
    EXPECT_EQ(At(left + 1).x, a.x + a.width) << "boxes side by side";
    return a.spaceAfter;
  }
};

// One atom of each class, as the notation writes it.
struct ClassAtom {
  const char* name;
  const char* notation;
};
constexpr ClassAtom kAtoms[] = {
    {"Ord", "x"},    {"Op", "{60177}"}, {"Bin", "+"},   {"Rel", "="},
    {"Open", "\\("}, {"Close", "\\)"},  {"Punct", ","}, {"Inner", "{60160}"},
};

// TeX's spaces between atoms in text style (0 none, 1 thin, 2 medium, 3
// thick), as the TeXbook prints the table; -1 where TeX never meets the pair
// because a binary operator beside it is taken as ordinary.
constexpr int kTeXTable[8][8] = {
    {0, 1, 2, 3, 0, 0, 0, 1},  {1, 1, -1, 3, 0, 0, 0, 1}, {2, 2, -1, -1, 2, -1, -1, 2},
    {3, 3, -1, 0, 3, 0, 0, 3}, {0, 0, -1, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 0, 0, 0, 1},
    {1, 1, -1, 1, 1, 1, 1, 1}, {1, 1, 2, 3, 1, 0, 1, 1},
};
constexpr int32_t kPixels16[] = {0, 2, 3, 4};

TEST_F(MathSpacing, EveryPairOfClassesAtTheTopOfAZone) {
  for (int l = 0; l < 8; ++l) {
    for (int r = 0; r < 8; ++r) {
      if (kTeXTable[l][r] < 0) continue;
      SCOPED_TRACE(::testing::Message() << kAtoms[l].name << " then " << kAtoms[r].name);
      // A binary operator stays binary between two ordinary atoms: "x" before
      // it as the left one, after it as the right one.
      const bool binLeft = l == 2;
      std::string letter = std::string("$(") + (binLeft ? "x" : "") + kAtoms[l].notation + kAtoms[r].notation;
      if (r == 2) letter += "x";
      Load(letter + ")");
      const int32_t left = binLeft ? 2 : 1;
      EXPECT_EQ(GapAfter(left), kPixels16[kTeXTable[l][r]]);
    }
  }
}

TEST_F(MathSpacing, SpacesAreFractionsOfTheSize) {
  struct Row {
    MathClass left, right;
    int32_t size, pixels;
  };
  const Row rows[] = {
      {MathClass::Ord, MathClass::Op, 16, 2},
      {MathClass::Ord, MathClass::Bin, 16, 3},
      {MathClass::Ord, MathClass::Rel, 16, 4},
      {MathClass::Ord, MathClass::Rel, 14, 3},
      {MathClass::Ord, MathClass::Bin, 14, 3},
      {MathClass::Punct, MathClass::Ord, 14, 2},
      // In scripts only the thin spaces beside large operators stay.
      {MathClass::Ord, MathClass::Rel, 12, 0},
      {MathClass::Ord, MathClass::Bin, 12, 0},
      {MathClass::Punct, MathClass::Ord, 12, 0},
      {MathClass::Inner, MathClass::Ord, 12, 0},
      {MathClass::Op, MathClass::Ord, 12, 2},
      {MathClass::Ord, MathClass::Op, 12, 2},
      {MathClass::Inner, MathClass::Op, 12, 2},
  };
  for (const Row& row : rows)
    EXPECT_EQ(MathSpace(row.left, row.right, row.size), row.pixels)
        << static_cast<int>(row.left) << " " << static_cast<int>(row.right) << " at " << row.size;
}

// The cells of "x=y": zone opener 0, then 1, 2, 3.
TEST_F(MathSpacing, RelationStandsAThickSpaceFromBothNeighbours) {
  Load("$(x=y)");
  EXPECT_EQ(BoxAt(1), (Box{1, 0, 8 + 4, 16}));
  EXPECT_EQ(BoxAt(2), (Box{13, 0, 8 + 4, 16}));
  EXPECT_EQ(BoxAt(3), (Box{25, 0, 8, 16}));
  EXPECT_EQ(BoxAt(0).width, 8 + 4 + 8 + 4 + 8 + 2);  // the zone holds the spaces
  // A second layout does not add them again.
  LayoutLines(Doc());
  EXPECT_EQ(BoxAt(3).x, 25);
  EXPECT_EQ(At(2).width, 12);
}

TEST_F(MathSpacing, BinaryOperatorWithoutALeftOperandIsOrdinary) {
  struct Row {
    const char* letter;
    int32_t at;  // the operator's cell
    int32_t before, after;
  };
  const Row rows[] = {
      {"$(-x)", 1, 0, 0},      // first in the zone
      {"$(x=-y)", 3, 4, 0},    // after a relation: the relation's thick space only
      {"$(x(-y))", 3, 0, 0},   // after an opening parenthesis
      {"$(x,-y)", 3, 2, 0},    // after punctuation: its thin space
      {"$(x+-y)", 3, 3, 0},    // after another binary operator
      {"$(x-)", 2, 0, 0},      // last in the zone
      {"$(x-=y)", 2, 0, 4},    // before a relation
      {"$(x-\\)y)", 2, 0, 0},  // before a closing parenthesis
      {"$(x-y)", 2, 3, 3},     // between two operands it stays binary
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.letter);
    Load(row.letter);
    EXPECT_EQ(At(row.at - 1).spaceAfter, row.before);
    EXPECT_EQ(At(row.at).spaceAfter, row.after);
  }
}

TEST_F(MathSpacing, ScriptsGoWithTheirBaseAndSetNoSpacesInside) {
  // x^{a=b} = y: the superscript at 12 has no thick spaces; the relation
  // after it stands a thick space from the superscript, which joins x
  // without a space.
  Load("$(x^(a=b)=y)");
  EXPECT_EQ(At(1).spaceAfter, 0);
  const int32_t up = Find(UpperIndexOpen);
  EXPECT_EQ(At(up + 1).spaceAfter, 0);
  EXPECT_EQ(At(up + 2).spaceAfter, 0);
  const int32_t close = Find(UpperIndexClose);
  EXPECT_EQ(BoxAt(close).width, 2 + 3 * 6 + 4);
  EXPECT_EQ(BoxAt(up), BoxAt(close));
  EXPECT_EQ(At(close + 1).x, BoxAt(up).x + BoxAt(up).width);
  // A large operator with limits keeps its class: a thin space to the x.
  Load("$({60177}_(i)x)");
  EXPECT_EQ(At(1).spaceAfter, 0);
  EXPECT_EQ(BoxAt(Find(LowerIndexOpen)).width, 2 + 3 + 2);  // 'i' is 3 wide at 12
  // In a script, a large operator keeps its thin space.
  Load("$(y^({60177}x))");
  EXPECT_EQ(At(Find(UpperIndexOpen) + 1).spaceAfter, 2);
}

TEST_F(MathSpacing, StructuresTakeTheirClass) {
  // A fraction is an inner atom: a thin space beside an x, a thick one
  // beside a relation, at the sizes of the run they stand in.
  Load("$(xF(a|b)=y)");
  EXPECT_EQ(At(1).spaceAfter, 2);
  const int32_t fraction = Find(FractionOpen);
  EXPECT_EQ(BoxAt(Find(FractionClose)), BoxAt(fraction));
  EXPECT_EQ(BoxAt(fraction).x, 1 + 8 + 2);
  EXPECT_EQ(At(Find(FractionClose) + 1).x, BoxAt(fraction).x + BoxAt(fraction).width);
  // Inside the numerator (size 14) a relation has its thick space of 3.
  Load("$(F(a=b|c))");
  EXPECT_EQ(At(Find(u'a')).spaceAfter, 3);
  // A root is ordinary: no space beside an x.
  Load("$(xR(?|y))");
  EXPECT_EQ(At(1).spaceAfter, 0);
  // "def" over an equals sign is still a relation.
  Load("$(xD(d|=|)y)");
  EXPECT_EQ(At(1).spaceAfter, 4);
  EXPECT_EQ(BoxAt(Find(DecorOpen)).width - BoxAt(Find(BaseOpen)).width, 4);
}

TEST_F(MathSpacing, OperatorNamesAreLargeOperators) {
  // "2sin": a thin space between 2 and the name, none inside it; "sinx" is
  // a product of four letters.
  Load("$(2sin\\(x\\))");
  EXPECT_EQ(At(1).spaceAfter, 2);
  EXPECT_EQ(At(2).spaceAfter, 0);
  EXPECT_EQ(At(3).spaceAfter, 0);
  EXPECT_EQ(At(4).spaceAfter, 0);  // Op before Open: no space
  Load("$(sinx=y)");
  for (const int32_t cell : {1, 2, 3}) EXPECT_EQ(At(cell).spaceAfter, 0) << cell;
  EXPECT_EQ(At(4).spaceAfter, 4);
  Load("$(lim_(n)x)");
  EXPECT_EQ(BoxAt(Find(LowerIndexOpen)).width, 2 + 6 + 2);  // the thin space after lim with its index
}

TEST_F(MathSpacing, WordSpacesAndTextOutsideZonesKeepTheirWidths) {
  // Outside a zone nothing is spaced; a typed space in a zone stands between
  // the neighbours it separates, which keep their space.
  Load("x=y$(x = y)");
  EXPECT_EQ(At(1).spaceAfter, 0);
  EXPECT_EQ(At(1).width, 8);
  const int32_t zone = Find(FormulaOpen);
  EXPECT_EQ(At(zone + 1).spaceAfter, 0);
  EXPECT_EQ(At(zone + 2).spaceAfter, 4);  // the word space before "="
  EXPECT_EQ(At(zone + 3).spaceAfter, 0);
  EXPECT_EQ(At(zone + 4).spaceAfter, 4);  // the word space after it
}

}  // namespace
}  // namespace vellumite::test
