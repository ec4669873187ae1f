#include "render/layout/math_spacing.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "document/model/operator_names.h"
#include "render/layout/layout_internal.h"

namespace vellumite {
namespace {

using enum MathClass;

// TeX's table of spaces between atoms: 1 thin, 2 medium, 3 thick; negative
// entries are left out in scripts. Pairs TeX never meets (a binary operator
// beside a relation, which the binary rule turns into an ordinary atom first)
// get none.
constexpr int8_t kSpaces[8][8] = {
    //       Ord Op  Bin Rel Open Close Punct Inner
    /*Ord*/ {0, 1, -2, -3, 0, 0, 0, -1},
    /*Op*/ {1, 1, 0, -3, 0, 0, 0, -1},
    /*Bin*/ {-2, -2, 0, 0, -2, 0, 0, -2},
    /*Rel*/ {-3, -3, 0, 0, -3, 0, 0, -3},
    /*Open*/ {0, 0, 0, 0, 0, 0, 0, 0},
    /*Close*/ {0, 1, -2, -3, 0, 0, 0, -1},
    /*Punct*/ {-1, -1, 0, -1, -1, -1, -1, -1},
    /*Inner*/ {-1, 1, -2, -3, -1, 0, -1, -1},
};

// Text at the smallest size is set as TeX sets scripts.
bool ScriptStyle(int32_t size) { return size <= 12; }

bool IsScriptOpener(CellCode code) {
  return code == IndicesOpen || code == UpperIndexOpen || code == LowerIndexOpen;
}

// A decoration takes the class of its accent (TeX's braces are large
// operators), or over and under a single relation or binary operator that
// operator's class (an "=" with "def" over it is still a relation).
MathClass DecorationClass(const std::vector<Cell>& cells, int32_t open, int32_t end) {
  int32_t at = open + 1;
  if (at >= end) return Ord;
  bool overOrUnder = false;
  if (IsAccent(cells[at].code)) return cells[at].code == AccentBraceOver ? Op : Ord;
  if (cells[at].code == OverOpen) {
    overOrUnder = true;
    at = FindGroupCloser(cells, at, end);
    if (at < 0) return Ord;
    ++at;
  }
  if (at >= end || cells[at].code != BaseOpen) return Ord;
  const int32_t baseClose = FindGroupCloser(cells, at, end);
  if (baseClose < 0) return Ord;
  if (baseClose + 1 < end) {
    const CellCode after = cells[baseClose + 1].code;
    if (IsAccent(after)) return after == AccentBraceUnder ? Op : Ord;
    if (after == UnderOpen) overOrUnder = true;
  }
  if (!overOrUnder || baseClose != at + 2 || !IsAtom(cells[at + 1].code)) return Ord;
  const MathClass base = AtomClass(cells[at + 1].code);
  return base == Rel || base == Bin ? base : Ord;
}

MathClass StructureClass(const std::vector<Cell>& cells, const RunItem& item) {
  switch (cells[item.first].code) {
    case FractionOpen:
    case BracketOpen:
    case MatrixOpen:
      return Inner;
    case DecorOpen:
      return DecorationClass(cells, item.first, item.end);
    default:
      return Ord;
  }
}

}  // namespace

MathClass AtomClass(CellCode code) {
  if (code >= 60101 && code <= 60137) return Rel;  // \subset .. \parallel
  if (code >= 60138 && code <= 60159) return Bin;  // \pm .. \wedge
  if (code == 60197 || code == 60198) return Bin;  // \dagger, \ddagger
  if (code == 60160) return Inner;                 // \dots
  if (code >= 60171 && code <= 60179) return Op;   // \bigvee .. \coprod
  if (code >= 60184 && code <= 60196) return Rel;  // :=, \doteq .., arrows, \mid
  if (IsDelimiter(code)) {
    switch (code) {
      case DelimLeftBrace:
      case DelimLeftAngle:
      case DelimLeftFloor:
      case DelimLeftCeiling:
      case DelimLeftSquare:
      case DelimLeftParen:
        return Open;
      case DelimRightBrace:
      case DelimRightAngle:
      case DelimRightFloor:
      case DelimRightCeiling:
      case DelimRightSquare:
      case DelimRightParen:
        return Close;
      default:
        return Ord;
    }
  }
  switch (code) {
    case u'+':
    case u'-':
    case u'*':
    case u'\\':   // \setminus
    case 0x00B1:  // plus-minus
    case 0x00B7:  // middle dot
    case 0x00D7:  // multiplication sign
    case 0x00F7:  // division sign
    case 0x2212:  // minus sign
      return Bin;
    case u'=':
    case u'<':
    case u'>':
    case u':':
    case 0x2260:  // \neq
    case 0x2261:  // \equiv
    case 0x2264:  // less-than or equal
    case 0x2265:  // greater-than or equal
    case 0x2248:  // almost equal
    case 0x2190:  // arrows
    case 0x2192:
      return Rel;
    case u',':
    case u';':
      return Punct;
    case u'(':
    case u'[':
    case u'{':
      return Open;
    case u')':
    case u']':
    case u'}':
    case u'!':
    case u'?':
      return Close;
    default:
      return Ord;
  }
}

int32_t MathSpace(MathClass left, MathClass right, int32_t size) {
  const int32_t entry = kSpaces[static_cast<int>(left)][static_cast<int>(right)];
  if (entry == 0 || (entry < 0 && ScriptStyle(size))) return 0;
  // thin 3/18, medium 4/18, thick 5/18 of the size
  return size * (std::abs(entry) + 2) / 18;
}

void SpaceRunItems(Document& doc, std::span<RunItem> items, int32_t size) {
  if (items.size() < 2) return;
  std::vector<Cell>& cells = LayoutCells(doc);
  // Units of spacing: an atom or structure with the scripts that follow it.
  // Word spaces typed in a zone stand between units and take no part.
  size_t units = 0;
  size_t nameEnd = 0;  // past the letters of an operator name being read
  for (size_t i = 0; i < items.size(); ++i) {
    RunItem& item = items[i];
    const CellCode code = cells[item.first].code;
    item.startsUnit = false;
    if (code == u' ' || i < nameEnd) continue;
    if (IsAsciiLetter(code) && (i == 0 || !IsAsciiLetter(cells[items[i - 1].first].code))) {
      // A run of letters spelling an operator name is one large operator.
      size_t end = i;
      char16_t letters[8];
      for (;
           end < items.size() && end - i < std::size(letters) && IsAsciiLetter(cells[items[end].first].code);
           ++end)
        letters[end - i] = static_cast<char16_t>(cells[items[end].first].code);
      const bool whole = end == items.size() || !IsAsciiLetter(cells[items[end].first].code);
      if (whole && IsOperatorName(std::u16string_view(letters, end - i))) {
        item.startsUnit = true;
        item.cls = Op;
        nameEnd = end;
        ++units;
        continue;
      }
    }
    // Scripts belong to what stands right before them.
    if (IsScriptOpener(code) && units > 0 && cells[items[i - 1].first].code != u' ') continue;
    item.startsUnit = true;
    item.cls = IsAtom(code) ? AtomClass(code) : StructureClass(cells, item);
    ++units;
  }
  if (units < 2) return;

  // A binary operator needs an operand on both sides; without one it is an
  // ordinary atom (a leading minus sign, "+" after "=" or "(").
  RunItem* before = nullptr;
  for (RunItem& item : items) {
    if (!item.startsUnit) continue;
    MathClass& cls = item.cls;
    const MathClass left = before != nullptr ? before->cls : Open;
    if (cls == Bin && (left == Bin || left == Op || left == Rel || left == Open || left == Punct)) cls = Ord;
    if ((cls == Rel || cls == Close || cls == Punct) && left == Bin) before->cls = Ord;
    before = &item;
  }
  if (before->cls == Bin) before->cls = Ord;

  // The space before each unit is added to the item right before it.
  int32_t offset = 0;
  const RunItem* unit = nullptr;  // the unit the item belongs to
  for (size_t i = 0; i < items.size(); ++i) {
    RunItem& item = items[i];
    if (offset != 0) {
      ShiftCells(doc, doc.layout.lineIndex, item.first, item.end - item.first, offset, 0);
      item.box.x += offset;
    }
    if (item.startsUnit) unit = &item;
    if (unit == nullptr || i + 1 == items.size() || !items[i + 1].startsUnit) continue;
    const int32_t space = MathSpace(unit->cls, items[i + 1].cls, size);
    if (space == 0) continue;
    Cell& first = cells[item.first];
    first.width += space;
    if (IsAtom(first.code)) {
      first.spaceAfter = static_cast<int8_t>(space);
    } else {
      Cell& last = cells[item.end - 1];
      if (item.end - 1 != item.first && last.code == first.code + kCloserOffset) last.width += space;
    }
    item.box.width += space;
    offset += space;
  }
}

}  // namespace vellumite
