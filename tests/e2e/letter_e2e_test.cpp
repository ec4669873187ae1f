// The letter window under the hands of a writer, from real X events: the
// caret's two forms inside and outside a formula zone (seen blinking on the
// screen), selecting with a mouse drag, and the zoom by its keys and by
// Ctrl + the wheel, with the letter's pictures at zoom 1 and 3 kept for a
// person to look at (build/tests/e2e/letter_*.png).

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "shell/view_settings.h"
#include "tests/e2e/keyboard_layouts.h"
#include "tests/e2e/stored_drafts.h"
#include "tests/e2e/x_session.h"
#include "tests/support/notation.h"

namespace vellumite::e2e {
namespace {

// The letter area in a picture of the letter window: below the 86-pixel
// header, inside its edge and clear of the scroll bars.
constexpr int kAreaTop = 86;

class LetterE2e {
 public:
  explicit LetterE2e(XSession& x) : x_(x) {}

  // Starts the client and opens a new letter; false when that failed.
  bool Open(const std::string& layout) {
    if (!x_.Ready() || !x_.Run({"setxkbmap", "-display", x_.Display(), layout})) return false;
    client_ = x_.StartClient("client.log");
    const std::vector<std::string> windows = x_.Windows(client_, 1);
    if (windows.empty()) return false;
    letter_ = x_.OpenNewLetter(client_, windows[0]);
    // The pointer rests away from the letter: no hover in the pictures.
    Keys({"mousemove", "1010", "760"});
    return !letter_.empty();
  }

  // Runs xdotool with the arguments and gives the client a moment for them.
  void Keys(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    EXPECT_TRUE(x_.Run(args)) << args[1];
    std::this_thread::sleep_for(150ms);
  }
  // The same at a place of the letter window.
  std::vector<std::string> At(int x, int y) {
    return {"mousemove", "--window", letter_, std::to_string(x), std::to_string(y)};
  }

  // The letter window as the screen shows it; kept under `keep` when given.
  QImage Shot(const std::string& keep = "") {
    std::filesystem::create_directories(VELLUMITE_E2E_OUTPUT);
    const std::string path =
        keep.empty() ? x_.Scratch("shot.png") : std::string(VELLUMITE_E2E_OUTPUT) + "/" + keep;
    if (!x_.Run({"import", "-window", letter_, path})) return {};
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
  }

  static QRect Area(const QImage& shot) {
    return QRect(3, kAreaTop + 3, shot.width() - 24, shot.height() - kAreaTop - 24);
  }

  // Where the letter area holds dark pixels (the letter's ink, a caret).
  static QRect Ink(const QImage& shot) {
    QRect ink;
    const QRect area = Area(shot);
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QRgb p = shot.pixel(x, y);
        if (qRed(p) + qGreen(p) + qBlue(p) < 300) ink |= QRect(x, y, 1, 1);
      }
    return ink;
  }

  // The rows of ink, top to bottom, as [top, bottom] runs.
  static std::vector<std::pair<int, int>> InkRows(const QImage& shot) {
    std::vector<std::pair<int, int>> rows;
    const QRect area = Area(shot);
    bool inRow = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      bool ink = false;
      for (int x = area.left(); x <= area.right() && !ink; ++x) {
        const QRgb p = shot.pixel(x, y);
        ink = qRed(p) + qGreen(p) + qBlue(p) < 300;
      }
      if (ink && !inRow) rows.push_back({y, y});
      if (ink) rows.back().second = y;
      inRow = ink;
    }
    return rows;
  }

  // The pixels of the letter area that change while nothing is typed: the
  // caret blinking.
  QRect Blinking() {
    const QImage first = Shot();
    QRect changed;
    for (int i = 0; i < 6; ++i) {
      std::this_thread::sleep_for(170ms);
      const QImage next = Shot();
      if (next.size() != first.size()) continue;
      const QRect area = Area(first);
      for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
          if (next.pixel(x, y) != first.pixel(x, y)) changed |= QRect(x, y, 1, 1);
    }
    return changed;
  }

  // Ends the client as the desktop does; the letter it saved.
  std::string Quit() {
    ::kill(client_, SIGTERM);
    EXPECT_EQ(WaitExit(client_, 10000ms), std::optional<int>(0)) << ReadText(x_.Scratch("client.log"));
    const std::vector<std::u16string> drafts = DraftBodies(x_.Program());
    return drafts.empty() ? "(no draft)" : Notation(drafts.back());
  }

 private:
  XSession& x_;
  pid_t client_ = -1;
  std::string letter_;
};

