#include <algorithm>

#include "render/layout/layout_internal.h"

namespace vellumite {
namespace {

bool IsScriptCloser(CellCode code) {
  return code == UpperIndexClose || code == LowerIndexClose || code == IndicesClose;
}

bool IsStructureCloser(CellCode code) {
  switch (code) {
    case BracketClose:
    case DecorClose:
    case FractionClose:
    case RootClose:
    case MatrixClose:
      return true;
    default:
      return false;
  }
}

// The opener of the script structure that closes at `close`, or -1.
int32_t ScriptOpener(const std::vector<Cell>& cells, int32_t close) {
  const CellCode closer = cells[close].code;
  const CellCode opener = static_cast<CellCode>(closer - kCloserOffset);
  int32_t depth = 0;
  for (int32_t i = close - 1; i >= 0; --i) {
    if (cells[i].code == closer) ++depth;
    if (cells[i].code == opener && depth-- == 0) return i;
  }
  return -1;
}

}  // namespace

ScriptBase ScriptBaseReach(Document& doc, int32_t open, int32_t size) {
  const std::vector<Cell>& cells = LayoutCells(doc);
  // Scripts after scripts (x^2_3) belong to the same base.
  int32_t at = open - 1;
  while (at >= 0 && IsScriptCloser(cells[at].code)) {
    const int32_t opener = ScriptOpener(cells, at);
    if (opener < 0) return {};
    at = opener - 1;
  }
  if (at < 0) return {};
  const CellCode code = cells[at].code;
  if (!IsAtom(code) && !IsStructureCloser(code)) return {};
  const Box base = BoxOf(cells[at]);
  const int32_t textTop = doc.layout.axisY - size / 2;
  const int32_t textBottom = textTop + size;
  ScriptBase reach;
  // A base is tall when it passes the text by more than a quarter of the
  // size (a fraction, a bracket around one, a matrix); an accent over a
  // letter is not.
  const int32_t quarter = size / 4;
  if (textTop - base.y > quarter) reach.top = base.y;
  if (base.y + base.height - textBottom > quarter) reach.bottom = base.y + base.height;
  reach.inset = quarter;
  return reach;
}

int32_t SuperscriptBottom(const ScriptBase& base, int32_t axisY) {
  return base.top ? std::min(axisY + 1, *base.top + base.inset) : axisY + 1;
}

int32_t SubscriptTop(const ScriptBase& base, int32_t axisY) {
  return base.bottom ? std::max(axisY + 1, *base.bottom - base.inset) : axisY + 1;
}

}  // namespace vellumite
