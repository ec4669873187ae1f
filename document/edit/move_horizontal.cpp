// MoveRight and MoveLeft: one caret stop forward or back, structure by
// structure.

#include "document/edit/line_scan.h"
#include "document/edit/movement.h"
#include "document/edit/rows.h"
#include "document/model/queries.h"

namespace vellumite {
namespace {

bool IsRootMarker(CellCode c) {
  return (c >= RootOpen && c <= Rule) || (c >= RootClose && c <= RadicandClose);
}
bool IsFractionMarker(CellCode c) {
  return (c >= FractionOpen && c <= DenominatorOpen) || (c >= FractionClose && c <= DenominatorClose) ||
         c == Rule;
}
bool IsBracketMarker(CellCode c) {
  return c == BracketOpen || c == ElementOpen || c == BracketClose || c == ElementClose;
}
bool IsIndicesMarker(CellCode c) {
  return (c >= IndicesOpen && c <= SubscriptOpen) || (c >= IndicesClose && c <= SubscriptClose);
}
bool IsMatrixMarker(CellCode c) {
  return (c >= MatrixOpen && c <= EntryOpen) || (c >= MatrixClose && c <= EntryClose);
}

// One after the closer of the structure whose closer is `closer`, searched
// forward from `from` with nested structures of the same kind skipped; -1
// when it is missing.
int32_t PastStructure(const Document& doc, int32_t line, int32_t from, CellCode closer) {
  const int32_t at = FindMatch(doc, line, from, closer, OpenerOf(closer), closer, false);
  return at < 0 ? -1 : at + 1;
}

// The first cell of the slot whose opener is found forward from `from`.
int32_t IntoSlot(const Document& doc, int32_t line, int32_t from, CellCode slotOpener,
                 CellCode structureOpener) {
  const int32_t at =
      FindMatch(doc, line, from, slotOpener, structureOpener, CloserOf(structureOpener), false);
  return at < 0 ? -1 : at + 1;
}

// The enclosing matrix of a position inside it, parsed.
MatrixShape EnclosingMatrix(const Document& doc, int32_t line, int32_t from) {
  const int32_t open = FindMatch(doc, line, from, MatrixOpen, MatrixOpen, MatrixClose, true);
  return MatrixAt(doc, line, open);
}

// MoveRight's step within a row when the caret is not on a frame delimiter:
// over an atom, past an empty slot's Placeholder, into or out of the parts
// of a structure. Answers the new column, or -1 for no move.
int32_t StepRight(const Document& doc, int32_t line, int32_t c) {
  int32_t n = c + 1;
  CellCode b = CodeAt(doc, line, n);
  CellCode p = CodeAt(doc, line, c);
  if (IsAtom(b) || b == LineEnd) return n;
  if (p == Placeholder) {
    n = c + 2;
    p = CodeAt(doc, line, c + 1);
    b = CodeAt(doc, line, c + 2);
    if (b != 0 && b <= kLastOrdinary) return n;
  }
  // Roots.
  if (b == RootOpen || b == RootIndexClose || b == RadicandClose) return n;
  if (p == RootOpen) return IntoSlot(doc, line, n, RootIndexOpen, RootOpen);
  if (p == RootIndexClose) return IntoSlot(doc, line, n, RadicandOpen, RootOpen);
  if (p == RadicandClose) return PastStructure(doc, line, n, RootClose);
  if (IsRootMarker(p)) return n + 1;
  // Fractions; the denominator is reached only downwards.
  if (b == FractionOpen || b == NumeratorClose || b == DenominatorClose) return n;
  if (p == FractionOpen) return IntoSlot(doc, line, n, NumeratorOpen, FractionOpen);
  if (p == NumeratorClose || p == DenominatorClose) return PastStructure(doc, line, n, FractionClose);
  if (IsFractionMarker(p)) return n + 1;
  // Bracket structures.
  if (b == BracketOpen || b == ElementClose || IsBracketMarker(p)) return n;
  // Superscript and subscript.
  if (b == IndicesOpen || b == SuperscriptClose || b == SubscriptClose) return n;
  if (p == IndicesOpen) return IntoSlot(doc, line, n, SuperscriptOpen, IndicesOpen);
  if (p == SuperscriptClose || p == SubscriptClose) return PastStructure(doc, line, n, IndicesClose);
  if (IsIndicesMarker(p)) return n + 1;
  // Matrices.
  if (b == MatrixOpen || b == EntryClose) return n;
  if (p == MatrixOpen) return n;
  if (p == EntryClose) {
    const MatrixShape shape = EnclosingMatrix(doc, line, n);
    int32_t column = 0, row = 0;
    if (!EntryOf(shape, n - 1, column, row)) return -1;
    if (column + 1 < shape.Columns() && row < static_cast<int32_t>(shape.entries[column + 1].size())) {
      return shape.entries[column + 1][row].open + 1;
    }
    return shape.open + 2;
  }
  if (IsMatrixMarker(p)) return n + 1;
  // Decorations: the over part is skipped, the base entered.
  if (b == DecorOpen || b == OverClose || b == BaseClose || b == UnderClose) return n;
  if (p == DecorOpen) return IntoSlot(doc, line, n, BaseOpen, DecorOpen);
  if (p == OverClose || p == BaseClose || p == UnderClose) return PastStructure(doc, line, n, DecorClose);
  // Lone scripts.
  if (b == UpperIndexClose || b == LowerIndexClose) {
    return CodeAt(doc, line, n - 1) == Placeholder ? n + 1 : n;
  }
  return n;
}

// After a step left onto a marker: a Placeholder just before the caret is
// where it belongs.
int32_t OntoPlaceholder(const Document& doc, int32_t line, int32_t n) {
  if (n > 0 && CodeAt(doc, line, n - 1) == Placeholder) return n - 1;
  return n;
}

}  // namespace

void MoveRight(EditContext& ctx) {
  const Document& doc = ctx.Doc();
  const int32_t line = ctx.cursorLine;
  const int32_t c = ctx.cursorColumn;
  const int32_t count = CellCount(doc, line);
  if (line == static_cast<int32_t>(doc.LineCount()) - 1 && c >= count - 1) return;

  const int32_t row = RowOf(ctx, line, c);
  if (c >= RowLastCell(ctx, row)) {
    ctx.SetCursor(ctx.cursorLine, RowFirst(ctx, row));
    MoveDown(ctx);
    const int32_t now = RowOf(ctx, ctx.cursorLine, ctx.cursorColumn);
    ctx.SetCursor(RowLine(ctx, now), RowFirst(ctx, now));
    ClampCursor(ctx);
    return;
  }

  int32_t target = -1;
  if (IsFrameDelimiter(doc, line, c)) {
    const CellCode before = CodeAt(doc, line, c - 1);
    if (IsDelimiter(before)) {
      target = PastStructure(doc, line, c, MatrixClose);
    } else if (before == BracketOpen || before == ElementClose) {
      target = c + 2;
    } else if (before == MatrixOpen) {
      const int32_t entry = FindCode(doc, line, c, EntryOpen, false);
      target = entry < 0 ? -1 : entry + 1;
    }
  } else {
    target = StepRight(doc, line, c);
  }
  // The matrix walk can go back to the right delimiter: any cell of the
  // line is a valid answer.
  if (target >= 0 && target < count) ctx.SetCursor(ctx.cursorLine, target);
}

void MoveLeft(EditContext& ctx) {
  const Document& doc = ctx.Doc();
  const int32_t line = ctx.cursorLine;
  const int32_t c = ctx.cursorColumn;
  if (line == 0 && c == 0) return;

  const int32_t row = RowOf(ctx, line, c);
  if (c <= RowFirst(ctx, row) || c == 0) {
    MoveUp(ctx);
    if (ctx.cursorLine == line && ctx.cursorColumn == c) {
      // No row above to go to (row table out of step): step to the line before.
      if (c == 0 && line > 0) {
        ctx.SetCursor(line - 1, CellCount(doc, line - 1) - 1);
      }
      return;
    }
    ctx.SetCursor(ctx.cursorLine, RowLastCell(ctx, RowOf(ctx, ctx.cursorLine, ctx.cursorColumn)));
    ClampCursor(ctx);
    return;
  }

  int32_t target = -1;
  if (IsFrameDelimiter(doc, line, c)) {
    const CellCode before = CodeAt(doc, line, c - 1);
    if (before == MatrixOpen) {
      target = c - 1;
    } else if (IsDelimiter(before) && CodeAt(doc, line, c + 1) == ColumnOpen) {
      const MatrixShape shape = MatrixAt(doc, line, c - 2);
      if (shape.Columns() > 0 && !shape.entries.back().empty()) target = shape.entries.back().front().close;
    } else if (before == BracketOpen || before == ElementClose) {
      target = c - 1;
    }
    if (target >= 0) target = OntoPlaceholder(doc, line, target);
  } else {
    const CellCode a = CodeAt(doc, line, c - 1);
    const int32_t n = c - 1;
    bool placeholderStep = true;
    if (IsAtom(a)) {
      target = n;
      placeholderStep = false;
    } else if (a == RootIndexOpen) {
      target = FindMatch(doc, line, n, RootOpen, RootOpen, RootClose, true);
    } else if (a == RadicandOpen) {
      target = FindCode(doc, line, n, RootIndexClose, true);
    } else if (a == RootClose) {
      target = FindCode(doc, line, n, RadicandClose, true);
    } else if (a == NumeratorOpen || a == DenominatorOpen) {
      target = FindMatch(doc, line, n, FractionOpen, FractionOpen, FractionClose, true);
    } else if (a == FractionClose) {
      target = FindMatch(doc, line, n, NumeratorClose, FractionOpen, FractionClose, true);
    } else if (a == ElementOpen || a == BracketClose) {
      target = n - 1;
    } else if (a == SuperscriptOpen || a == SubscriptOpen) {
      target = FindMatch(doc, line, n, IndicesOpen, IndicesOpen, IndicesClose, true);
    } else if (a == IndicesClose) {
      target = FindMatch(doc, line, n, SuperscriptClose, IndicesOpen, IndicesClose, true);
    } else if (a == EntryOpen) {
      const MatrixShape shape = EnclosingMatrix(doc, line, n);
      int32_t column = 0, row2 = 0;
      if (EntryOf(shape, c, column, row2)) {
        target = column == 0 ? shape.open + 1
                             : (row2 < static_cast<int32_t>(shape.entries[column - 1].size())
                                    ? shape.entries[column - 1][row2].close
                                    : -1);
      }
    } else if (a == MatrixClose) {
      const int32_t open = OpenerIndex(doc, line, n);
      target = open < 0 ? -1 : open + 2;
    } else if (a == OverOpen || a == BaseOpen || a == UnderOpen) {
      target = FindMatch(doc, line, n, DecorOpen, DecorOpen, DecorClose, true);
    } else if (a == DecorClose) {
      target = FindMatch(doc, line, n, BaseClose, DecorOpen, DecorClose, true);
    } else if (a == FormulaOpen || a == FormulaClose) {
      placeholderStep = false;
      if (c == 1) {
        ctx.SetCursor(ctx.cursorLine, 0);
        MoveLeft(ctx);
        return;
      }
      target = n;
    } else if (a == UpperIndexClose || a == LowerIndexClose) {
      placeholderStep = false;
      target = CodeAt(doc, line, c - 2) == Placeholder ? c - 2 : n;
    } else {
      target = n;
    }
    if (placeholderStep && target >= 0) target = OntoPlaceholder(doc, line, target);
  }
  if (target >= 0 && target < CellCount(doc, line)) ctx.SetCursor(ctx.cursorLine, target);
}

}  // namespace vellumite