// After a fraction and Right the caret is at the zone's end: an I-beam with
// crossbars. One more Right leaves the zone: the plain bar, and what is
// typed there is text after the zone. Enter at a zone's end starts the next
// line after the zone.
TEST(LetterE2e, TheCaretShowsWhereTheFormulaZoneEnds) {
  XSession x(40, 48);
  LetterE2e e(x);
  ASSERT_TRUE(e.Open("us")) << ReadText(x.Scratch("client.log"));
  // The fraction by one quick chord: xdotool lets Ctrl and Alt go before F.
  e.Keys({"key", "a", "key", "ctrl+alt+f"});
  e.Keys({"key", "1", "key", "Down", "key", "2", "key", "Right"});
  e.Shot("letter_caret_zone_end.png");
  const QRect inZone = e.Blinking();
  e.Keys({"key", "Right"});
  const QRect inText = e.Blinking();
  ASSERT_FALSE(inZone.isEmpty()) << "no caret blinking at the zone's end";
  ASSERT_FALSE(inText.isEmpty()) << "no caret blinking in the text";
  // The crossbars reach two pixels to each side of the bar.
  EXPECT_GE(inZone.width(), inText.width() + 3) << "zone " << inZone.width() << ", text " << inText.width();
  EXPECT_LE(inText.width(), 3) << "a bar in the text";
  e.Keys({"key", "b"});
  // Enter at a zone's end breaks the line after the zone.
  e.Keys({"key", "ctrl+alt+f", "key", "3", "key", "Down", "key", "4", "key", "Right"});
  e.Keys({"key", "Return", "key", "c"});
  EXPECT_EQ(e.Quit(), "a$(F(1|2))b$(F(3|4))\nc\n");
}

// A drag with the left button selects: forward from the second line's start
// to below the letter, then backward from there to the first line's start;
// what is typed replaces each selection.
TEST(LetterE2e, ADragSelectsForwardAndBackwardAndTypingReplacesIt) {
  XSession x(40, 48);
  LetterE2e e(x);
  ASSERT_TRUE(e.Open("us")) << ReadText(x.Scratch("client.log"));
  e.Keys({"type", "--delay", "15", "keep"});
  e.Keys({"key", "Return"});
  e.Keys({"type", "--delay", "15", "drop this"});
  const QImage before = e.Shot();
  const std::vector<std::pair<int, int>> rows = LetterE2e::InkRows(before);
  ASSERT_GE(rows.size(), 2u);
  const int first = (rows[0].first + rows[0].second) / 2, second = (rows[1].first + rows[1].second) / 2;
  const int below = before.height() - 40;
  std::vector<std::string> drag = e.At(2, second);
  for (const std::vector<std::string>& part : {std::vector<std::string>{"mousedown", "1"}, e.At(100, second),
                                               e.At(300, below), std::vector<std::string>{"mouseup", "1"}})
    drag.insert(drag.end(), part.begin(), part.end());
  e.Keys(drag);
  e.Shot("letter_drag_selection.png");
  e.Keys({"type", "new"});
  drag = e.At(300, second);
  for (const std::vector<std::string>& part : {std::vector<std::string>{"mousedown", "1"}, e.At(100, first),
                                               e.At(2, first), std::vector<std::string>{"mouseup", "1"}})
    drag.insert(drag.end(), part.begin(), part.end());
  e.Keys(drag);
  e.Keys({"mousemove", "1010", "760", "key", "Z"});
  EXPECT_EQ(e.Quit(), "Z\n");
}

class ZoomE2e : public ::testing::TestWithParam<Layout> {};

// Ctrl with = steps the zoom up, with - down, with 0 back to 1; Ctrl + the
// wheel steps it too. The letter is drawn that many times larger, nothing is
// typed, and the zoom last chosen is in view.inf for the next start.
TEST_P(ZoomE2e, TheZoomKeysAndTheWheelEnlargeTheLetterAndAreKept) {
  const Layout& layout = GetParam();
  XSession x(40, 48);
  LetterE2e e(x);
  ASSERT_TRUE(e.Open(layout.name)) << ReadText(x.Scratch("client.log"));
  e.Keys({"key", layout.Key('a'), "key", layout.Key('g'), "key", layout.Key('o')});
  const auto width = [&](const char* keep) {
    const QImage shot = e.Shot(layout.Latin() && keep != nullptr ? keep : "");
    return LetterE2e::Ink(shot).width();
  };
  const double one = width("letter_zoom_1.png");
  ASSERT_GT(one, 10) << "no letter in the picture";
  const auto expectZoom = [&](double measured, int zoom, const char* what) {
    EXPECT_NEAR(measured / one, zoom, 0.5)
        << what << ": " << measured << " px against " << one << " at zoom 1";
  };
  e.Keys({"keydown", "ctrl", "key", "equal", "key", "equal", "keyup", "ctrl"});
  expectZoom(width("letter_zoom_3.png"), 3, "Ctrl+= twice");
  e.Keys(e.At(200, 200));
  e.Keys({"keydown", "ctrl", "click", "5", "keyup", "ctrl", "mousemove", "1010", "760"});
  expectZoom(width(nullptr), 2, "Ctrl + the wheel down");
  e.Keys({"keydown", "ctrl", "key", "0", "keyup", "ctrl"});
  expectZoom(width(nullptr), 1, "Ctrl+0");
  e.Keys({"keydown", "ctrl", "key", "minus", "key", "shift+equal", "keyup", "ctrl"});
  expectZoom(width(nullptr), 2, "Ctrl+- at 1, then Ctrl++");
  const std::string letter = e.Quit();
  EXPECT_EQ(letter, layout.Latin() ? "ago\n" : "\u0444\u043f\u0449\n");
  EXPECT_EQ(LoadViewSettings(x.Program("view.inf")).zoom, 2);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ZoomE2e, ::testing::Values(kLatin, kRussian), [](const auto& info) {
  return std::string(info.param.Latin() ? "Latin" : "Russian");
});

}  // namespace
}  // namespace vellumite::e2e
