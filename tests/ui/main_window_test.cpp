#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include "shell/commands/command_ids.h"
#include "shell/commands/command_table.h"
#include "shell/commands/letter_commands.h"
#include "shell/main_window/folder_tree_model.h"
#include "shell/main_window/main_layout.h"
#include "shell/main_window/message_list_model.h"
#include "shell/main_window/message_presentation.h"
#include "shell/main_window/preview_pane.h"
#include "store/entry.h"
#include "tests/ui/shell_fixture.h"
#include "widgets/dialog_host.h"
#include "widgets/error_boundary.h"

namespace vellumite {
namespace {

TEST(MainLayout, ChildrenForAClientRectangle) {
  struct Row {
    const char* name;
    QRect client;
    QRect tree, list, subject, preview;
    int column3;
  };
  // The fourth width is 0 because column 3 is computed: the list's width less the other three
  // columns and 20. For the first row below that is 488 - 36 - 100 - 150 - 20 = 182. In the narrow
  // row 248 - 306 is negative and the result is held at 0.
  const std::array<int, 4> widths = {36, 100, 150, 0};
  // E is the client height less the 27 above the tree. The list takes E / 2, the subject line
  // starts 2 below it with a height of 15, and the preview follows directly. The preview is E - E
  // / 2 - 16 high, so with E = 273 it gets 121 and takes the pixel lost by the truncated division.
  const std::vector<Row> rows = {
      // E = 433 - 27 = 406, E / 2 = 203
      {"640 x 433",
       {0, 0, 640, 433},
       {0, 27, 147, 406},
       {152, 27, 488, 203},
       {152, 232, 488, 15},
       {152, 247, 488, 187},
       182},
      // E = 300 - 27 = 273, E / 2 = 136 (truncated)
      {"odd height, moved origin",
       {5, 10, 800, 300},
       {5, 37, 147, 273},
       {157, 37, 648, 136},
       {157, 175, 648, 15},
       {157, 190, 648, 121},
       342},
      {"too narrow for the subject column",
       {0, 0, 400, 433},
       {0, 27, 147, 406},
       {152, 27, 248, 203},
       {152, 232, 248, 15},
       {152, 247, 248, 187},
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const MainLayout layout = ComputeMainLayout(row.client, widths);
    EXPECT_EQ(layout.tree, row.tree);
    EXPECT_EQ(layout.list, row.list);
    EXPECT_EQ(layout.subject, row.subject);
    EXPECT_EQ(layout.preview, row.preview);
    // The first button stands alone at the left; the other five start at the list's edge, 152, and
    // follow 92 apart. With a client 400 wide the last two, at 428 and 520, lie wholly outside it,
    // and no place is clamped. The offsets are relative to the client's corner.
    EXPECT_EQ(layout.column3, row.column3);
    // The buttons keep their places however narrow the window is.
    const int xs[6] = {0, 152, 244, 336, 428, 520};
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(layout.buttons[static_cast<size_t>(i)],
                QRect(row.client.left() + xs[i], row.client.top(), 90, 24));
  }
}

TEST(CommandEnabling, RulesForTreeAndList) {
  struct Row {
    const char* name;
    bool startForward;  // Forward offered before
    bool tree;          // the tree has the focus
    int selected;
    CommandEnabling expected;
  };
  const CommandEnabling none{false, false, false, false, false, false};
  const CommandEnabling all{true, true, true, true, true, true};
  // The first two fields of an expected value are the replies, which need exactly one row. The
  // other four need at least one, and the tree clears all six.
  const std::vector<Row> rows = {
      {"tree takes everything", true, true, 0, none},
      {"list, one row", true, false, 1, all},
      {"list, two rows: no reply", true, false, 2, {false, false, true, true, true, true}},
      {"list, no row", true, false, 0, none},
      {"list, no row after the tree", false, false, 0, none},
      {"list, one row after the tree", false, false, 1, all},
      {"list, three rows after the tree", false, false, 3, {false, false, true, true, true, true}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts from a default state. Where startForward is false the tree rule runs first,
    // so the list rule has to switch the fields on again as well as off. The outcome must depend
    // on the selection alone, not on what was offered before.
    CommandEnabling state;
    if (!row.startForward) ApplyTreeRule(state);
    if (row.tree)
      ApplyTreeRule(state);
    else
      ApplyListRule(state, row.selected);
    EXPECT_EQ(state, row.expected);
  }
}

TEST(StateImage, FromTheEntryFlags) {
  Entry entry;
  EXPECT_EQ(StateImage(entry), 0);
  // The number is a sum of three separate bits: mark and attachments give 4 + 1 = 5, and important
  // adds 2 to make 7. The sums therefore run from 0 to 7, one for each combination.
  entry.marked = entry.hasAttachments = true;
  EXPECT_EQ(StateImage(entry), 5);
  entry.important = true;
  EXPECT_EQ(StateImage(entry), 7);
  // Eight different pictures, the first one empty.
  for (int a = 0; a < 8; ++a)
    for (int b = a + 1; b < 8; ++b) EXPECT_NE(StateImagePicture(a), StateImagePicture(b)) << a << " " << b;
}

TEST(ShownText, LongTextsAreCutToWhatCanBeShownAndNeverInsideAPair) {
  const std::u16string pair = u"\U0001F600";
  struct Case {
    const char* name;
    std::u16string text;
    size_t shown;
  };
  const std::vector<Case> cases = {
      {"short", u"Hello", 5},
      {"exactly the most", std::u16string(kMaxShownTextUnits, u'a'), kMaxShownTextUnits},
      {"one more", std::u16string(kMaxShownTextUnits + 1, u'a'), kMaxShownTextUnits},
      {"pair across the cut", std::u16string(kMaxShownTextUnits - 1, u'a') + pair, kMaxShownTextUnits - 1},
      {"pair before the cut", std::u16string(kMaxShownTextUnits - 2, u'a') + pair + u"b", kMaxShownTextUnits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString shown = ShownText(c.text);
    EXPECT_EQ(static_cast<size_t>(shown.size()), c.shown);
    EXPECT_EQ(shown.toStdU16String(), c.text.substr(0, c.shown));
  }
}

using MainWindowTest = ShellFixture;

TEST_F(MainWindowTest, ChildrenSitAtTheirPlacesForTheClientSize) {
  for (const QSize size : {QSize(640, 433), QSize(400, 300), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    MainWindow& w = window ? *window : Open(size);
    ResizeClient(size);
    ASSERT_EQ(w.Client()->size(), size);
    // The date column is as wide as the settings say (100) or as a bold
    // date needs, whichever is more; the subject column takes what is left.
    std::array<int, 4> shown = app->settings.columnWidths;
    shown[1] = std::max(100, w.LeastDateWidth());
    const MainLayout layout = ComputeMainLayout(QRect(QPoint(0, 0), size), shown);
    EXPECT_EQ(w.FolderTree()->geometry(), layout.tree);
    EXPECT_EQ(w.MessageList()->geometry(), layout.list);
    EXPECT_EQ(w.SubjectCaption()->geometry(), layout.subject);
    EXPECT_EQ(w.Preview()->geometry(), layout.preview);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(w.Button(i)->geometry(), layout.buttons[static_cast<size_t>(i)]);
    EXPECT_EQ(w.MessageList()->columnWidth(3), layout.column3);
    EXPECT_EQ(w.MessageList()->columnWidth(1), shown[1]);
    // The settings keep their own width for the date column.
    EXPECT_EQ(app->settings.columnWidths[1], 100);
  }
}

TEST_F(MainWindowTest, FirstRunMakesTheDefaultFileTheAccountAndItsFolders) {
  Load();
  EXPECT_EQ(std::filesystem::file_size(dir.File("setup.inf")), 86u);
  EXPECT_TRUE(std::filesystem::exists(dir.File("main.aci")));
  EXPECT_TRUE(std::filesystem::exists(dir.File("main.fab")));
  EXPECT_EQ(TheStore().FolderCount(), 5u);
  EXPECT_EQ(app->settings.width, 640);
  FolderTreeModel tree({});
  tree.Build(&TheStore());
  EXPECT_EQ(tree.rowCount(), 5);
  // A second start reads what the first left, and makes nothing new.
  AddMessage(Inbox(), u"kept");
  const auto before = std::filesystem::last_write_time(dir.File("main.aci"));
  Load();
  EXPECT_EQ(Inbox().EntryCount(), 1u);
  EXPECT_EQ(std::filesystem::last_write_time(dir.File("main.aci")), before);
}

TEST_F(MainWindowTest, SettingsFollowAMoveOfTheWindow) {
  Open();
  // The first run selected nothing: the texts stay empty and the file 86 bytes.
  EXPECT_EQ(SettingsBytes().size(), 86u);
  window->move(30, 41);
  QCoreApplication::processEvents();
  const std::string bytes = SettingsBytes();
  ASSERT_EQ(bytes.size(), 86u);
  auto unit = [&](size_t at) {
    return static_cast<int>(static_cast<unsigned char>(bytes[at]) |
                            (static_cast<unsigned char>(bytes[at + 1]) << 8));
  };
  EXPECT_EQ(unit(8), 30);
  EXPECT_EQ(unit(10), 41);
  // The inner size: given back by the next start, it gives the same window.
  EXPECT_EQ(unit(12), window->width());
  EXPECT_EQ(unit(14), window->height());
  EXPECT_EQ(unit(60), 36);
  // The stored date column width stays 100; the subject column's stored
  // width is what the list gives it beside a date column wide enough for a
  // bold date.
  EXPECT_EQ(unit(62), 100);
  EXPECT_EQ(unit(66),
            window->Client()->width() - 152 - 36 - std::max(100, window->LeastDateWidth()) - 150 - 20);
  EXPECT_EQ(bytes.substr(76), std::string("m\0a\0i\0n\0\0\0", 10));
}

TEST_F(MainWindowTest, SelectionIsRestoredAndCapturedByName) {
  Load();
  // Forty rows make the list longer than its view, so that row 20 can really be scrolled to the
  // top.
  for (int i = 0; i < 40; ++i) AddMessage(Inbox(), u"letter " + Utf8ToUtf16(std::to_string(i)), i % 3 == 0);
  app->settings.selectedFolder = u"inbox";
  // Messages are remembered by entry name, not by row number, so the row is found again from the
  // name when the window opens.
  app->settings.selectedMessage = Inbox().EntryAt(25).name;
  app->settings.topMessage = Inbox().EntryAt(20).name;
  Open();
  EXPECT_EQ(window->CurrentFolder(), &Inbox());
  ASSERT_NE(window->CurrentMessage(), nullptr);
  EXPECT_EQ(window->CurrentMessage()->Name(), Inbox().EntryAt(25).name);
  // Position 0, 0 of the view is the topmost visible row, which has to be the stored top message
  // and not the selected one.
  EXPECT_EQ(window->MessageList()->indexAt(QPoint(0, 0)).row(), 20);
  EXPECT_TRUE(app->settings.restored);
  EXPECT_EQ(window->SubjectCaption()->text(), QStringLiteral("Subject: letter 25"));
  // A click on another row is captured into the file by name.
  window->SelectOnlyRow(3);
  // Read into a fresh object straight from disk, which shows that the selection was written when
  // it changed and not kept for the exit.
  Settings read;
  LoadSettingsFile(dir.File("setup.inf"), read);
  EXPECT_EQ(read.selectedFolder, u"inbox");
  EXPECT_EQ(read.selectedMessage, Inbox().EntryAt(3).name);
}

TEST_F(MainWindowTest, ASelectedFolderThatIsGoneSelectsNothing) {
  Load();
  app->settings.selectedFolder = u"999";
  Open();
  EXPECT_FALSE(window->FolderTree()->currentIndex().isValid());
  EXPECT_EQ(window->Model().rowCount(), 0);
  EXPECT_EQ(window->FolderTree()->indexAt(QPoint(0, 0)), window->Folders().index(0, 0));
}

TEST_F(MainWindowTest, UnreadRowsAndFoldersAreBold) {
  Load();
  AddMessage(Inbox(), u"read");
  Message& unread = AddMessage(Inbox(), u"unread", true);
  app->settings.selectedFolder = u"inbox";
  Open();
  MessageListModel& model = window->Model();
  ASSERT_EQ(model.rowCount(), 2);
  for (int c = 0; c < 4; ++c) {
    EXPECT_FALSE(model.data(model.index(0, c), Qt::FontRole).isValid());
    EXPECT_TRUE(model.data(model.index(1, c), Qt::FontRole).value<QFont>().bold());
  }
  const QPersistentModelIndex inbox = window->IndexOfFolder(u"inbox");
  EXPECT_TRUE(inbox.data(Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(window->IndexOfFolder(u"outbox").data(Qt::FontRole).value<QFont>().bold());
  // Marking the last unread message read makes the folder normal at once.
  Inbox().SetRead(*unread.GetEntry());
  EXPECT_FALSE(inbox.data(Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(model.data(model.index(1, 1), Qt::FontRole).isValid());
}

TEST_F(MainWindowTest, AMovedUnreadMessageLeavesNoRowAndNoBoldBehind) {
  // The folder keeps the moved message's entry, marked deleted, until exit:
  // what the user sees counts only the live ones.
  Load();
  AddMessage(Inbox(), u"stays");
  Message& moved = AddMessage(Inbox(), u"moved", true);
  app->settings.selectedFolder = u"inbox";
  Open();
  Folder& sent = TheStore().FolderAt(Store::kSent);
  moved.MoveMessage(sent, true);
  EXPECT_EQ(Inbox().EntryCount(), 2u);
  EXPECT_EQ(Inbox().UnreadCount(), 0u);
  EXPECT_EQ(window->Model().rowCount(), 1);
  EXPECT_FALSE(window->IndexOfFolder(u"inbox").data(Qt::FontRole).value<QFont>().bold());
  EXPECT_TRUE(window->IndexOfFolder(u"sent").data(Qt::FontRole).value<QFont>().bold());
  // Shown again from the store, the inbox still has its one row.
  window->FillMessageList();
  EXPECT_EQ(window->Model().rowCount(), 1);
  EXPECT_EQ(window->Model().data(window->Model().index(0, 3), Qt::DisplayRole).toString(), "stays");
  window->FolderTree()->setCurrentIndex(window->IndexOfFolder(u"sent"));
  ASSERT_EQ(window->Model().rowCount(), 1);
  EXPECT_TRUE(window->Model().data(window->Model().index(0, 1), Qt::FontRole).value<QFont>().bold());
}

TEST_F(MainWindowTest, EnablingFollowsTheSelectedRows) {
  Load();
  for (int i = 0; i < 3; ++i) AddMessage(Inbox(), u"x");
  app->settings.selectedFolder = u"inbox";
  Open();
  window->activateWindow();
  window->MessageList()->setFocus();
  QItemSelectionModel* selection = window->MessageList()->selectionModel();
  // Select without clearing adds row 2 to the row that is already selected, so more than one row
  // counts and the replies go off.
  selection->select(window->Model().index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  window->UpdateEnablingForList();
  EXPECT_FALSE(window->Button(2)->isEnabled());
  EXPECT_FALSE(window->Button(3)->isEnabled());
  EXPECT_TRUE(window->Button(4)->isEnabled());
  EXPECT_TRUE(window->Button(5)->isEnabled());
  selection->clearSelection();
  window->UpdateEnablingForList();
  for (int i = 2; i < 6; ++i) EXPECT_FALSE(window->Button(i)->isEnabled()) << i;
  // The first two buttons do not depend on the selection and stay on even with no row.
  EXPECT_TRUE(window->Button(0)->isEnabled());
  EXPECT_TRUE(window->Button(1)->isEnabled());
  for (QAction* action : window->MessageMenu()->actions())
    if (!action->isSeparator()) {
      EXPECT_FALSE(action->isEnabled());
    }
  window->SelectOnlyRow(1);
  window->UpdateEnablingForList();
  for (int i = 2; i < 6; ++i) EXPECT_TRUE(window->Button(i)->isEnabled()) << i;
  // Row 1 is still selected here. The tree rule switches the buttons off regardless of it.
  window->UpdateEnablingForTree();
  for (int i = 2; i < 6; ++i) EXPECT_FALSE(window->Button(i)->isEnabled()) << i;
  for (QAction* action : window->EditMenu()->actions())
    if (!action->isSeparator()) {
      EXPECT_FALSE(action->isEnabled());
    }
}

TEST_F(MainWindowTest, MenuBarComesFromTheLanguageFile) {
  Open();
  const QList<QAction*> popups = window->menuBar()->actions();
  ASSERT_EQ(popups.size(), 6);
  EXPECT_EQ(popups[0]->text(), QStringLiteral("File"));
  EXPECT_EQ(popups[2]->text(), QStringLiteral("View"));
  EXPECT_EQ(popups[4]->text(), QStringLiteral("Message"));
  std::vector<int> ids;
  for (QAction* action : window->EditMenu()->actions()) ids.push_back(action->data().toInt());
  EXPECT_EQ(ids, (std::vector<int>{121, 119, 120, 122, 118}));
  EXPECT_EQ(window->Button(1)->text(), QStringLiteral("New Letter"));
  EXPECT_EQ(window->windowTitle(), QStringLiteral(" Vellumite"));
}

TEST_F(MainWindowTest, TheListFollowsTheStore) {
  Load();
  AddMessage(Inbox(), u"first");
  app->settings.selectedFolder = u"inbox";
  Open();
  // The tester watches each change the model announces and aborts on an inconsistent one, such as
  // a row count that does not fit the signals. It and the spies are in place before the store
  // changes.
  QAbstractItemModelTester tester(&window->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy inserted(&window->Model(), &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&window->Model(), &QAbstractItemModel::rowsRemoved);
  Message& second = AddMessage(Inbox(), u"second");
  AddMessage(TheStore().Drafts(), u"elsewhere");
  // One insertion for two new messages: the one put in the drafts must not reach the inbox's
  // model.
  EXPECT_EQ(inserted.count(), 1);
  ASSERT_EQ(window->Model().rowCount(), 2);
  EXPECT_EQ(window->Model().data(window->Model().index(1, 3), Qt::DisplayRole).toString(), "second");
  EXPECT_EQ(window->Model().data(window->Model().index(1, 0), kDateRole).toString(), "05.03.2004 09:07");
  window->SelectOnlyRow(1);
  // The changed message is also the current one, so a single change has to reach both its row and
  // the subject caption.
  second.SetSubject(u"second, changed");
  EXPECT_EQ(window->Model().data(window->Model().index(1, 3), Qt::DisplayRole).toString(), "second, changed");
  EXPECT_EQ(window->SubjectCaption()->text(), QStringLiteral("Subject: second, changed"));
  // Deleted into the trash: the row goes, and the mark goes to the top row.
  second.DeleteMessage(true);
  // The row is taken out by one removal and not by a model reset, which would drop the view's
  // selection.
  EXPECT_EQ(removed.count(), 1);
  EXPECT_EQ(window->Model().rowCount(), 1);
  ASSERT_NE(window->CurrentMessage(), nullptr);
  EXPECT_EQ(*window->CurrentMessage()->Subject(), u"first");
}

TEST_F(MainWindowTest, ANewLetterIsMadeInTheDraftsAndOpenedOnce) {
  Load();
  app->settings.selectedFolder = u"drafts";
  Open();
  RunCommand(window->Target(), kCmdNewLetter);
  Folder& drafts = TheStore().Drafts();
  ASSERT_EQ(drafts.EntryCount(), 1u);
  Message& message = *drafts.MessageAt(0);
  EXPECT_TRUE(message.Date().has_value());
  EXPECT_TRUE(std::filesystem::exists(message.Path()));
  ASSERT_EQ(app->letterWindows.size(), 1u);
  EXPECT_EQ(app->letterWindows[0]->ShownMessage(), &message);
  EXPECT_EQ(window->Model().rowCount(), 1);
  EXPECT_EQ(window->CurrentMessage(), &message);
  // Opening the same message again raises its window instead of a second one.
  RunCommand(window->Target(), kCmdOpen);
  OpenLetterWindow(window->Target(), message);
  EXPECT_EQ(app->letterWindows.size(), 1u);
  // Capture happened: the file names the drafts folder and the new message.
  Settings read;
  LoadSettingsFile(dir.File("setup.inf"), read);
  EXPECT_EQ(read.selectedFolder, u"drafts");
  EXPECT_EQ(read.selectedMessage, message.Name());
}

// What a letter window changes reaches the main window once, through the
// store: a key in the Subject field changes the row once and the caption.
TEST_F(MainWindowTest, ALetterWindowsChangeReachesTheListOnceThroughTheStore) {
  Load();
  app->settings.selectedFolder = u"drafts";
  Open();
  RunCommand(window->Target(), kCmdNewLetter);
  ASSERT_EQ(app->letterWindows.size(), 1u);
  auto* subject = app->letterWindows[0]->Frame()->findChild<QLineEdit*>(QStringLiteral("HeaderField104"));
  ASSERT_NE(subject, nullptr);
  QSignalSpy changed(&window->Model(), &QAbstractItemModel::dataChanged);
  subject->setFocus();
  QTest::keyClick(subject, Qt::Key_Q);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(window->Model().data(window->Model().index(0, 3), Qt::DisplayRole).toString(),
            QStringLiteral("q"));
  EXPECT_EQ(window->SubjectCaption()->text(), QStringLiteral("Subject: q"));
}

// An unread row's date is bold, and shown whole whatever its digits: the
// style's own text rectangle of the cell holds it without cutting, also after
// the user dragged the column narrower.
TEST_F(MainWindowTest, BoldDatesAreNeverCut) {
  Load();
  for (char digit = '0'; digit <= '9'; ++digit) {
    Message& message = AddMessage(Inbox(), u"letter", true);
    std::u16string date = u"00.00.0000 00:00";
    for (char16_t& c : date)
      if (c == u'0') c = static_cast<char16_t>(digit);
    message.SetDate(date);
    message.SaveMessage();
  }
  Inbox().SaveFolderIndex();
  app->settings.selectedFolder = u"inbox";
  Open();
  QTreeView* list = window->MessageList();
  auto expectWhole = [&] {
    for (int row = 0; row < window->Model().rowCount(); ++row) {
      const QModelIndex index = window->Model().index(row, 1);
      QStyleOptionViewItem option;
      option.initFrom(list->viewport());
      option.rect = list->visualRect(index);
      option.font = index.data(Qt::FontRole).value<QFont>();
      option.features |= QStyleOptionViewItem::HasDisplay;
      option.text = index.data(Qt::DisplayRole).toString();
      ASSERT_TRUE(option.font.bold());
      const QRect text = list->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, list);
      EXPECT_EQ(QFontMetrics(option.font).elidedText(option.text, Qt::ElideRight, text.width()), option.text)
          << row << " in " << text.width() << " px";
    }
  };
  expectWhole();
  list->header()->resizeSection(1, 40);  // what a drag of the divider does
  EXPECT_EQ(list->columnWidth(1), window->LeastDateWidth());
  expectWhole();
}

// A column the user drags keeps its width in setup.inf and at the next start;
// the state column stays fixed and in view however wide another one gets.
TEST_F(MainWindowTest, DraggedColumnWidthsAreKeptAndTheStateColumnStaysInView) {
  Load();
  for (int i = 0; i < 30; ++i) AddMessage(Inbox(), u"letter");
  app->settings.selectedFolder = u"inbox";
  Open();
  QHeaderView* header = window->MessageList()->header();
  EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Fixed);
  header->resizeSection(1, 130);  // what a drag of the divider does
  const int listWidth = window->Client()->width() - 152;
  Settings read;
  LoadSettingsFile(dir.File("setup.inf"), read);
  EXPECT_EQ(read.columnWidths[1], 130);
  EXPECT_EQ(read.columnWidths[3], listWidth - 36 - 130 - 150 - 20);
  EXPECT_EQ(window->MessageList()->columnWidth(3), read.columnWidths[3]);
  // Widened past the list, the sender column stops where the subject keeps
  // its least; nothing scrolls sideways.
  header->resizeSection(2, 5000);
  LoadSettingsFile(dir.File("setup.inf"), read);
  EXPECT_EQ(read.columnWidths[2], listWidth - 20 - 36 - 130 - kMinColumnWidth);
  EXPECT_EQ(window->MessageList()->columnWidth(3), kMinColumnWidth);
  window->SelectOnlyRow(29);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->MessageList()->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(header->sectionViewportPosition(0), 0);
  EXPECT_EQ(window->MessageList()->columnWidth(0), 36);
  // The next start shows the widths kept.
  header->resizeSection(2, 120);
  Load();
  app->settings.selectedFolder = u"inbox";
  Open();
  EXPECT_EQ(window->MessageList()->columnWidth(1), 130);
  EXPECT_EQ(window->MessageList()->columnWidth(2), 120);
}

// A mail run's end fills nothing again: the rows followed the store while the
// run stored mail, and the selection stays; an empty list gets its top row.
TEST_F(MainWindowTest, TheEndOfAMailRunKeepsTheRowsAndTheSelection) {
  Load();
  AddMessage(Inbox(), u"old one");
  AddMessage(Inbox(), u"old two");
  app->settings.selectedFolder = u"inbox";
  Open();
  window->SelectOnlyRow(1);
  Message* marked = window->CurrentMessage();
  QSignalSpy reset(&window->Model(), &QAbstractItemModel::modelReset);
  TheStore().Batch([&] { AddMessage(Inbox(), u"received", true); });
  window->MailRunEnded();
  EXPECT_EQ(reset.count(), 0);
  EXPECT_EQ(window->Model().rowCount(), 3);
  EXPECT_EQ(window->CurrentMessage(), marked);
  EXPECT_EQ(window->SelectedRows(), std::vector<int>{1});
  // Shown empty before the run, the list marks its first row after it.
  window->FolderTree()->setCurrentIndex(window->IndexOfFolder(u"sent"));
  ASSERT_EQ(window->CurrentMessage(), nullptr);
  Folder& sent = TheStore().FolderAt(Store::kSent);
  AddMessage(sent, u"arrived");
  window->MailRunEnded();
  ASSERT_NE(window->CurrentMessage(), nullptr);
  EXPECT_EQ(*window->CurrentMessage()->Subject(), u"arrived");
}

TEST_F(MainWindowTest, CommandsWithoutAFunctionDoNothing) {
  Open();
  const std::string before = SettingsBytes();
  for (const int id : {107, 108, 113, 129, 136, 141, 0, -1}) RunCommand(window->Target(), id);
  EXPECT_EQ(SettingsBytes(), before);
  ASSERT_NE(FindCommand(kCmdNewLetter), nullptr);
  EXPECT_EQ(FindCommand(kCmdOpen)->capture, Capture::WhenActed);
}

TEST_F(MainWindowTest, AHundredThousandRowsMakeNoWidgets) {
  Load();
  Folder& inbox = Inbox();
  // The entries go straight into the folder without message files, which keeps this many rows
  // affordable. The folder takes over each entry, and 100000 + i gives every one a different name
  // of six digits.
  for (int i = 0; i < 100000; ++i) {
    auto entry = std::make_unique<Entry>();
    entry->name = Utf8ToUtf16(std::to_string(100000 + i));
    entry->subject = u"subject";
    inbox.AppendEntry(std::move(entry));
  }
  app->settings.selectedFolder = u"inbox";
  const int widgetsBefore = static_cast<int>(QApplication::allWidgets().size());
  Open();
  EXPECT_EQ(window->Model().rowCount(), 100000);
  const int widgetsAfter = static_cast<int>(QApplication::allWidgets().size());
  // The limit covers the whole window with its menus and buttons. One widget per row would add
  // 100000.
  EXPECT_LT(widgetsAfter - widgetsBefore, 200);
  window->MessageList()->scrollToBottom();
  QCoreApplication::processEvents();
  // The top visible row is checked, not the last one. The margin of 1000 rows makes the test
  // independent of row height and window size.
  EXPECT_GT(window->MessageList()->indexAt(QPoint(0, 0)).row(), 99000);
}

// A message file the store cannot read (larger than a letter, or damaged)
// selected when the client starts: the window opens, the preview says the
// message cannot be read, the commands that need its content do nothing,
// and the file is left as it is.
TEST_F(MainWindowTest, AnUnreadableMessageNeverStopsTheClient) {
  struct Row {
    const char* name;
    std::u16string units;
  };
  const Row rows[] = {
      {"larger than a letter",
       u"FP\1" + std::u16string(1, u'\0') + u"\0\0Body:" + std::u16string(kMaxMessageFileUnits, u'x')},
      {"foreign signature", u"XY junk"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Load();
    Message& message = AddMessage(Inbox(), u"unreadable");
    test::WriteUnits(message.Path(), row.units);
    const std::u16string name = message.Name();
    const std::string path = message.Path();
    Load();
    app->settings.selectedFolder = u"inbox";
    app->settings.selectedMessage = name;
    Open();
    ASSERT_NE(window->CurrentMessage(), nullptr);
    EXPECT_FALSE(FatalErrorPending());
    EXPECT_TRUE(window->Preview()->UnreadableText().startsWith(QStringLiteral("This message cannot be read")))
        << window->Preview()->UnreadableText().toStdString();
    const size_t drafts = TheStore().Drafts().EntryCount();
    RunCommand(window->Target(), kCmdReply);
    RunCommand(window->Target(), kCmdForward);
    EXPECT_EQ(TheStore().Drafts().EntryCount(), drafts);
    EXPECT_FALSE(OpenCurrentMessageCommand(window->Target()));
    EXPECT_FALSE(FatalErrorPending());
    EXPECT_EQ(test::ReadUnits(path), row.units);
    window.reset();
    std::filesystem::remove(path);
  }
}

// The preview reads a message's file when the message becomes current; the
// paint after that reads only memory.
TEST_F(MainWindowTest, ThePreviewReadsItsMessageWhenItBecomesCurrent) {
  Load();
  AddMessage(Inbox(), u"first");
  Message& made = AddMessage(Inbox(), u"second");
  made.SetBody(u"Hello");
  ASSERT_TRUE(made.SaveMessage());
  Load();  // a fresh start: no message in memory
  app->settings.selectedFolder = u"inbox";
  Open();
  Message& second = *Inbox().MessageAt(1);
  ASSERT_FALSE(second.Loaded());
  window->SelectOnlyRow(1);
  EXPECT_TRUE(second.Loaded());
  EXPECT_EQ(window->Preview()->ShownMessage(), &second);
  // The file gone, the pane still paints the letter and no error is raised.
  ASSERT_TRUE(std::filesystem::remove(second.Path()));
  window->Preview()->repaint();
  EXPECT_FALSE(FatalErrorPending());
  const QImage& picture = window->Preview()->Picture();
  bool inked = false;
  for (int y = 3; y < picture.height() - 3 && !inked; ++y)
    for (int x = 3; x < picture.width() - 3 && !inked; ++x)
      inked = picture.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_TRUE(inked);
}

// A received Subject of 20 MB: the row, the caption and the preview show its
// start, and the list paints as any other.
TEST_F(MainWindowTest, ASubjectOfTwentyMegabytesShowsItsStart) {
  Load();
  const std::u16string subject = u"Start " + std::u16string(10'000'000, u'x');
  AddMessage(Inbox(), subject);
  app->settings.selectedFolder = u"inbox";
  Open();
  ASSERT_EQ(window->Model().rowCount(), 1);
  const QString cell = window->Model().data(window->Model().index(0, 3), Qt::DisplayRole).toString();
  EXPECT_EQ(static_cast<size_t>(cell.size()), kMaxShownTextUnits);
  EXPECT_TRUE(cell.startsWith(QStringLiteral("Start xxx")));
  EXPECT_EQ(window->Model().data(window->Model().index(0, 0), kSubjectRole).toString(), cell);
  EXPECT_EQ(window->SubjectCaption()->text(), QStringLiteral("Subject: ") + cell);
  window->MessageList()->viewport()->repaint();
  window->SubjectCaption()->repaint();
  // The message itself keeps all of it.
  EXPECT_EQ(window->CurrentMessage()->Subject()->size(), subject.size());
}

}  // namespace
}  // namespace vellumite

namespace vellumite {
namespace {

using FolderTreeTest = ShellFixture;

TEST_F(FolderTreeTest, TheTreeIsBuiltAgainWhenTheFolderListChanges) {
  Load();
  AddMessage(Inbox(), u"kept");
  app->settings.selectedFolder = u"inbox";
  Open();
  Folder& projects = TheStore().NewFolder(u"Projects", &Inbox());
  QCoreApplication::processEvents();
  const QModelIndex item = window->IndexOfFolder(projects.Name());
  ASSERT_TRUE(item.isValid());
  EXPECT_EQ(item.parent(), window->IndexOfFolder(u"inbox"));
  EXPECT_EQ(item.data().toString(), QStringLiteral("Projects"));
  EXPECT_EQ(window->Folders().FolderCount(), 6u);
  // The folder shown stays selected with its rows.
  EXPECT_EQ(window->CurrentFolder(), &Inbox());
  EXPECT_EQ(window->Model().rowCount(), 1);
  // Deleted once, the folder shown moves under the trash and stays shown.
  window->FolderTree()->setCurrentIndex(item);
  EXPECT_EQ(window->CurrentFolder(), &projects);
  projects.DeleteFolder();
  QCoreApplication::processEvents();
  ASSERT_TRUE(window->IndexOfFolder(projects.Name()).isValid());
  EXPECT_EQ(window->IndexOfFolder(projects.Name()).parent(), window->IndexOfFolder(u"trash"));
  EXPECT_EQ(window->CurrentFolder(), &projects);
  // Deleted from the trash, it is gone: no folder selected, no rows.
  projects.DeleteFolder();
  QCoreApplication::processEvents();
  EXPECT_FALSE(window->IndexOfFolder(projects.Name()).isValid());
  EXPECT_EQ(window->CurrentFolder(), nullptr);
  EXPECT_EQ(window->Model().rowCount(), 0);
}

}  // namespace
}  // namespace vellumite
