// Reading marks a message read: opening it, and showing it in the preview for
// a moment (a habit kept in view.inf beside setup.inf, on by default).

#include <QElapsedTimer>
#include <QTest>
#include <QWheelEvent>
#include <filesystem>

#include "shell/commands/command_ids.h"
#include "shell/commands/command_table.h"
#include "shell/main_window/folder_tree_model.h"
#include "shell/main_window/message_list_model.h"
#include "shell/main_window/preview_pane.h"
#include "shell/view_settings.h"
#include "store/entry.h"
#include "tests/ui/shell_fixture.h"

namespace vellumite {
namespace {

// Each case writes its units to a fresh file and checks the five settings read from it. A value
// out of range falls back by itself: column 4 gives -1 while the descending flag beside it is
// still taken, and zoom 0 or 5 gives 1. A bad header or an overlong file gives all the defaults:
// its 400 zeros, if read, would turn the preview habit off and sort by column 0.
TEST(ViewSettingsFile, DamagedOrMissingFilesGiveTheDefaults) {
  test::TempDirectory dir;
  const std::string path = dir.File(kViewSettingsFileName);
  struct Case {
    const char* name;
    std::u16string units;  // empty: no file
    bool previewMarksRead;
    int sortColumn;
    bool descending;
    int zoom = 1;
    bool readMailTeX = true;
  };
  // Two signature units and the version 1, 0. The settings follow from the fifth unit on: preview
  // flag, sort column, descending, zoom, mail TeX. So {0, 3, 0, 2, 7, 0} means preview off, column
  // 3, ascending, zoom 2 and TeX read, with the sixth unit ignored.
  const std::u16string header = {u'F', u'P', 1, 0};
  const std::vector<Case> cases = {
      {"missing", u"", true, -1, false},
      {"preview off", header + u'\0', false, -1, false},
      {"preview on", header + u'\x1', true, -1, false},
      {"exactly 1 is set", header + u'\x2', false, -1, false},
      {"sorted by date, descending", header + std::u16string{1, 1, 1}, true, 1, true},
      {"sorted by state", header + std::u16string{0, 0, 0}, false, 0, false},
      {"no such column", header + std::u16string{1, 4, 1}, true, -1, true},
      {"the folder's order", header + std::u16string{1, 0xFFFF, 0}, true, -1, false},
      {"later units left alone", header + std::u16string{0, 3, 0, 2, 7, 0}, false, 3, false, 2},
      {"mail TeX as text", header + std::u16string{1, 0, 0, 1, 0}, true, 0, false, 1, false},
      {"mail TeX read by any other value", header + std::u16string{1, 0, 0, 1, 2}, true, 0, false, 1, true},
      {"zoom 4", header + std::u16string{1, 0, 0, 4}, true, 0, false, 4},
      {"no such zoom", header + std::u16string{1, 0, 0, 5}, true, 0, false, 1},
      {"zoom 0", header + std::u16string{1, 0, 0, 0}, true, 0, false, 1},
      {"header only", header, true, -1, false},
      {"cut in the header", {u'F', u'P', 1}, true, -1, false},
      {"foreign signature", {u'X', u'P', 1, 0, 0}, true, -1, false},
      {"refused version", {u'F', u'P', 2, 0, 0}, true, -1, false},
      {"longer than any version", header + std::u16string(400, u'\0'), true, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file of the case before has to go, or a case without units would read that one.
    std::filesystem::remove(path);
    if (!c.units.empty()) test::WriteUnits(path, c.units);
    const ViewSettings read = LoadViewSettings(path);
    EXPECT_EQ(read.previewMarksRead, c.previewMarksRead);
    EXPECT_EQ(read.sortColumn, c.sortColumn);
    EXPECT_EQ(read.descending, c.descending);
    EXPECT_EQ(read.zoom, c.zoom);
    EXPECT_EQ(read.readMailTeX, c.readMailTeX);
  }
  // A folder where the file should be is out of reach: the defaults.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_TRUE(LoadViewSettings(path).previewMarksRead);
  // The directory has to make way, as the save below writes a file under the same name.
  std::filesystem::remove(path);
  // Written and read back.
  SaveViewSettings(
      path,
      ViewSettings{
          .previewMarksRead = false, .sortColumn = 2, .descending = true, .zoom = 3, .readMailTeX = false});
  // All five values differ from the defaults, so a setting that was not written or not read back
  // shows up here or in the checks below.
  EXPECT_EQ(test::ReadUnits(path), (header + std::u16string{0, 2, 1, 3, 0}));
  const ViewSettings read = LoadViewSettings(path);
  EXPECT_FALSE(read.previewMarksRead);
  EXPECT_EQ(read.sortColumn, 2);
  EXPECT_TRUE(read.descending);
  EXPECT_EQ(read.zoom, 3);
  EXPECT_FALSE(read.readMailTeX);
}

class ReadMarksTest : public ShellFixture {
 protected:
  // The inbox shown with three unread messages, the first with the mark.
  void ShowUnread() {
    Load();
    // The last argument makes the message unread. Messages and chosen folder are in place before
    // the window opens.
    for (const char16_t* subject : {u"a", u"b", u"c"}) AddMessage(Inbox(), subject, true);
    app->settings.selectedFolder = u"inbox";
    Open();
    window->SelectOnlyRow(0);
  }
  bool Unread(size_t index) { return Inbox().EntryAt(index).unread; }
  // Lets the event loop run until `done` or a few seconds have gone.
  static bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) QTest::qWait(20);
    // Asked once more, so that a condition that came true during the last 20 ms wait still counts.
    return done();
  }
  // The inbox's unread flags as stored.
  std::vector<bool> UnreadOnDisk() {
    // A second account opened on the same directory reads the files, where Unread() sees the
    // running program's entries.
    auto again = Account::OpenAccount(u"main", dir.Dir());
    Folder& inbox = again->AccountStore().FolderAt(Store::kInbox);
    std::vector<bool> flags;
    for (size_t i = 0; i < inbox.EntryCount(); ++i) flags.push_back(inbox.EntryAt(i).unread);
    return flags;
  }
};

TEST_F(ReadMarksTest, CtrlWheelOnThePreviewZoomsItAndTheZoomIsKept) {
  ShowUnread();
  PreviewPane* preview = window->Preview();
  ASSERT_EQ(preview->Zoom(), 1);
  const QPoint at(10, 10);
  // The angle of 240 is two ordinary wheel notches of 120 in a single event, and the zoom is
  // expected to go up by one step, from 1 to 2.
  QWheelEvent wheel(at, preview->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::ControlModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(preview, &wheel);
  EXPECT_EQ(preview->Zoom(), 2);
  EXPECT_EQ(window->LetterZoom(), 2);
  EXPECT_EQ(LoadViewSettings(dir.File(kViewSettingsFileName)).zoom, 2);
}

TEST_F(ReadMarksTest, OpeningAMessageMarksItRead) {
  ShowUnread();
  window->SelectOnlyRow(1);
  RunCommand(window->Target(), kCmdOpen);
  EXPECT_FALSE(Unread(1));
  EXPECT_TRUE(Unread(0));
  // Only the opened row changes, in memory and in the stored index. Row 0 had the mark just before
  // but was not shown long enough to count as read.
  EXPECT_EQ(UnreadOnDisk(), (std::vector<bool>{true, false, true}));
  EXPECT_FALSE(window->Model().data(window->Model().index(1, 1), Qt::FontRole).isValid());
}

TEST_F(ReadMarksTest, ThePreviewMarksItsMessageReadOnceShownForAMoment) {
  ShowUnread();
  // Passed over at once, a message stays unread.
  window->SelectOnlyRow(1);
  // No event loop has run since the row was selected, so no delay can have ended yet.
  EXPECT_TRUE(Unread(1));
  window->SelectOnlyRow(2);
  ASSERT_TRUE(WaitFor([&] { return !Unread(2); }));
  // Rows 0 and 1 were selected before row 2, so a delay of theirs left running would have ended by
  // now and marked them too.
  EXPECT_TRUE(Unread(0));
  EXPECT_TRUE(Unread(1));
  EXPECT_EQ(UnreadOnDisk(), (std::vector<bool>{true, true, false}));
  // Two messages are still unread, so the folder keeps its unread state.
  EXPECT_TRUE(window->IndexOfFolder(u"inbox").data(kFolderUnreadRole).toBool());
}

TEST_F(ReadMarksTest, WithTheHabitOffThePreviewLeavesMessagesUnread) {
  Load();
  // Written before Open(), so that the window finds the habit turned off from the start.
  SaveViewSettings(dir.File(kViewSettingsFileName), ViewSettings{.previewMarksRead = false});
  AddMessage(Inbox(), u"a", true);
  app->settings.selectedFolder = u"inbox";
  Open();
  window->SelectOnlyRow(0);
  // Nothing is expected to happen, so there is no condition to wait for; twice the delay with the
  // event loop running gives a wrongly started one time to end.
  QTest::qWait(2 * kPreviewReadDelayMs);
  EXPECT_TRUE(Unread(0));
  // Opening it still marks it read.
  RunCommand(window->Target(), kCmdOpen);
  EXPECT_FALSE(Unread(0));
}

}  // namespace
}  // namespace vellumite
