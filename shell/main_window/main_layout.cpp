/*
 * Splits a client rectangle into fixed and stretching panes, and limits a dragged column with the
 * same width arithmetic.
 */
#include "shell/main_window/main_layout.h"

#include <algorithm>

namespace vellumite {

MainLayout ComputeMainLayout(const QRect& client, const std::array<int, 4>& widths) {
  const int L = client.left(), T = client.top(), W = client.width(), H = client.height();
  const int E = H - kButtonRowHeight;
  MainLayout layout;
  layout.tree = QRect(L, T + 27, kTreeWidth, E);
  // At a height of 600, E is 573 and the list gets 286, the truncated half.
  layout.list = QRect(L + kRightPaneX, T + 27, W - kRightPaneX, E / 2);
  layout.subject = QRect(L + kRightPaneX, T + 29 + E / 2, W - kRightPaneX, 15);
  layout.preview = QRect(L + kRightPaneX, T + 44 + E / 2, W - kRightPaneX, H - E / 2 - 43);
  layout.buttons[0] = QRect(L, T, 90, 24);
  const int xs[] = {152, 244, 336, 428, 520};
  for (int i = 0; i < 5; ++i) layout.buttons[i + 1] = QRect(L + xs[i], T, 90, 24);
  layout.column3 = std::max(0, (W - kRightPaneX) - widths[0] - widths[1] - widths[2] - 20);
  return layout;
}

int DraggedColumnWidth(int column, int width, const std::array<int, 4>& widths, int listWidth, int least) {
  int others = 0;
  for (int c = 0; c < 3; ++c) others += c == column ? 0 : widths[static_cast<size_t>(c)];
  // In a list 600 wide with other columns of 20 and 120, a drag to 500 stops at 420; a larger
  // `least` wins.
  const int most = listWidth - 20 - others - kMinColumnWidth;
  return std::max(least, std::min(width, most));
}

}  // namespace vellumite
