// The letter window's frame: its children at their places, the header fields
// saved into the message at every change, the title, the minimum size, one
// window per message, and the last save when the window closes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "editor/frame_layout.h"
#include "tests/support/notation.h"
#include "tests/ui/editor/letter_fixture.h"

namespace vellumite::test {
namespace {

// One child of the frame and the place it must have, in the frame's coordinates. The id is part of
// the child's object name, by which the test finds it; the name serves the test name and the
// failure text.
struct GeometryRow {
  const char* name;
  int32_t id;
  int x, y, width, height;  // for a client area of 600 x 400
};

class FrameGeometryTest : public LetterWindowTest, public ::testing::WithParamInterface<GeometryRow> {};

TEST_P(FrameGeometryTest, ChildStandsAtItsPlaceForTheClientSize) {
  const GeometryRow& row = GetParam();
  LetterWindow& window = Open(NewMessage(), 600, 400);
  // Stops the test if the frame did not get the size asked for, since the table holds for 600 x
  // 400 only.
  ASSERT_EQ(window.Frame()->size(), QSize(600, 400));
  QWidget* child = nullptr;
  // Only direct children are searched, which leaves out the widgets inside them, such as the
  // viewport of the letter area, and keeps each geometry relative to the frame. A child may bear
  // its id as "Child" or "HeaderField" plus the number, while the letter area has a fixed name of
  // its own.
  for (QWidget* w : window.Frame()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->objectName() == QStringLiteral("Child%1").arg(row.id) ||
        (row.id == kLetterArea && w->objectName() == QStringLiteral("VellumiteMDIChild")) ||
        w->objectName() == QStringLiteral("HeaderField%1").arg(row.id))
      child = w;
  ASSERT_NE(child, nullptr) << row.name;
  EXPECT_EQ(child->geometry(), QRect(row.x, row.y, row.width, row.height)) << row.name;
  EXPECT_TRUE(child->isVisible()) << row.name;
}

// The rows fit together: the header panel is 86 high, so the letter area starts at 86 and keeps
// 400 - 86 = 314. The legend panel lies one pixel inside its frame on each side: 417 + 1 = 418
// across, and 180 - 2 = 178 wide. The header fields follow each other in steps of 20.
INSTANTIATE_TEST_SUITE_P(
    Children, FrameGeometryTest,
    ::testing::Values(
        GeometryRow{"HeaderPanel", 100, 0, 0, 600, 86}, GeometryRow{"ToField", 101, 65, 4, 344, 17},
        GeometryRow{"CcField", 102, 65, 24, 344, 17}, GeometryRow{"BccField", 103, 65, 44, 344, 17},
        GeometryRow{"SubjectField", 104, 65, 64, 344, 17}, GeometryRow{"LegendFrame", 105, 417, 4, 180, 77},
        GeometryRow{"LetterArea", 106, 0, 86, 600, 314}, GeometryRow{"LegendPanel", 107, 418, 5, 178, 75},
        GeometryRow{"ToCaption", 108, 4, 7, 55, 15}, GeometryRow{"SubjectCaption", 111, 4, 67, 55, 15},
        GeometryRow{"MenuCaption", 112, 423, 6, 115, 13}, GeometryRow{"HelpCaption", 116, 423, 66, 115, 13},
        GeometryRow{"CtrlKey", 117, 541, 6, 54, 13}, GeometryRow{"F1Key", 121, 541, 66, 54, 13}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LetterWindowTest, ChildrenFollowAResize) {
  LetterWindow& window = Open(NewMessage(), 600, 400);
  // The frame grows by 200 x 100. The letter area takes both, 600 x 314 becoming 800 x 414. A
  // header field takes the extra width, 344 becoming 544, and the legend's key column keeps its
  // width of 54 and moves right from 541 to 741.
  window.Frame()->resize(800, 500);
  QApplication::processEvents();
  EXPECT_EQ(Find<QWidget>(window, "VellumiteMDIChild")->geometry(), QRect(0, 86, 800, 414));
  EXPECT_EQ(Find<QWidget>(window, "HeaderField104")->geometry(), QRect(65, 64, 544, 17));
  EXPECT_EQ(Find<QWidget>(window, "Child117")->geometry(), QRect(741, 6, 54, 13));
}

TEST_F(LetterWindowTest, CaptionsComeFromTheLanguageFileAndTheLegendIsPaleYellow) {
  LetterWindow& window = Open(NewMessage(), 600, 400);
  EXPECT_EQ(Find<QLabel>(window, "Child108")->text(), QStringLiteral("To:"));
  EXPECT_EQ(Find<QLabel>(window, "Child111")->text(), QStringLiteral("Subject:"));
  EXPECT_EQ(Find<QLabel>(window, "Child114")->text(), QStringLiteral("Symbols"));
  EXPECT_EQ(Find<QLabel>(window, "Child119")->text(), QStringLiteral("Ctrl + Alt"));
  // One label of each kind in the legend: the panel, a caption and a key. A label paints the
  // Window colour of its palette only when autoFillBackground is on, so the flag and the colour
  // are both checked.
  for (const char* name : {"Child107", "Child112", "Child121"}) {
    QLabel* label = Find<QLabel>(window, name);
    EXPECT_TRUE(label->autoFillBackground()) << name;
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(255, 255, 206)) << name;
  }
  EXPECT_FALSE(Find<QLabel>(window, "Child108")->autoFillBackground());
}

TEST_F(LetterWindowTest, NeverSmallerThanTheMinimum) {
  LetterWindow& window = Open(NewMessage(), 600, 400);
  // Both sizes asked for are below the minimum, so width and height must each be raised: 100 to
  // 330 and 50 to 212.
  window.Frame()->resize(100, 50);
  QApplication::processEvents();
  EXPECT_EQ(window.Frame()->size(), QSize(330, 212));
}

TEST_F(LetterWindowTest, FieldsShowTheMessageAndTheTitleIsTheSubject) {
  Message& message = NewMessage("", u"Cubic roots");
  message.SetTo(u"ann@example.org");
  message.SaveMessage();
  // The address is set on the message directly, without a window. Opening then fills the fields
  // from the message, and this filling must not count as typing, or the host would be told of a
  // change.
  LetterWindow& window = Open(message);
  EXPECT_EQ(window.Frame()->windowTitle(), QStringLiteral("Cubic roots"));
  EXPECT_EQ(Find<QLineEdit>(window, "HeaderField101")->text(), QStringLiteral("ann@example.org"));
  EXPECT_EQ(Find<QLineEdit>(window, "HeaderField104")->text(), QStringLiteral("Cubic roots"));
  // Showing the message changes nothing in it.
  EXPECT_TRUE(host.changed.empty());
}

TEST_F(LetterWindowTest, EveryKeystrokeInTheSubjectRetitlesAndSavesTheMessage) {
  Message& message = NewMessage();
  LetterWindow& window = Open(message);
  QLineEdit* subject = Find<QLineEdit>(window, "HeaderField104");
  subject->setFocus();
  QTest::keyClicks(subject, "Pi");
  EXPECT_EQ(window.Frame()->windowTitle(), QStringLiteral("Pi"));
  EXPECT_EQ(FieldOnDisk(message, u"Subject:"), u"Pi");
  // Two characters were typed, so the host must have heard twice: one save for each keystroke,
  // with none gathered up as in the letter area.
  EXPECT_EQ(host.changed.size(), 2u);
  QTest::keyClick(subject, Qt::Key_Backspace);
  EXPECT_EQ(FieldOnDisk(message, u"Subject:"), u"P");
  EXPECT_EQ(window.Frame()->windowTitle(), QStringLiteral("P"));
}

TEST_F(LetterWindowTest, EachAddressFieldGoesToItsOwnHeader) {
  Message& message = NewMessage();
  LetterWindow& window = Open(message);
  // keyClicks sends its events straight to the widget given, so these fields need no focus.
  // Different addresses show up a field wired to the wrong header.
  QTest::keyClicks(Find<QLineEdit>(window, "HeaderField101"), "a@x.org");
  QTest::keyClicks(Find<QLineEdit>(window, "HeaderField102"), "b@x.org");
  QTest::keyClicks(Find<QLineEdit>(window, "HeaderField103"), "c@x.org");
  EXPECT_EQ(FieldOnDisk(message, u"To:"), u"a@x.org");
  EXPECT_EQ(FieldOnDisk(message, u"Cc:"), u"b@x.org");
  EXPECT_EQ(FieldOnDisk(message, u"Bcc:"), u"c@x.org");
  // The subject was not touched, so typing addresses must leave the title empty.
  EXPECT_EQ(window.Frame()->windowTitle(), QString());
}

TEST_F(LetterWindowTest, OneWindowPerMessage) {
  Message& message = NewMessage();
  LetterWindow& first = Open(message);
  // Built by hand because this time OpenWindow is expected to refuse. The list holds pointers, so
  // its growth does not move the first window, and the reference to it stays valid.
  windows.push_back(std::make_unique<LetterWindow>(host));
  LetterWindow& second = *windows.back();
  EXPECT_FALSE(second.OpenWindow(*account, message, 0, 0, 500, 300));
  // A refused window has no frame and is not bound to the message. The same object can therefore
  // open another message below.
  EXPECT_EQ(second.Frame(), nullptr);
  EXPECT_EQ(LetterWindow::ShowingMessage(message), &first);
  // Another message opens in a window of its own.
  Message& other = NewMessage();
  EXPECT_TRUE(second.OpenWindow(*account, other, 0, 0, 500, 300));
  EXPECT_EQ(second.ShownMessage(), &other);
}

TEST_F(LetterWindowTest, ClosingTellsTheHostAndLetsTheMessageGo) {
  Message& message = NewMessage("x");
  LetterWindow& window = Open(message);
  ASSERT_EQ(window.ShownMessage(), &message);
  window.Frame()->close();
  // Lets whatever the close has queued run before the window's state is read. The LetterWindow
  // object itself is still owned by the fixture's list, so asking it for its message and frame is
  // valid after the close.
  QApplication::processEvents();
  EXPECT_EQ(window.ShownMessage(), nullptr);
  EXPECT_EQ(window.Frame(), nullptr);
  // An assertion that stops the test, as the next line reads the first element.
  ASSERT_EQ(host.closed.size(), 1u);
  EXPECT_EQ(host.closed[0], &window);
  EXPECT_EQ(LetterWindow::ShowingMessage(message), nullptr);
  // The message can be opened again.
  Open(message);
  // Open adds a new LetterWindow at the end of the list, and the lookup must now name that one and
  // not the closed one.
  EXPECT_EQ(LetterWindow::ShowingMessage(message), windows.back().get());
}

TEST_F(LetterWindowTest, AStoredLetterIsShownUnchangedAndNotSavedAgain) {
  Message& message = NewMessage("Let $(F(a|b)) be\n");
  // Read before the window opens. A window that rewrote the letter while loading it would either
  // tell the host or leave other codes in the file.
  const std::u16string before = BodyOnDisk(message);
  Open(message);
  EXPECT_TRUE(host.changed.empty());
  EXPECT_EQ(BodyOnDisk(message), before);
}

}  // namespace
}  // namespace vellumite::test
