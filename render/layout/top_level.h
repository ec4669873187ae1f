#pragma once
// Placement of cells at the top level of a line: text side by side on the
// line's axis (y 8), formula zones laid out as groups at size 16.

#include <cstdint>

#include "document/model/document.h"

namespace vellumite {

struct TopLevelEnd {
  int32_t index = 0;  // first cell not placed (past a zone that ran beyond `to`)
  int32_t x = 0;      // pen after the last placed cell
};

// Places the cells [from, to) of `line` one after another from x.
TopLevelEnd PlaceTopLevel(Document& doc, int32_t line, int32_t from, int32_t to, int32_t x);

// The end index that bounds a top-level zone: the LineEnd is never part of
// one, even when the zone has no closer.
int32_t ZoneLimit(const Line& line);

}  // namespace vellumite
