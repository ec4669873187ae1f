// The layer panels: the list pictures from the language file, the charts
// drawn from the keyboard's tables, and the window that never takes the
// focus.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QScreen>

#include "editor/keyboard/key_tables.h"
#include "editor/panel_pictures.h"
#include "editor/panel_window.h"
#include "platform/api/font_source.h"
#include "text/language_file.h"

namespace vellumite {
namespace {

// Copies the buffer pixel by pixel through ToArgb. Format_RGB32 is a 32-bit format, so setPixel
// takes the colour value itself and not a palette index.
QImage ToImage(const PixelBuffer& buffer) {
  QImage image(buffer.Width(), buffer.Height(), QImage::Format_RGB32);
  for (int32_t y = 0; y < buffer.Height(); ++y) {
    for (int32_t x = 0; x < buffer.Width(); ++x) image.setPixel(x, y, ToArgb(buffer.Get(x, y)));
  }
  return image;
}

// Keeps a picture for looking at it (build/ui_keyboard/).
void Keep(const QImage& image, const char* name) {
  // QImage::save makes no folders, so the output path has to exist before the picture is written.
  QDir().mkpath(VELLUMITE_TEST_OUTPUT);
  image.save(QString(VELLUMITE_TEST_OUTPUT) + "/" + name + ".png");
}

// Sums the advances of single characters at size 15 and normal weight. The command list test
// derives its expected column widths from this sum, so size and weight must match those the list
// is drawn with.
int32_t TextWidth(std::u16string_view text) {
  int32_t width = 0;
  for (char16_t c : text) width += CurrentFontSource().Advance(15, FontWeight::Normal, c);
  return width;
}

// Scans x to x + w - 1 and y to y + h - 1 and stops at the first hit. Just an exact kBlack counts,
// so a pixel blended with the ground is not ink.
bool HasInk(const PixelBuffer& picture, int32_t x, int32_t y, int32_t w, int32_t h) {
  for (int32_t j = y; j < y + h; ++j) {
    for (int32_t i = x; i < x + w; ++i) {
      if (picture.Get(i, j) == kBlack) return true;
    }
  }
  return false;
}

TEST(PanelPictures, TheCommandListHasItsGroupsAndColumns) {
  const PixelBuffer list = BuildCommandList();
  Keep(ToImage(list), "panel_109");
  EXPECT_EQ(list.Height(), kCommandListHeight);
  int32_t wi = 0;
  int32_t wk = 0;
  // The widest caption in each column sets that column's width. An item's caption is stored under
  // its name, its key's caption under the same name with "Key" added.
  for (const KeyBinding& binding : CommandKeys()) {
    const std::u16string item(ItemName(binding.command).begin(), ItemName(binding.command).end());
    wi = std::max(wi, TextWidth(LangCaption(u"EditorMenu", item)));
    wk = std::max(wk, TextWidth(LangCaption(u"EditorMenu", item + u"Key")));
  }
  // With no captions found both widths would be 0 and the checks below would say nothing about the
  // text, so the test stops here.
  ASSERT_GT(wi, 0);
  // The 32 pixels are the room around the two columns: items start at x = 8 and end at wi + 8, the
  // dotted line stands at wi + 16, the keys start at wi + 25 and end at wi + wk + 25, which leaves
  // 7 at the right.
  EXPECT_EQ(list.Width(), wi + wk + 32);
  // The dotted column line at odd y, the group lines at odd x.
  EXPECT_EQ(list.Get(wi + 16, 1), kPanelLineColour);
  EXPECT_EQ(list.Get(wi + 16, 2), kWhite);
  for (int32_t y : kCommandListSeparators) {
    EXPECT_EQ(list.Get(1, y), kPanelLineColour) << y;
    EXPECT_EQ(list.Get(2, y), kWhite) << y;
  }
  // Text in the item column of the first and last rows, none below the last;
  // the zoom keys' group is the last.
  EXPECT_TRUE(HasInk(list, 8, 5, wi, 15));
  EXPECT_TRUE(HasInk(list, wi + 25, 297, wk, 15));
  for (int32_t y : {318, 334, 350}) {
    EXPECT_TRUE(HasInk(list, 8, y, wi, 15)) << y;
    EXPECT_TRUE(HasInk(list, wi + 25, y, wk, 15)) << y;
  }
  EXPECT_FALSE(HasInk(list, 0, kCommandListHeight - 2, list.Width(), 2));
}

TEST(PanelPictures, TheStructureListsHaveOneRowPerKey) {
  const PixelBuffer brackets = BuildList(layer::BracketElement);
  const PixelBuffer matrix = BuildList(layer::Matrix);
  Keep(ToImage(brackets), "panel_110");
  Keep(ToImage(matrix), "panel_111");
  // Each row takes 16 pixels and the edges 7 together: three bracket keys give 55, six matrix keys
  // 103. The last matrix row is searched from y = 85 to 99, still inside the picture.
  EXPECT_EQ(brackets.Height(), 3 * 16 + 7);
  EXPECT_EQ(matrix.Height(), 6 * 16 + 7);
  for (int row = 0; row < 6; ++row) EXPECT_TRUE(HasInk(matrix, 8, 5 + 16 * row, 40, 15)) << row;
}

TEST(PanelPictures, TheChartsAreDrawnOnceAndShowEveryResult) {
  for (const int32_t panel : {layer::Symbol, layer::Greek, layer::Delimiter}) {
    const PixelBuffer& chart = Chart(panel);
    Keep(ToImage(chart), ("panel_" + std::to_string(panel)).c_str());
    EXPECT_GT(chart.Width(), 60) << panel;
    EXPECT_GT(chart.Height(), 100) << panel;
    EXPECT_LT(chart.Height(), 760) << panel << ": the panel must fit a small screen";
    // Equal addresses show that the second call hands out the stored picture; a chart built anew
    // for each call would have another address.
    EXPECT_EQ(&Chart(panel), &chart) << "drawn again";
  }
  // Numbers without a picture give an empty optional, which a caller has to test before using the
  // value.
  EXPECT_FALSE(PanelPicture(0).has_value());
  EXPECT_FALSE(PanelPicture(12).has_value());
}

TEST(PanelWindow, StandsBesideItsFramePaleYellowAndNeverTakesTheFocus) {
  QWidget frame;
  auto* field = new QLineEdit(&frame);
  frame.setGeometry(20, 20, 300, 200);
  frame.show();
  field->setFocus();
  // QApplication::focusWidget reports the focus within the active window, so the frame must be
  // active for the focus checks below to mean anything.
  QApplication::setActiveWindow(&frame);
  LayerPanels panels(&frame);
  panels.ShowPanel(layer::Command);
  ASSERT_NE(panels.Window(), nullptr);
  PanelWindow* window = panels.Window();
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(window->windowFlags() & Qt::ToolTip);
  EXPECT_EQ(QApplication::focusWidget(), field);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const PixelBuffer list = BuildCommandList();
  // The window is one pixel larger than its picture on every side. That border has the line colour
  // at (0, 0), and (3, 3) lies within it, where the panel's ground colour shows.
  EXPECT_EQ(window->size(), QSize(list.Width() + 2, list.Height() + 2));
  // This checks that the window uses PanelPlace with its own size, the frame's outer rectangle and
  // the free part of the screen. The positions themselves are checked by the table in the
  // PanelPlace test.
  EXPECT_EQ(window->pos(), PanelPlace(window->size(), frame.frameGeometry(), screen));
  EXPECT_TRUE(screen.contains(window->geometry()));
  EXPECT_FALSE(window->geometry().intersects(frame.frameGeometry())) << "beside the frame, not over it";
  const QImage& image = window->Image();
  Keep(image, "panel_window_109");
  EXPECT_EQ(image.pixel(0, 0), ToArgb(kPanelLineColour));
  EXPECT_EQ(image.pixel(3, 3), ToArgb(kPanelGround));
  // Another layer replaces the panel; layer 0 closes it.
  panels.ShowPanel(layer::Symbol);
  ASSERT_NE(panels.Window(), nullptr);
  EXPECT_NE(panels.Window(), window);
  EXPECT_EQ(panels.ShownLayer(), layer::Symbol);
  panels.ShowPanel(0);
  EXPECT_EQ(panels.Window(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST(PanelWindow, APictureLargerThanTheScreenStandsAtItsCorner) {
  QWidget frame;
  LayerPanels panels(&frame);
  // The picture is handed over directly, without a layer, because its size is what matters: it
  // must exceed the screen both ways for the corner rule to apply.
  panels.OpenPanel(PixelBuffer(5000, 4000, kWhite));
  ASSERT_NE(panels.Window(), nullptr);
  EXPECT_EQ(panels.Window()->pos(), QGuiApplication::primaryScreen()->availableGeometry().topLeft());
}

// The panel stands beside its frame and never off the screen's free part.
TEST(PanelPlace, BesideTheFrameAndOnTheScreen) {
  const QSize panel(186, 370);
  const QRect screen(0, 0, 1024, 768);
  struct Case {
    QRect frame;
    QRect available;
    QPoint place;
    const char* what;
  };
  // Right of the frame comes first, with a gap of 4: 20 + 640 + 4 = 664. If the panel would pass
  // the right edge it goes left: 500 - 4 - 186 = 310. If neither side has room it is set against
  // the right edge: 1024 - 186 = 838. The top follows the frame but is held on the screen, so 600
  // becomes 768 - 370 = 398 and -30 becomes 0. On the second screen the limits count from x =
  // 1024: the left place 1040 - 4 - 186 = 850 is off it, so 1824 - 186 = 1638 is used.
  const Case kCases[] = {
      {{20, 20, 640, 460}, screen, {664, 20}, "right of a frame at the top left"},
      {{500, 100, 500, 400}, screen, {310, 100}, "left of a frame at the right edge"},
      {{0, 0, 1024, 768}, screen, {838, 0}, "a maximised frame: over it at the right edge"},
      {{200, 0, 824, 500}, screen, {10, 0}, "no room right: left of the frame"},
      {{20, 600, 400, 300}, screen, {424, 398}, "a low frame: lifted onto the screen"},
      {{20, -30, 400, 300}, screen, {424, 0}, "a frame above the screen: at its top"},
      {{1100, 50, 400, 300}, {1024, 0, 800, 600}, {1504, 50}, "on a second screen"},
      {{1040, 50, 650, 300}, {1024, 0, 800, 600}, {1638, 50}, "on a second screen, at its right edge"},
      {{20, 20, 640, 460}, {0, 0, 100, 100}, {0, 0}, "larger than the screen: its top-left corner"},
  };
  for (const Case& c : kCases) {
    const QPoint place = PanelPlace(panel, c.frame, c.available);
    EXPECT_EQ(place, c.place) << c.what;
    // A panel larger than the free area cannot lie inside it, so the last case is checked by its
    // place alone.
    if (panel.width() <= c.available.width() && panel.height() <= c.available.height()) {
      EXPECT_TRUE(c.available.contains(QRect(place, panel))) << c.what;
    }
  }
}

}  // namespace
}  // namespace vellumite
