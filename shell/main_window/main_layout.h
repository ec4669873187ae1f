#pragma once
// Where the main window's children go for a client rectangle: the row of six
// buttons across the top, the folder tree on the left, and on the right the
// message list over the subject caption and the preview pane.

#include <QRect>
#include <array>

namespace vellumite {

struct MainLayout {
  QRect tree, list, subject, preview;
  std::array<QRect, 6> buttons;  // Button01 .. Button06
  int column3 = 0;               // the subject column's width, never below 0
};

inline constexpr int kButtonRowHeight = 27;
inline constexpr int kTreeWidth = 147;
inline constexpr int kRightPaneX = 152;

// The layout for a client rectangle; E = height - 27 and E / 2 truncates.
// The subject column takes what the first three columns leave, less 20.
MainLayout ComputeMainLayout(const QRect& client, const std::array<int, 4>& columnWidths);

// The narrowest a column the user drags may be, and the least the subject
// column keeps.
inline constexpr int kMinColumnWidth = 20;
// The width the user's drag of column 1 or 2 to `width` keeps: at least
// kMinColumnWidth, and no more than leaves kMinColumnWidth to the subject in
// a list `listWidth` wide (so that nothing scrolls the state column away).
// A column may be kept wider than that least: `least` (the date column's
// least, which shows a date whole).
int DraggedColumnWidth(int column, int width, const std::array<int, 4>& columnWidths, int listWidth,
                       int least = kMinColumnWidth);

}  // namespace vellumite
