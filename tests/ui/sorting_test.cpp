// Sorting the message list by a click on a column's header: each column both
// ways, the order kept in view.inf for the next start, the selection mark on
// the same message, and a message that arrives put at its place.

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

#include "shell/main_window/message_list_model.h"
#include "shell/view_settings.h"
#include "store/entry.h"
#include "tests/ui/shell_fixture.h"

namespace vellumite {
namespace {

class SortingTest : public ShellFixture {
 protected:
  // Four messages whose columns each sort differently.
  void ShowInbox() {
    Load();
    Add(u"b subject", u"carol@example.org", u"05.03.2004 09:07", false, true);
    Add(u"D subject", u"Anna@example.org", u"01.01.2010 00:00", true, false);
    Add(u"a subject", u"bob@example.org", u"31.12.1999 23:59", false, false);
    Add(u"C subject", u"dave@example.org", u"05.03.2004 09:06", true, true);
    app->settings.selectedFolder = u"inbox";
    Open();
  }
  void Add(std::u16string subject, std::u16string from, std::u16string date, bool unread, bool marked) {
    Message& message = Inbox().NewMessage();
    message.SetComposed(false);
    message.SetSubject(subject);
    message.SetFrom(from);
    message.SetDate(date);
    message.SaveMessage();
    if (unread) Inbox().SetUnread(*message.GetEntry());
    if (marked) Inbox().ToggleMarked(*message.GetEntry());
    Inbox().SaveFolderIndex();
  }
  void ClickHeader(int column) {
    QHeaderView* header = window->MessageList()->header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  }
  // The first letters of the rows' subjects.
  std::string Order() {
    std::string order;
    MessageListModel& model = window->Model();
    for (int row = 0; row < model.rowCount(); ++row)
      order += model.data(model.index(row, 3), Qt::DisplayRole).toString().at(0).toLatin1();
    return order;
  }
};

TEST_F(SortingTest, EachColumnSortsBothWaysAndTheOrderIsKept) {
  ShowInbox();
  QAbstractItemModelTester tester(&window->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(Order(), "bDaC");  // the folder's order
  struct Case {
    int column;
    const char* ascending;
    const char* descending;
  };
  const Case cases[] = {
      {0, "abDC", "CDba"},  // read before unread, plain before marked
      {1, "aCbD", "DbCa"},  // by year, month, day, hour and minute
      {2, "DabC", "CbaD"},  // the sender without case
      {3, "abCD", "DCba"},  // the subject without case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    ClickHeader(c.column);
    EXPECT_EQ(Order(), c.ascending);
    ClickHeader(c.column);
    EXPECT_EQ(Order(), c.descending);
    const ViewSettings kept = LoadViewSettings(dir.File(kViewSettingsFileName));
    EXPECT_EQ(kept.sortColumn, c.column);
    EXPECT_TRUE(kept.descending);
  }
  // The next start shows the list as it was left: by subject, descending.
  Load();
  app->settings.selectedFolder = u"inbox";
  Open();
  EXPECT_EQ(Order(), "DCba");
  EXPECT_EQ(window->MessageList()->header()->sortIndicatorSection(), 3);
  EXPECT_EQ(window->MessageList()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(SortingTest, TheMarkStaysOnItsMessageAndNewMailGoesToItsPlace) {
  ShowInbox();
  QAbstractItemModelTester tester(&window->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  window->SelectOnlyRow(2);  // "a subject"
  Message* marked = window->CurrentMessage();
  ASSERT_NE(marked, nullptr);
  ClickHeader(3);
  EXPECT_EQ(Order(), "abCD");
  EXPECT_EQ(window->CurrentMessage(), marked);
  EXPECT_EQ(window->SelectedRows(), std::vector<int>{0});
  // A message that arrives now (stored in one batch, as received mail is)
  // stands where its subject puts it, and the mark stays on its message.
  TheStore().Batch([&] { Add(u"B2 subject", u"eve@example.org", u"01.01.2000 00:00", false, false); });
  EXPECT_EQ(Order(), "abBCD");
  EXPECT_EQ(window->CurrentMessage(), marked);
  window->SelectOnlyRow(3);
  Message* third = window->CurrentMessage();
  // Deleted, the rows close up and the mark moves to the top row.
  TheStore().Batch([&] { Add(u"0 subject", u"eve@example.org", u"01.01.2000 00:00", false, false); });
  EXPECT_EQ(window->CurrentMessage(), third);
  third->DeleteMessage(true);
  EXPECT_EQ(Order(), "0abBD");
}

}  // namespace
}  // namespace vellumite
