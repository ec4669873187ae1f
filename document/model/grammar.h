#pragma once
// The grammar of one line's codes: atoms and formula zones at the top level,
// structures inside zones, every structure in the shape the model fixes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "document/model/cell.h"

namespace vellumite {

// Structures nest at most this deep in a loaded letter (formula zones not
// counted); deeper ones are flattened into the text of the slot around them.
inline constexpr int32_t kMaxNesting = 32;

// Codes that have a meaning: atoms of a class, accents, the two drawn
// markers, the openers and closers in use, and LineEnd.
bool HasClass(CellCode code);
// The openers in use (each with its closer at +1000).
bool IsUsedOpener(CellCode code);
// An atom of a class: ordinary character, Placeholder, symbol or delimiter.
bool IsClassAtom(CellCode code);

// True when the codes (a line without its LineEnd) follow the grammar, with
// structures nested no deeper than `maxDepth` (negative: any depth); `why`
// receives the first fault.
bool LineFollowsGrammar(const char16_t* codes, size_t count, int32_t maxDepth, std::string* why);
bool LineFollowsGrammar(const Cell* cells, size_t count, int32_t maxDepth, std::string* why);

}  // namespace vellumite
