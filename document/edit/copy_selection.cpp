/*
 * Turns the selected cells into a code string. The selection is widened in a local copy, so the
 * document's own selection stays as it was.
 */
#include "document/edit/copy_selection.h"

#include "document/edit/line_scan.h"
#include "document/edit/selection.h"
#include "document/model/queries.h"

namespace vellumite {

std::u16string CopySelectionCodes(const EditContext& ctx) {
  const Document& doc = ctx.Doc();
  std::u16string codes;
  // Read the selection as DeleteSelection removes it.
  const Selection s = WidenedSelection(doc, doc.selection);
  if (s.Empty()) return codes;

  const auto sl = static_cast<int32_t>(s.startLine);
  const auto sc = static_cast<int32_t>(s.startColumn);
  const auto el = static_cast<int32_t>(s.endLine);
  const auto ec = static_cast<int32_t>(s.endColumn);
  // Both ends are included, and `to` below `from` appends nothing.
  auto append = [&](int32_t line, int32_t from, int32_t to) {
    for (int32_t i = from; i <= to; ++i) codes.push_back(CodeAt(doc, line, i));
  };
  if (sl == el) {
    // Cells 3 to 5 inside a zone give FormulaOpen, three codes and FormulaClose; a single cell is
    // copied bare, without the pair.
    const bool wrap = IsInFormula(doc, sl, sc) && ec > sc;
    if (wrap) codes.push_back(FormulaOpen);
    append(sl, sc, ec);
    if (wrap) codes.push_back(FormulaClose);
  } else {
    append(sl, sc, CellCount(doc, sl) - 1);
    for (int32_t line = sl + 1; line < el; ++line) append(line, 0, CellCount(doc, line) - 1);
    append(el, 0, ec);
  }
  return codes;
}

}  // namespace vellumite
