#include "tex/tex_passes.h"

namespace vellumite::tex_detail {

namespace {

// The EntryClose matching the EntryOpen at `open`, or npos when the entry is
// not closed within its line.
size_t EntryEnd(const std::vector<Piece>& pieces, size_t open) {
  int depth = 0;
  for (size_t k = open; k < pieces.size(); ++k) {
    const CellCode code = pieces[k].code;
    if (code == LineEnd) break;
    if (code == EntryOpen) ++depth;
    if (code == EntryClose && --depth == 0) return k;
  }
  return std::string_view::npos;
}

struct Entry {
  size_t open;
  size_t close;
};

}  // namespace

bool RewriteMatrix(std::vector<Piece>& pieces, size_t open) {
  const size_t n = pieces.size();
  const size_t left = open + 1;
  if (left + 1 >= n || !IsDelimiter(pieces[left].code) || !IsDelimiter(pieces[left + 1].code)) return false;

  // The columns in stored order; all must hold the same number of entries.
  std::vector<Entry> entries;
  size_t rows = 0;
  size_t columns = 0;
  size_t k = left + 2;
  while (k < n && pieces[k].code == ColumnOpen) {
    ++k;
    size_t count = 0;
    while (k < n && pieces[k].code == EntryOpen) {
      const size_t close = EntryEnd(pieces, k);
      if (close == std::string_view::npos) return false;
      entries.push_back({k, close});
      k = close + 1;
      ++count;
    }
    if (k >= n || pieces[k].code != ColumnClose || count == 0) return false;
    if (columns == 0) rows = count;
    if (count != rows) return false;
    ++columns;
    ++k;
  }
  // Without a column there are no rows to write (and none to count).
  if (columns == 0 || k >= n || pieces[k].code != MatrixClose) return false;
  const size_t matrixClose = k;

  std::vector<Piece> rewritten;
  rewritten.reserve(matrixClose - open);
  rewritten.push_back(pieces[left]);
  rewritten.push_back(MarkerPiece(MatrixBodyBegin));
  for (size_t row = 0; row < rows; ++row) {
    for (size_t column = 0; column < columns; ++column) {
      const Entry& entry = entries[column * rows + row];
      rewritten.insert(rewritten.end(), pieces.begin() + entry.open, pieces.begin() + entry.close + 1);
      if (column + 1 == columns) rewritten.back() = MarkerPiece(MatrixRowEnd);
    }
  }
  rewritten.push_back(MarkerPiece(MatrixBodyEnd));
  rewritten.push_back(pieces[left + 1]);

  // The rows need less room than the columns: two markers per column are gone
  // and two body markers came in, so the rest is filled.
  size_t at = left;
  for (const Piece& piece : rewritten) pieces[at++] = piece;
  for (; at <= matrixClose; ++at) pieces[at] = Piece{};
  return true;
}

}  // namespace vellumite::tex_detail
