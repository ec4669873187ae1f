/*
 * Finds the way in a line's flat run of cells, where nesting exists only as opener and closer
 * codes, by scanning from a position and counting depth. The queries on a document first check
 * line and index and answer -1 or false when either is out of range, so the scans can read cells
 * unchecked. The two enclosing-group queries share one walk and differ in the opener test they
 * pass; the matrix and bracket queries compare the results of two backward searches. Nothing is
 * kept between calls, so a returned index goes stale once cells before it are inserted or removed.
 */
#include "document/model/queries.h"

#include <algorithm>

namespace vellumite {

namespace {

// The line, or none when the index names no line.
const Line* LineOf(const Document& doc, int32_t line) {
  if (line < 0 || static_cast<size_t>(line) >= doc.lines.size()) return nullptr;
  return &doc.lines[static_cast<size_t>(line)];
}

bool InLine(const Line& l, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < l.cells.size();
}

// Unchecked: the caller must have tested the index with InLine or keep it within the loop bounds.
CellCode CodeAt(const Line& l, int32_t index) { return l.cells[static_cast<size_t>(index)].code; }

// Brackets, roots and single indices are not in this set, so EnclosingStructure looks past them to
// a structure further out.
bool IsStructureKindOpener(CellCode c) {
  return c == DecorOpen || c == FractionOpen || c == IndicesOpen || c == MatrixOpen;
}

// The walk shared by EnclosingStructure and EnclosingSlot: backward from
// index - 1 to 1, one depth per kind; the first opener of a kind at depth 0
// is the answer. Depths are kept per opener code (a closer's opener is its
// code - 1000), so kinds never disturb each other.
template <typename IsKind>
int32_t EnclosingWalk(const Document& doc, int32_t line, int32_t index, IsKind isKind) {
  const Line* l = LineOf(doc, line);
  // The walk ends at 1, so from index 0 or 1 there is no cell left to look at.
  if (!l || !InLine(*l, index) || index <= 1) return -1;
  const CellCode here = CodeAt(*l, index);
  if (here == FormulaOpen || here == FormulaClose) return -1;
  int32_t depth[kLastOpener - kFirstOpener + 1] = {};
  for (int32_t i = index - 1; i >= 1; --i) {
    const CellCode c = CodeAt(*l, i);
    if (c == FormulaOpen || c == FormulaClose) return -1;
    // Going backward, a closer takes its kind below 0 and its opener brings it back, so a finished
    // group is skipped. With NumeratorOpen at 2, NumeratorClose at 4 and DenominatorOpen at 5, the
    // slot around 6 is 5; from 5 itself, the closer at 4 makes the depth -1 and the opener at 2
    // only restores 0.
    if (IsCloser(c) && isKind(OpenerOf(c))) {
      --depth[OpenerOf(c) - kFirstOpener];
    } else if (IsOpenerRange(c) && isKind(c)) {
      int32_t& d = depth[c - kFirstOpener];
      if (d == 0) return i;
      ++d;
    }
  }
  return -1;
}

}  // namespace

bool IsSlotOpener(CellCode c) {
  switch (c) {
    case ElementOpen:
    case OverOpen:
    case BaseOpen:
    case UnderOpen:
    case NumeratorOpen:
    case DenominatorOpen:
    case RootIndexOpen:
    case RadicandOpen:
    case SuperscriptOpen:
    case SubscriptOpen:
    case EntryOpen:
    case UpperIndexOpen:
    case LowerIndexOpen:
      return true;
    default:
      return false;
  }
}

int32_t MatchingCloser(std::span<const Cell> cells, int32_t open, int32_t end) {
  if (open < 0 || static_cast<size_t>(open) >= cells.size()) return -1;
  const CellCode opener = cells[static_cast<size_t>(open)].code;
  const CellCode closer = CloserOf(opener);
  // An `end` past the cells is cut back here, so a caller may pass a generous bound.
  const int32_t limit = std::min<int32_t>(end, static_cast<int32_t>(cells.size()));
  int32_t depth = 0;
  for (int32_t i = open + 1; i < limit; ++i) {
    const CellCode code = cells[static_cast<size_t>(i)].code;
    if (code == opener) {
      ++depth;
    } else if (code == closer) {
      if (depth == 0) return i;
      --depth;
    }
  }
  return -1;
}

int32_t MatchingOpener(std::span<const Cell> cells, int32_t close) {
  if (close < 0 || static_cast<size_t>(close) >= cells.size()) return -1;
  const CellCode closer = cells[static_cast<size_t>(close)].code;
  const CellCode opener = OpenerOf(closer);
  int32_t depth = 0;
  for (int32_t i = close - 1; i >= 0; --i) {
    const CellCode code = cells[static_cast<size_t>(i)].code;
    if (code == closer) {
      ++depth;
    } else if (code == opener) {
      if (depth == 0) return i;
      --depth;
    }
  }
  return -1;
}

int32_t FindMatch(const Document& doc, int32_t line, int32_t from, CellCode key, CellCode opener,
                  CellCode closer, bool backward) {
  const Line* l = LineOf(doc, line);
  if (!l || !InLine(*l, from)) return -1;
  // The starting cell is compared with the key but never counted, so starting on an opener or
  // closer leaves the depth at 0.
  if (CodeAt(*l, from) == key) return from;
  const int32_t count = static_cast<int32_t>(l->cells.size());
  const int32_t step = backward ? -1 : 1;
  int32_t depth = 0;
  for (int32_t i = from + step; i >= 0 && i < count; i += step) {
    const CellCode c = CodeAt(*l, i);
    // The key is tested before the depth changes, so it may itself be the opener or closer of the
    // pair. Forward, nested groups count above 0; backward, below 0. Either way a key inside them
    // is passed over.
    if (c == key && depth == 0) return i;
    if (c == closer) {
      --depth;
    } else if (c == opener) {
      ++depth;
    }
  }
  return -1;
}

int32_t FindCode(const Document& doc, int32_t line, int32_t from, CellCode key, bool backward) {
  const Line* l = LineOf(doc, line);
  if (!l || !InLine(*l, from)) return -1;
  const int32_t count = static_cast<int32_t>(l->cells.size());
  const int32_t step = backward ? -1 : 1;
  for (int32_t i = from; i >= 0 && i < count; i += step)
    if (CodeAt(*l, i) == key) return i;
  return -1;
}

bool IsInFormula(const Document& doc, int32_t line, int32_t index) {
  const Line* l = LineOf(doc, line);
  if (!l || !InLine(*l, index) || index == 0) return false;
  const CellCode here = CodeAt(*l, index);
  // An index stands for the place before its cell: before FormulaClose is still inside, before
  // FormulaOpen is still outside.
  if (here == FormulaClose) return true;
  if (here == FormulaOpen) return false;
  const int32_t count = static_cast<int32_t>(l->cells.size());
  // Scans toward the nearer line end: with 10 cells, index 3 looks backward and index 6 forward.
  // Both directions agree only while the zone markers are paired and not nested.
  if (index < count - index) {
    const int32_t open = FindCode(doc, line, index, FormulaOpen, true);
    if (open < 0) return false;
    const int32_t close = FindCode(doc, line, index, FormulaClose, true);
    // Inside when the nearest marker behind is an opener. With a zone from 2 to 5, index 7 finds
    // the opener at 2 but the closer at 5, so it is outside.
    return close < 0 || close < open;
  }
  const int32_t close = FindCode(doc, line, index, FormulaClose, false);
  if (close < 0) return false;
  const int32_t open = FindCode(doc, line, index, FormulaOpen, false);
  return open < 0 || open > close;
}

bool IsFrameDelimiter(const Document& doc, int32_t line, int32_t index) {
  const Line* l = LineOf(doc, line);
  if (!l || !InLine(*l, index) || index == 0) return false;
  const int32_t last = static_cast<int32_t>(l->cells.size()) - 1;
  // The first and last cells are ruled out so that both neighbours can be read below.
  if (index == last) return false;
  if (!IsDelimiter(CodeAt(*l, index))) return false;
  const CellCode before = CodeAt(*l, index - 1);
  // After MatrixOpen come two delimiters: the first is known by the cell before it, the second by
  // the ColumnOpen after it.
  return before == BracketOpen || before == MatrixOpen || before == ElementClose ||
         CodeAt(*l, index + 1) == ColumnOpen;
}

int32_t EnclosingStructure(const Document& doc, int32_t line, int32_t index) {
  return EnclosingWalk(doc, line, index, IsStructureKindOpener);
}

int32_t EnclosingSlot(const Document& doc, int32_t line, int32_t index) {
  return EnclosingWalk(doc, line, index, IsSlotOpener);
}

bool IsCursorStop(CellCode code) {
  if (code == LineEnd || code <= kLastOrdinary) return true;
  if (code >= kFirstSymbolGlyph && code <= 60300) return true;
  // A slot's closer is a stop because the cursor there stands at the end of the slot's content.
  // UpperIndexOpen and LowerIndexOpen are slots and whole structures at once, so both their ends
  // are listed.
  switch (code) {
    case BracketOpen:
    case FractionOpen:
    case RootOpen:
    case IndicesOpen:
    case MatrixOpen:
    case UpperIndexOpen:
    case LowerIndexOpen:
    case FormulaOpen:
    case ElementClose:
    case NumeratorClose:
    case DenominatorClose:
    case RootIndexClose:
    case RadicandClose:
    case SuperscriptClose:
    case SubscriptClose:
    case EntryClose:
    case UpperIndexClose:
    case LowerIndexClose:
    case FormulaClose:
      return true;
    default:
      return false;
  }
}

bool HasStructureBefore(const Document& doc, int32_t line, int32_t index) {
  const Line* l = LineOf(doc, line);
  if (!l || !InLine(*l, index)) return false;
  const CellCode here = CodeAt(*l, index);
  if (here == FormulaOpen || here == FormulaClose) return false;
  for (int32_t i = index - 1; i >= 0; --i) {
    const CellCode c = CodeAt(*l, i);
    // Tested before the opener range, so that the zone's own opener ends the search instead of
    // counting as a structure. Closers are ignored, so a structure already closed before the index
    // counts too.
    if (c == FormulaOpen || c == FormulaClose) return false;
    if (IsOpenerRange(c)) return true;
  }
  return false;
}

namespace {

// Where the innermost EntryOpen and ElementOpen before the cursor stand,
// each search skipping nested structures of its own kind.
struct FrameSearch {
  int32_t entry = -1;
  int32_t element = -1;
};

FrameSearch SearchFrames(const EditContext& ctx) {
  FrameSearch s;
  if (!ctx.document) return s;
  const Document& doc = ctx.Doc();
  s.entry = FindMatch(doc, ctx.cursorLine, ctx.cursorColumn, EntryOpen, MatrixOpen, MatrixClose, true);
  s.element = FindMatch(doc, ctx.cursorLine, ctx.cursorColumn, ElementOpen, BracketOpen, BracketClose, true);
  return s;
}

}  // namespace

bool InMatrixEntry(const EditContext& ctx) {
  const FrameSearch s = SearchFrames(ctx);
  // Both positions lie at or before the cursor, so the larger is the inner one. With an entry at 4
  // and an element at 9, the cursor is in a bracket inside the entry: this answers false and
  // InBracketElement true. Without a document both stay -1 and both answers are false.
  return s.entry >= 0 && (s.element < 0 || s.element < s.entry);
}

bool InBracketElement(const EditContext& ctx) {
  const FrameSearch s = SearchFrames(ctx);
  return s.element >= 0 && (s.entry < 0 || s.entry < s.element);
}

}  // namespace vellumite
