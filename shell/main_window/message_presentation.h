#pragma once
// How an entry of a folder looks in the message list: the state picture of
// column 0, the date, correspondent and subject texts of columns 1 to 3, and
// bold for an unread entry. The views never format; they ask here.

#include <QFont>
#include <QIcon>
#include <QString>
#include <QWidget>
#include <array>
#include <string>
#include <string_view>

#include "text/utf.h"

namespace vellumite {

struct Entry;

inline constexpr int kMessageColumns = 4;

// 4 x marked + 2 x important + has-attachments: 0 nothing, 1 a paper clip,
// 2 an exclamation mark, 3 both, 4 a dot, 5 dot and clip, 6 dot and
// exclamation mark, 7 all three.
int StateImage(const Entry& entry);

// The start of `text` that the list and the subject caption show
// (ShownStart).
QString ShownText(std::u16string_view text);

// The text of a column (column 0 has none), cut as ShownText does.
QString MessageCellText(const Entry& entry, int column);

// What rows are ordered by when the list is sorted by `column`: the state
// (unread, marked, important, attachments), the date as year, month, day,
// hour and minute, the correspondent and the subject without case (their
// shown start). Equal keys keep the entries' order.
std::u16string MessageSortKey(const Entry& entry, int column);

// The eight state pictures, 16 x 16, drawn by the program in a few flat
// colours.
const std::array<QIcon, 8>& StateIcons();
// The picture itself, for tests and the icons above.
QImage StateImagePicture(int image);

// The list's font made bold (same family, size and style).
QFont BoldFontOf(const QFont& font);

// The least width of the date column that shows every date text
// ("DD.MM.YYYY hh:mm", any digits) whole in `bold`, the font of an unread
// row, with the margins `list`'s style keeps inside a cell.
int LeastDateColumnWidth(const QWidget& list, const QFont& bold);

}  // namespace vellumite
