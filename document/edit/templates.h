#pragma once
// The structure templates of the palettes and typed key sequences. Each
// inserts its structure with InsertStructure: every slot empty, the cursor in
// the slot where typing begins, a selection moved into that slot.

#include <cstdint>
#include <span>

#include "document/model/edit_context.h"

namespace vellumite {

void InsertFraction(EditContext& ctx);
void InsertRoot(EditContext& ctx);
void InsertIndices(EditContext& ctx);
void InsertUpperIndex(EditContext& ctx);
void InsertLowerIndex(EditContext& ctx);
void InsertOverSet(EditContext& ctx);
void InsertUnderSet(EditContext& ctx);
void InsertOverUnderSet(EditContext& ctx);
// `accent` is an accent code (60356..60367); other codes insert nothing.
void InsertAccentOver(EditContext& ctx, CellCode accent);
void InsertAccentUnder(EditContext& ctx, CellCode accent);

// The most elements a bracket structure holds.
inline constexpr int32_t kMaxBracketElements = 16;

// A bracket structure of n elements (1..16) between the n + 1 delimiter
// glyphs (left, separators, right). Wrong counts or codes insert nothing.
void InsertBrackets(EditContext& ctx, int32_t elements, std::span<const CellCode> delimiters);
// A matrix of rows x columns empty entries between two delimiter glyphs.
void InsertMatrix(EditContext& ctx, CellCode left, CellCode right, int32_t rows, int32_t columns);

}  // namespace vellumite
