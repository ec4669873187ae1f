/*
 * Spells out each structure as a flat run of codes, openers and closers in the order the line
 * stores them, and hands it to InsertStructure. Each slot starts with one Placeholder. The number
 * passed along is the index, from 0, of the Placeholder where the cursor lands, so it must change
 * whenever codes before that slot do. Fixed shapes go through Insert; brackets and matrices build
 * their codes in a loop after checking their arguments.
 */
#include "document/edit/templates.h"

#include <vector>

#include "document/edit/structure.h"

namespace vellumite {
namespace {

void Insert(EditContext& ctx, std::initializer_list<CellCode> codes, int32_t offset) {
  InsertStructure(ctx, std::span<const CellCode>(codes.begin(), codes.size()), offset);
}

}  // namespace

void InsertFraction(EditContext& ctx) {
  Insert(ctx,
         {FractionOpen, NumeratorOpen, Placeholder, NumeratorClose, DenominatorOpen, Placeholder,
          DenominatorClose, Rule, FractionClose},
         2);
}

// Index 5 is the radicand's Placeholder; the root index at 2 is passed over and stays empty.
void InsertRoot(EditContext& ctx) {
  Insert(ctx,
         {RootOpen, RootIndexOpen, Placeholder, RootIndexClose, RadicandOpen, Placeholder, RadicandClose,
          RadicalSign, Rule, RootClose},
         5);
}

void InsertIndices(EditContext& ctx) {
  Insert(ctx,
         {IndicesOpen, SuperscriptOpen, Placeholder, SuperscriptClose, SubscriptOpen, Placeholder,
          SubscriptClose, IndicesClose},
         2);
}

void InsertUpperIndex(EditContext& ctx) { Insert(ctx, {UpperIndexOpen, Placeholder, UpperIndexClose}, 1); }
void InsertLowerIndex(EditContext& ctx) { Insert(ctx, {LowerIndexOpen, Placeholder, LowerIndexClose}, 1); }

// The cursor goes to the base at index 5, not to the over slot at 2, so a selection becomes the
// base.
void InsertOverSet(EditContext& ctx) {
  Insert(ctx, {DecorOpen, OverOpen, Placeholder, OverClose, BaseOpen, Placeholder, BaseClose, DecorClose}, 5);
}

void InsertUnderSet(EditContext& ctx) {
  Insert(ctx, {DecorOpen, BaseOpen, Placeholder, BaseClose, UnderOpen, Placeholder, UnderClose, DecorClose},
         2);
}

void InsertOverUnderSet(EditContext& ctx) {
  Insert(ctx,
         {DecorOpen, OverOpen, Placeholder, OverClose, BaseOpen, Placeholder, BaseClose, UnderOpen,
          Placeholder, UnderClose, DecorClose},
         5);
}

// The accent stands before the base here and after it in InsertAccentUnder; that position alone
// tells over from under. It also moves the base's Placeholder from index 2 to 3.
void InsertAccentOver(EditContext& ctx, CellCode accent) {
  if (!IsAccent(accent)) return;
  Insert(ctx, {DecorOpen, accent, BaseOpen, Placeholder, BaseClose, DecorClose}, 3);
}

void InsertAccentUnder(EditContext& ctx, CellCode accent) {
  if (!IsAccent(accent)) return;
  Insert(ctx, {DecorOpen, BaseOpen, Placeholder, BaseClose, accent, DecorClose}, 2);
}

// n elements make 4n + 3 codes: two elements with three delimiters give 11. The first Placeholder
// follows BracketOpen, the left delimiter and ElementOpen, hence index 3.
void InsertBrackets(EditContext& ctx, int32_t elements, std::span<const CellCode> delimiters) {
  if (elements < 1 || elements > kMaxBracketElements) return;
  if (static_cast<int32_t>(delimiters.size()) != elements + 1) return;
  for (CellCode d : delimiters) {
    if (!IsDelimiter(d)) return;
  }
  std::vector<CellCode> codes{BracketOpen, delimiters[0]};
  for (int32_t i = 1; i <= elements; ++i) {
    codes.insert(codes.end(), {ElementOpen, Placeholder, ElementClose, delimiters[i]});
  }
  codes.push_back(BracketClose);
  InsertStructure(ctx, codes, 3);
}

// Entries are stored column by column, with both delimiters directly after MatrixOpen. Two rows
// and three columns give 3 + 3 * (2 + 2 * 3) + 1 = 28 codes. The size limit multiplies in 64 bits,
// so large arguments cannot overflow past it.
void InsertMatrix(EditContext& ctx, CellCode left, CellCode right, int32_t rows, int32_t columns) {
  if (!IsDelimiter(left) || !IsDelimiter(right) || rows < 1 || columns < 1) return;
  // A matrix lives in one line; keep it to a size a letter can hold.
  if (static_cast<int64_t>(rows) * columns > 4096) return;
  std::vector<CellCode> codes{MatrixOpen, left, right};
  for (int32_t j = 0; j < columns; ++j) {
    codes.push_back(ColumnOpen);
    for (int32_t i = 0; i < rows; ++i) codes.insert(codes.end(), {EntryOpen, Placeholder, EntryClose});
    codes.push_back(ColumnClose);
  }
  codes.push_back(MatrixClose);
  InsertStructure(ctx, codes, 5);
}

}  // namespace vellumite
