#include <algorithm>
#include <optional>

#include "render/layout/layout_internal.h"
#include "render/metrics.h"

namespace vellumite {
namespace {

// The over or under part of a decoration: a group, one accent cell, or none.
struct DecorationPart {
  std::optional<PlacedGroup> group;
  int32_t accent = -1;
  int32_t closer = -1;  // closer of the group, while parsing
};

// Parses an optional part at `at`; returns the index after it.
int32_t ParsePart(const std::vector<Cell>& cells, int32_t at, CellCode opener, int32_t end,
                  DecorationPart& part) {
  if (GroupAt(cells, at, opener, end, part.closer)) return part.closer + 1;
  part.closer = -1;
  if (at < end && IsAccent(cells[at].code)) {
    part.accent = at;
    return at + 1;
  }
  return at;
}

// The rows of the base that hold ink, as far as layout can tell: ordinary
// text inks from the font's ink top of its size to its cell's bottom (the
// descenders), an empty slot's box from 3 rows below its top, and every
// drawn cell (glyph, delimiter, accent, radical sign, rule) its whole box;
// `bottom` is the first row below it that may be inked.
struct InkRows {
  int32_t top = 0;
  int32_t bottom = 0;  // one past the last row
  bool found = false;
};

InkRows BaseInk(const std::vector<Cell>& cells, const PlacedGroup& base) {
  InkRows ink;
  const int32_t last = base.closer >= 0 ? base.closer : base.last + 1;
  for (int32_t i = base.opener + 1; i < last; ++i) {
    const Cell& cell = cells[i];
    const CellCode code = cell.code;
    if (code == 0 || (!IsAtom(code) && !IsAccent(code) && code != RadicalSign && code != Rule)) continue;
    if (cell.height <= 0 && code != Rule) continue;
    const bool text = code <= kLastOrdinary;
    int32_t top = cell.y;
    if (code == Placeholder) {
      top += 3;
    } else if (text) {
      top += TextInkTop(cell.size);
    }
    // Text ends with its descenders on its cell's last row, and a drawn cell
    // may ink its last row: what hangs below keeps a white row from either.
    const int32_t bottom = cell.y + std::max(cell.height, 1) + 1;
    ink.top = ink.found ? std::min(ink.top, top) : top;
    ink.bottom = ink.found ? std::max(ink.bottom, bottom) : bottom;
    ink.found = true;
  }
  return ink;
}

Box MeasuredAccent(Cell& accent) {
  if (accent.size != 16) MeasureCell(accent, accent.code, 16);
  return BoxOf(accent);
}

}  // namespace

// DecorOpen [over] (base) [under] DecorClose, where over and under are a
// group two size steps down or one accent code. The widest of the groups
// sets the width and the others are centred in it; over parts sit on the
// base's top, under parts hang from its bottom, accents span the base.
Box LayoutDecoration(Document& doc, int32_t size, int32_t end) {
  std::vector<Cell>& cells = LayoutCells(doc);
  const int32_t open = doc.layout.cellIndex;
  const int32_t close = FindGroupCloser(cells, open, end);
  if (close < 0) return LayoutMalformed(doc, size, end);
  DecorationPart over;
  DecorationPart under;
  int32_t baseClose = -1;
  const int32_t baseAt = ParsePart(cells, open + 1, OverOpen, close, over);
  if (!GroupAt(cells, baseAt, BaseOpen, close, baseClose) ||
      ParsePart(cells, baseClose + 1, UnderOpen, close, under) != close) {
    return LayoutMalformed(doc, size, end);
  }
  const int32_t penX = doc.layout.penX;
  const int32_t partSize = SmallerSize(SmallerSize(size));

  if (over.closer >= 0) {
    doc.layout.cellIndex = open + 1;
    over.group = LayoutGroupWithin(doc, partSize, close);
  }
  doc.layout.cellIndex = baseAt;
  PlacedGroup base = LayoutGroupWithin(doc, size, close);
  if (under.closer >= 0) {
    doc.layout.cellIndex = baseClose + 1;
    under.group = LayoutGroupWithin(doc, partSize, close);
  }

  int32_t width = base.box.width;
  if (over.group) width = std::max(width, over.group->box.width);
  if (under.group) width = std::max(width, under.group->box.width);
  MoveGroup(doc, base, penX + (width - base.box.width) / 2 - base.box.x, 0);
  const int32_t baseTop = base.box.y;
  const int32_t baseBottom = base.box.y + base.box.height;
  int32_t top = baseTop;
  int32_t bottom = baseBottom;

  if (over.group) {
    PlacedGroup& g = *over.group;
    MoveGroup(doc, g, penX + (width - g.box.width) / 2 - g.box.x, baseTop - g.box.height - g.box.y);
    StoreBox(cells[g.opener], g.box);
    StoreBox(cells[g.closer], g.box);
    top = std::min(top, g.box.y);
  } else if (over.accent >= 0) {
    Cell& accent = cells[over.accent];
    const int32_t height = MeasuredAccent(accent).height;
    // Into the base's top rows as far as they are empty (the overline not
    // at all), one row clear of the base's ink, so an accent over a smaller
    // numerator or over another accent does not touch it.
    int32_t y = baseTop - height + (accent.code == AccentLineOver ? 0 : 3);
    // The overline inks the row under its one-row box.
    const int32_t reach = accent.code == AccentLineOver ? 2 : height;
    const InkRows ink = BaseInk(cells, base);
    if (ink.found) y = std::min(y, ink.top - 1 - reach);
    StoreBox(accent, Box{base.box.x, y, base.box.width, height});
    top = std::min(top, y);
  }
  if (under.group) {
    PlacedGroup& g = *under.group;
    MoveGroup(doc, g, penX + (width - g.box.width) / 2 - g.box.x, baseBottom - g.box.y);
    StoreBox(cells[g.opener], g.box);
    StoreBox(cells[g.closer], g.box);
    bottom = std::max(bottom, g.box.y + g.box.height);
  } else if (under.accent >= 0) {
    Cell& accent = cells[under.accent];
    const int32_t height = MeasuredAccent(accent).height;
    // Below the base's descenders (the bottom rows of its text cells) and
    // any drawn cell such as another under-accent, one white row clear.
    int32_t y = baseBottom - (accent.code == AccentLineUnder ? 1 : 3);
    const InkRows ink = BaseInk(cells, base);
    if (ink.found) y = std::max(y, ink.bottom);
    StoreBox(accent, Box{base.box.x, y, base.box.width, height});
    bottom = std::max(bottom, y + height);
  }

  const Box box{penX, top, width, bottom - top};
  StoreBox(cells[base.opener], base.box);
  StoreBox(cells[base.closer], base.box);
  StoreBox(cells[open], box);
  StoreBox(cells[close], box);
  doc.layout.cellIndex = close + 1;
  return box;
}

}  // namespace vellumite
