// The main window's commands on the real window and store, offscreen: the
// letters they make, what they do to the folders and the rows, and the
// dialogs they open.

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <functional>
#include <map>

#include "document/model/codes.h"
#include "platform/qt/desktop_open.h"
#include "shell/commands/command_ids.h"
#include "shell/commands/command_table.h"
#include "shell/commands/dialog_commands.h"
#include "shell/commands/message_commands.h"
#include "shell/main_window/folder_tree_model.h"
#include "shell/main_window/message_list_model.h"
#include "store/entry.h"
#include "store/names.h"
#include "tests/support/notation.h"
#include "tests/ui/shell_fixture.h"
#include "tex/tex_export.h"
#include "text/warnings.h"
#include "transport/mime_compose.h"
#include "widgets/dialog_host.h"

namespace vellumite {
namespace {

// Replies and forwards put these two line ends ahead of each quoted text.
const std::u16string kTwoLineEnds = {static_cast<char16_t>(LineEnd), static_cast<char16_t>(LineEnd)};

class ShellCommandsTest : public ShellFixture {
 protected:
  // The main window showing `folder`, with `rows` selected (the first holds
  // the selection mark).
  void Show(Folder& folder, std::vector<int> rows = {0}) {
    app->settings.selectedFolder = folder.Name();
    // The window is opened once, on the folder just put into the settings. Later calls reuse it
    // and only change the folder and the rows.
    if (!window) Open();
    SelectFolder(folder);
    Select(rows);
  }
  // Goes through the folder tree, as a user's choice would. A failed ASSERT ends only this helper
  // and not the test that called it, as in the other helpers here.
  void SelectFolder(Folder& folder) {
    window->FolderTree()->setCurrentIndex(window->IndexOfFolder(folder.Name()));
    ASSERT_EQ(window->CurrentFolder(), &folder);
  }
  void Select(const std::vector<int>& rows) {
    // With no rows the selection is left as it is, which gives a freshly opened window without a
    // selection mark.
    if (rows.empty()) return;
    window->SelectOnlyRow(rows[0]);
    for (size_t i = 1; i < rows.size(); ++i) {
      // The further rows are added through the selection model, so the mark stays on the first.
      // With {3, 0, 1} all three rows are selected and row 3 has the mark.
      window->MessageList()->selectionModel()->select(
          window->Model().index(rows[i], 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  // The newest message of the drafts folder.
  Message& NewestDraft() {
    // Takes the last entry, as new letters are added at the end. The folder must not be empty, or
    // the index would wrap round.
    Folder& drafts = TheStore().Drafts();
    return *drafts.MessageAt(drafts.EntryCount() - 1);
  }
  static void PickFolder(QDialog& dialog, const char* treeId, const QString& caption) {
    auto* tree = dialog.findChild<QTreeView*>(treeId);
    ASSERT_NE(tree, nullptr);
    // Looks through the whole tree for the exact caption; -1 asks for all the matches. A caption
    // that occurs twice fails the next check, so the wrong folder is never chosen unnoticed.
    const QModelIndexList items = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, caption,
                                                       -1, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(items.size(), 1);
    tree->setCurrentIndex(items[0]);
  }
  // Sends the dialog the command its button would send, by the control's number, without needing a
  // mouse click.
  static void Press(QDialog& dialog, int id) { SendDialogMessage(dialog, DialogMessage::Command, id); }

  std::vector<std::u16string> Subjects(Folder& folder) {
    std::vector<std::u16string> subjects;
    for (size_t i = 0; i < folder.EntryCount(); ++i) {
      // Deleted entries still stand in the folder's list, so they have to be passed over here.
      if (!folder.EntryAt(i).deleted) subjects.push_back(folder.EntryAt(i).subject);
    }
    return subjects;
  }
  // Every file of the program directory with its bytes.
  std::map<std::string, std::string> Files() {
    // The map is ordered by path, so two snapshots compare equal whatever order the directory is
    // walked in.
    std::map<std::string, std::string> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(dir.Dir())) {
      if (!item.is_regular_file()) continue;
      std::ifstream in(item.path(), std::ios::binary);
      files[item.path().string()] =
          std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return files;
  }
};

// A reply goes where the mail's Reply-To says, and joins its thread: it
// answers the mail's id and carries the ids before it, and sends them.
TEST_F(ShellCommandsTest, AReplyAnswersReplyToAndCarriesTheThread) {
  Load();
  Message& original = AddMessage(Inbox(), u"thread");
  original.SetFrom(u"Ada <ada@example.org>");
  original.SetReplyTo(u"List <list@example.org>");
  original.SetMessageId(u"<m2@example.org>");
  original.SetReferences(u"<m0@example.org> <m1@example.org>");
  original.SaveMessage();
  Show(Inbox());
  RunCommand(window->Target(), kCmdReply);
  Message& reply = NewestDraft();
  EXPECT_EQ(reply.To(), u"\"List\" <list@example.org>");
  EXPECT_EQ(reply.InReplyTo(), u"<m2@example.org>");
  // The mail's own id is added after the ids it carried, so the thread stays in order from m0 to
  // m2.
  EXPECT_EQ(reply.References(), u"<m0@example.org> <m1@example.org> <m2@example.org>");
  // The letter is composed with the account as sender, so the account gets its address first.
  app->currentAccount->SetOwnAddress(u"bob@example.org");
  const std::string sent = ComposeMail(DraftOfMessage(*app->currentAccount, reply, 1800000000)).bytes;
  // The line ends on both sides are part of the search, so the header must stand as a whole line
  // with nothing more in it.
  EXPECT_NE(sent.find("\r\nIn-Reply-To: <m2@example.org>\r\n"), std::string::npos) << sent.substr(0, 600);
  EXPECT_NE(sent.find("\r\nReferences: <m0@example.org> <m1@example.org> <m2@example.org>\r\n"),
            std::string::npos);
}

// Mail whose text holds TeX is answered, forwarded and copied with the
// formulas the preview shows; with the reading turned off, with its text.
TEST_F(ShellCommandsTest, RepliesForwardsAndCopiesQuoteTheFormulasTheMailShows) {
  Load();
  Message& original = AddMessage(Inbox(), u"tex");
  original.SetComposed(false);
  original.SetBody(u"Sum $\\frac{a}{b}$ here" + std::u16string(1, static_cast<char16_t>(LineEnd)));
  // Marks the body as text that came with mail; the two passes below then differ only in whether
  // its TeX is read.
  original.SetOrigin(BodyOrigin::MailText);
  ASSERT_TRUE(original.SaveMessage());
  Show(Inbox());
  const std::u16string fraction = Codes("$(F(a|b))");
  for (const MailTeX tex : {MailTeX::Read, MailTeX::AsText}) {
    SCOPED_TRACE(tex == MailTeX::Read ? "read" : "as text");
    window->SetMailTeXShown(tex);
    RunCommand(window->Target(), kCmdReply);
    const std::u16string reply(NewestDraft().Body());
    // The reply has made a letter and opened it, so the mail gets the mark again before it is
    // forwarded.
    Select({0});
    RunCommand(window->Target(), kCmdForward);
    const std::u16string forward(NewestDraft().Body());
    Show(Inbox());
    RunCommand(window->Target(), kCmdCopyClipboard);
    // An empty clipboard becomes an empty text here, so it fails the search below and does not
    // throw.
    for (const std::u16string& quote : {reply, forward, clipboard.codes.value_or(u"")}) {
      if (tex == MailTeX::Read) {
        EXPECT_NE(quote.find(u"Sum " + fraction + u" here"), std::u16string::npos) << Notation(quote);
        EXPECT_EQ(quote.find(u"\\frac"), std::u16string::npos);
      } else {
        EXPECT_NE(quote.find(original.QuotedText()), std::u16string::npos) << Notation(quote);
      }
    }
  }
  // The mail itself keeps its text.
  EXPECT_EQ(original.Origin(), BodyOrigin::MailText);
  EXPECT_NE(original.Body().find(u"\\frac{a}{b}"), std::u16string_view::npos);
}

TEST_F(ShellCommandsTest, AReplyToAReplyHasReTwice) {
  Load();
  Message& original = AddMessage(Inbox(), u"x");
  original.SetFrom(u"Ada <ada@example.org>");
  original.SaveMessage();
  Show(Inbox());
  RunCommand(window->Target(), kCmdReply);
  Message& reply = NewestDraft();
  EXPECT_EQ(reply.Subject(), u"Re: x");
  EXPECT_EQ(reply.To(), u"\"Ada\" <ada@example.org>");
  // A reply to the sender alone has no Cc at all, which is not the same as an empty one.
  EXPECT_FALSE(reply.Cc().has_value());
  EXPECT_TRUE(reply.Date().has_value());
  EXPECT_EQ(reply.Body(), kTwoLineEnds + original.QuotedText());

  SelectFolder(TheStore().Drafts());
  // The reply is the newest draft and so the last row; the next command has to act on it and not
  // on the mail in the inbox.
  Select({window->Model().rowCount() - 1});
  ASSERT_EQ(window->CurrentMessage(), &reply);
  RunCommand(window->Target(), kCmdReplyAlias);
  EXPECT_EQ(NewestDraft().Subject(), u"Re: Re: x");
  // The new letter is the selected row of the drafts folder shown.
  EXPECT_EQ(window->CurrentMessage(), &NewestDraft());
  // One window for each of the two replies: the menu's form of the command opens its letter as
  // well when there is a current message.
  EXPECT_EQ(app->letterWindows.size(), 2u);
}

TEST_F(ShellCommandsTest, ReplyToAllLeavesOutTheOwnAddressAndRepeats) {
  Load();
  app->currentAccount->SetOwnAddress(u"me@example.org");
  Message& original = AddMessage(Inbox(), u"plans");
  original.SetFrom(u"a@example.org");
  original.SetTo(u"Me <me@example.org>, b@example.org");
  original.SetCc(u"a@example.org");
  original.SaveMessage();
  Show(Inbox());
  RunCommand(window->Target(), kCmdReplyAll);
  Message& reply = NewestDraft();
  EXPECT_EQ(reply.To(), u"a@example.org");
  EXPECT_EQ(reply.Cc(), u"b@example.org, a@example.org");
  EXPECT_EQ(reply.Subject(), u"Re: plans");
}

TEST_F(ShellCommandsTest, ForwardQuotesEverySelectedMessageInRowOrder) {
  Load();
  Message& first = AddMessage(Inbox(), u"one");
  Message& second = AddMessage(Inbox(), u"two");
  AddMessage(Inbox(), u"not selected");
  Message& third = AddMessage(Inbox(), u"three");
  // Row 3 has the selection mark, yet the subject and the first quote come from row 0: the order
  // of the rows counts, not the order of selecting. Row 2 is left out.
  Show(Inbox(), {3, 0, 1});
  RunCommand(window->Target(), kCmdForward);
  Message& forward = NewestDraft();
  EXPECT_EQ(forward.Subject(), u"Fw: one");
  EXPECT_FALSE(forward.To().has_value());
  const std::u16string expected = kTwoLineEnds + first.QuotedText() + kTwoLineEnds + second.QuotedText() +
                                  kTwoLineEnds + third.QuotedText();
  // Compares only the beginning, so the letter may go on after the last quote.
  EXPECT_EQ(std::u16string(forward.Body()).substr(0, expected.size()), expected);
}

TEST_F(ShellCommandsTest, TheButtonsWithoutASelectionMarkMakeANewLetter) {
  Load();
  Show(Inbox(), {});
  for (const int id : {kCmdReply, kCmdReplyAll, kCmdForward}) {
    SCOPED_TRACE(id);
    const size_t before = TheStore().Drafts().EntryCount();
    RunCommand(window->Target(), id);
    EXPECT_EQ(TheStore().Drafts().EntryCount(), before + 1);
    // A letter without a subject is a plain new one; a reply or forward would begin with "Re:" or
    // "Fw:".
    EXPECT_FALSE(NewestDraft().Subject().has_value());
    EXPECT_EQ(app->letterWindows.back()->ShownMessage(), &NewestDraft());
  }
  // The menu's reply without a current message keeps its new message
  // unopened.
  const size_t open = app->letterWindows.size();
  RunCommand(window->Target(), kCmdReplyAlias);
  EXPECT_EQ(app->letterWindows.size(), open);
}

TEST_F(ShellCommandsTest, DeleteMovesToTheTrashAndRemovesThere) {
  Load();
  AddMessage(Inbox(), u"keep");
  Message& gone = AddMessage(Inbox(), u"gone");
  AddMessage(Inbox(), u"also gone");
  Show(Inbox(), {1, 2});
  RunCommand(window->Target(), kCmdDelete);
  EXPECT_EQ(RowSubjects(), std::vector<QString>{"keep"});
  EXPECT_EQ(Subjects(TheStore().Trash()), (std::vector<std::u16string>{u"gone", u"also gone"}));
  // Both selected rows are gone, so the mark has moved to a row that is left.
  EXPECT_NE(window->CurrentMessage(), nullptr);
  // On disk too: both indexes were written.
  auto reopened = std::make_unique<Store>();
  // A second store on the same directory sees what was written: two entries in the trash and one
  // in the inbox.
  reopened->OpenStore(dir.Dir(), u"main");
  EXPECT_EQ(reopened->Trash().EntryCount(), 2u);
  EXPECT_EQ(reopened->FolderAt(Store::kInbox).EntryCount(), 1u);

  Show(TheStore().Trash(), {0});
  // The same message object now lies in the trash, so the first delete moved it and did not make a
  // copy.
  ASSERT_EQ(window->CurrentMessage(), &gone);
  RunCommand(window->Target(), kCmdDelete);
  EXPECT_EQ(RowSubjects(), std::vector<QString>{"also gone"});
  // In the trash there is nowhere further to move to, so the second delete removes the message for
  // good and leaves its neighbour.
  EXPECT_TRUE(gone.Removed());
}

// Answers the question the command asks: its text, then Yes or No.
void Answer(QDialog& dialog, QString& text, QMessageBox::StandardButton button) {
  // The cast gives null when some other dialog has opened, so the test fails there and does not
  // click on it.
  auto* box = qobject_cast<QMessageBox*>(&dialog);
  ASSERT_NE(box, nullptr);
  text = box->text();
  // The click ends the message box, which lets the command that is waiting for the answer go on.
  QTest::mouseClick(box->button(button), Qt::LeftButton);
}

TEST_F(ShellCommandsTest, EmptyTrashRemovesANestedTreeAfterOneQuestion) {
  Open();
  Folder& outer = TheStore().NewFolder(u"Outer", &Inbox());
  Folder& inner = TheStore().NewFolder(u"Inner", &outer);
  Folder& innermost = TheStore().NewFolder(u"Innermost", &inner);
  Folder& kept = TheStore().NewFolder(u"Kept", &Inbox());
  // The paths are copied now because the folders and messages that know them no longer exist when
  // the files are checked at the end.
  std::vector<std::string> gone = {outer.IndexPath(), inner.IndexPath(), innermost.IndexPath()};
  for (Folder* folder : {&inner, &innermost}) gone.push_back(AddMessage(*folder, u"inside").Path());
  Message& trashed = AddMessage(TheStore().Trash(), u"old");
  gone.push_back(trashed.Path());
  const std::string keptFile = AddMessage(kept, u"kept").Path();
  QCoreApplication::processEvents();  // the tree is built again
  SelectFolder(outer);
  // Moves only the outer folder under the trash; Inner and Innermost come along because they still
  // name their parents.
  ASSERT_TRUE(DeleteSelectedFolder(window->Target()));
  QCoreApplication::processEvents();
  EXPECT_EQ(window->IndexOfFolder(outer.Name()).parent(), window->IndexOfFolder(u"trash"));
  // The File menu's item, as the user chooses it; No leaves everything.
  QAction* item = nullptr;
  // The File menu is the first in the menu bar, and the item is found by its text.
  for (QAction* action : window->menuBar()->actions().front()->menu()->actions())
    if (action->text() == QStringLiteral("Empty Trash")) item = action;
  ASSERT_NE(item, nullptr);
  QString question;
  WithDialog([&](QDialog& dialog) { Answer(dialog, question, QMessageBox::No); }, [&] { item->trigger(); });
  // The folders are the three nested ones. The messages are the two inside Inner and Innermost and
  // the one put straight into the trash, so the question counts through the whole tree. "Kept" and
  // its message are not counted.
  EXPECT_EQ(
      question,
      QStringLiteral("3 folder(s) and 3 message(s) in the trash will be removed for good. Empty the trash?"));
  EXPECT_FALSE(outer.Deleted());
  EXPECT_FALSE(trashed.Removed());
  WithDialog([&](QDialog& dialog) { Answer(dialog, question, QMessageBox::Yes); }, [&] { item->trigger(); });
  QCoreApplication::processEvents();  // the tree is built again
  for (Folder* folder : {&outer, &inner, &innermost}) {
    EXPECT_TRUE(folder->Deleted());
    EXPECT_FALSE(window->IndexOfFolder(folder->Name()).isValid());
  }
  EXPECT_TRUE(trashed.Removed());
  EXPECT_EQ(window->Folders().rowCount(window->IndexOfFolder(u"trash")), 0);
  EXPECT_TRUE(window->IndexOfFolder(kept.Name()).isValid());
  // Nothing is left to ask about.
  QTimer::singleShot(0, [] { ASSERT_EQ(QApplication::activeModalWidget(), nullptr); });
  // Had a question opened, this call would wait in the dialog's event loop, where the timer above
  // would fire and find the modal window.
  item->trigger();
  // The files go when the store is let go at the end of the run.
  const std::vector<std::u16string> names = {outer.Name(), inner.Name(), innermost.Name()};
  // The window shows what the app owns, so it goes first and the app last. The folder names were
  // copied just before, as the folders end with the app.
  window.reset();
  scope.reset();
  app.reset();
  for (const std::string& path : gone) EXPECT_FALSE(test::Exists(path)) << path;
  EXPECT_TRUE(test::Exists(keptFile));
  // Loads the account from disk again, to see that the folders have left the stored list as well
  // as the directory.
  Load();
  for (const std::u16string& name : names) EXPECT_EQ(TheStore().FindFolder(name), nullptr);
}

TEST_F(ShellCommandsTest, AFolderWhoseParentIsGoneShowsUnderTheTrashAndOneDeleteRemovesIt) {
  std::u16string name;
  std::string index, file;
  {
    Load();
    Folder& left = TheStore().NewFolder(u"Left over", nullptr);
    // An older run emptied the trash and left this folder naming its parent.
    left.SetParentName(u"987");
    // The parent's name was changed directly on the folder, so the list is marked as changed by
    // hand before it is saved.
    TheStore().MarkDirty();
    ASSERT_TRUE(TheStore().SaveFolderList());
    name = left.Name();
    index = left.IndexPath();
    file = AddMessage(left, u"inside").Path();
  }
  // Starts over from the files. The folder of the first run is gone with it, so only the copied
  // name and paths are used from here on.
  Load();
  Open();
  Folder* left = TheStore().FindFolder(name);
  ASSERT_NE(left, nullptr);
  const QModelIndex item = window->IndexOfFolder(name);
  ASSERT_TRUE(item.isValid());
  EXPECT_EQ(item.parent(), window->IndexOfFolder(u"trash"));
  SelectFolder(*left);
  window->FolderTree()->setFocus();
  // The folder counts as being in the trash already, so one press removes it for good with no move
  // before it. The files themselves go only when the app is let go below.
  QTest::keyClick(window->FolderTree(), Qt::Key_Delete);
  QCoreApplication::processEvents();  // the tree is built again
  EXPECT_TRUE(left->Deleted());
  EXPECT_FALSE(window->IndexOfFolder(name).isValid());
  window.reset();
  scope.reset();
  app.reset();
  EXPECT_FALSE(test::Exists(index));
  EXPECT_FALSE(test::Exists(file));
}

TEST_F(ShellCommandsTest, TheStandardFoldersCannotBeDeleted) {
  Open();
  // The standard folders are the first ones in the store, so counting from 0 reaches each of them.
  for (size_t i = 0; i < kStandardFolderCount; ++i) {
    Folder& folder = TheStore().FolderAt(i);
    SCOPED_TRACE(Utf16ToUtf8(folder.Name()));
    SelectFolder(folder);
    EXPECT_FALSE(DeleteSelectedFolder(window->Target()));
    EXPECT_FALSE(folder.Deleted());
    // An empty parent name shows that the refused folder was not moved under the trash either.
    EXPECT_EQ(folder.ParentName(), u"");
  }
}

TEST_F(ShellCommandsTest, CopyToTheFolderShownAddsRowsMoveThereDoesNothing) {
  Load();
  AddMessage(Inbox(), u"a");
  AddMessage(Inbox(), u"b");
  Show(Inbox(), {0, 1});
  WithDialog(
      [](QDialog& dialog) {
        PickFolder(dialog, "105", "Inbox");
        Press(dialog, 101);  // move into the folder shown: nothing, the dialog stays
        // Control 100 copies and 101 moves. The dialog is still open here only because moving into
        // the folder already shown was refused.
        Press(dialog, 100);
      },
      [&] { RunCommand(window->Target(), kCmdCopyTo); });
  // The two copies come after the originals, so rows 0 and 2 are both "a" for the move that
  // follows.
  EXPECT_EQ(RowSubjects(), (std::vector<QString>{"a", "b", "a", "b"}));
  EXPECT_EQ(Subjects(Inbox()).size(), 4u);

  Select({0, 2});
  WithDialog(
      [](QDialog& dialog) {
        PickFolder(dialog, "105", "Sent");
        Press(dialog, 101);
      },
      [&] { RunCommand(window->Target(), kCmdMoveTo); });
  // Original and copy of "a" have both gone to Sent, in row order, and the two "b" have closed up.
  EXPECT_EQ(RowSubjects(), (std::vector<QString>{"b", "b"}));
  EXPECT_EQ(Subjects(TheStore().FolderAt(Store::kSent)), (std::vector<std::u16string>{u"a", u"a"}));
}

TEST_F(ShellCommandsTest, TheNewFolderDialogMakesAFolderUnderTheChosenOne) {
  Open();
  const size_t before = TheStore().FolderCount();
  WithDialog(
      [](QDialog& dialog) {
        Press(dialog, 100);  // without a name the dialog stays
        dialog.findChild<QLineEdit*>("102")->setText("Projects");
        PickFolder(dialog, "103", "Inbox");
        Press(dialog, 100);
      },
      [&] { RunCommand(window->Target(), kCmdNewFolder); });
  ASSERT_EQ(TheStore().FolderCount(), before + 1);
  // A new folder is added at the end of the store, so its index is the count from before.
  Folder& made = TheStore().FolderAt(before);
  EXPECT_EQ(made.Caption(), u"Projects");
  EXPECT_EQ(made.ParentName(), u"inbox");
  // The tree is built again by a queued event, so the new item can be looked up only after the
  // events have run.
  QCoreApplication::processEvents();
  ASSERT_TRUE(window->IndexOfFolder(made.Name()).isValid());
  EXPECT_EQ(window->IndexOfFolder(made.Name()).parent(), window->IndexOfFolder(u"inbox"));
}

TEST_F(ShellCommandsTest, MarkCommandsChangeTheRowsTheTreeAndTheIndex) {
  Load();
  AddMessage(Inbox(), u"a", true);
  AddMessage(Inbox(), u"b", true);
  AddMessage(Inbox(), u"c");
  Show(Inbox(), {0, 1});
  // A persistent index keeps pointing at the inbox item while the model changes, so it can be
  // asked again after each command.
  const QPersistentModelIndex inboxItem = window->IndexOfFolder(u"inbox");
  RunCommand(window->Target(), kCmdMarkRead);
  EXPECT_EQ(Inbox().UnreadCount(), 0u);
  EXPECT_FALSE(inboxItem.data(Qt::FontRole).value<QFont>().bold());
  RunCommand(window->Target(), kCmdMarkUnread);
  EXPECT_EQ(Inbox().UnreadCount(), 2u);
  EXPECT_TRUE(inboxItem.data(Qt::FontRole).value<QFont>().bold());
  EXPECT_TRUE(window->Model().data(window->Model().index(0, 3), kUnreadRole).toBool());
  RunCommand(window->Target(), kCmdToggleMark);
  EXPECT_TRUE(Inbox().EntryAt(0).marked && Inbox().EntryAt(1).marked && !Inbox().EntryAt(2).marked);
  EXPECT_EQ(window->Model().data(window->Model().index(0, 0), kStateImageRole).toInt(), 4);
  RunCommand(window->Target(), kCmdAllUnread);
  // This command takes the whole folder: "c" was neither selected nor unread before, and makes the
  // count 3.
  EXPECT_EQ(Inbox().UnreadCount(), 3u);
  RunCommand(window->Target(), kCmdAllRead);
  EXPECT_EQ(Inbox().UnreadCount(), 0u);
  EXPECT_FALSE(inboxItem.data(Qt::FontRole).value<QFont>().bold());
  auto reopened = std::make_unique<Store>();
  // Nothing was saved by hand, so the read states and marks found here were written by the
  // commands themselves.
  reopened->OpenStore(dir.Dir(), u"main");
  EXPECT_EQ(reopened->FolderAt(Store::kInbox).UnreadCount(), 0u);
  EXPECT_TRUE(reopened->FolderAt(Store::kInbox).EntryAt(1).marked);

  RunCommand(window->Target(), kCmdSelectAll);
  EXPECT_EQ(window->SelectedRows(), (std::vector<int>{0, 1, 2}));
  RunCommand(window->Target(), kCmdDeselectAll);
  // One row is left: row 0, which had the mark, stays selected.
  EXPECT_EQ(window->SelectedRows(), std::vector<int>{0});
}

TEST_F(ShellCommandsTest, CopyToClipboardPutsTheQuotedTextInThreeForms) {
  Load();
  Message& message = AddMessage(Inbox(), u"Caf\u00e9 \u20ac");
  Show(Inbox());
  RunCommand(window->Target(), kCmdCopyClipboard);
  // All three forms go to the clipboard in a single put, so none of them can stem from an earlier
  // copy.
  ASSERT_EQ(clipboard.puts, 1);
  EXPECT_EQ(clipboard.codes, message.QuotedText());
  EXPECT_EQ(clipboard.text, ToTeX(message.QuotedText()));
  ASSERT_TRUE(clipboard.narrowText.has_value());
  // In Windows-1252 the accented e is E9 and the euro sign 80. In Latin-1 the euro sign has no
  // place, so this tells the two encodings apart.
  EXPECT_NE(clipboard.narrowText->find("Caf\xE9 \x80"), std::string::npos);
}

TEST_F(ShellCommandsTest, CommandsWithoutActionChangeNothing) {
  Load();
  AddMessage(Inbox(), u"a", true);
  Show(Inbox());
  // A snapshot of all files with their contents. The message is unread, so a command that marked
  // it would change the index and be noticed.
  const auto before = Files();
  const size_t rows = window->Model().rowCount();
  // (136 and 137 were free too; they are the View menu's zoom now.)
  for (const int id : {107, 108, 109, 110, 111, 112, 113, 129}) {
    RunCommand(window->Target(), id);
  }
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(static_cast<size_t>(window->Model().rowCount()), rows);
  EXPECT_EQ(app->letterWindows.size(), 0u);
}

TEST_F(ShellCommandsTest, TheAboutBoxNamesThePlatformAndHelpOpensTheIndexPage) {
  Open();
  WithDialog(
      [](QDialog& dialog) {
        auto* product = dialog.findChild<QLabel*>("product");
        ASSERT_NE(product, nullptr);
        EXPECT_EQ(product->text(), "Vellumite, Linux Edition");
        EXPECT_EQ(dialog.size(), QSize(281, 157));
        Press(dialog, 100);
      },
      [&] { RunCommand(window->Target(), kCmdAbout); });
  // The directory already ends in a separator, so "Help" is joined to it directly.
  EXPECT_EQ(HelpIndexPath(), QString::fromStdString(dir.Dir()) + "Help/index.html");
}

TEST_F(ShellCommandsTest, EnterInTheNewFolderDialogCreatesAndAnEmptyNameIsRefused) {
  Open();
  struct Case {
    const char* name;
    QString text;
    bool inTree;  // Enter pressed in the dialog's tree instead of the name
    bool made;
  };
  const Case cases[] = {
      {"empty", "", false, false},
      {"blanks only", "   ", false, false},
      {"empty, Enter in the tree", "", true, false},
      {"a name", "Projects", false, true},
      {"a name, Enter in the tree", "Plans", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = TheStore().FolderCount();
    bool stayed = false;
    WithDialog(
        [&](QDialog& dialog) {
          auto* edit = dialog.findChild<QLineEdit*>("102");
          ASSERT_NE(edit, nullptr);
          QTest::keyClicks(edit, c.text);
          PickFolder(dialog, "103", "Inbox");
          // The cast gives both branches the same type, QWidget*, which the conditional needs.
          QWidget* target = c.inTree ? static_cast<QWidget*>(dialog.findChild<QTreeView*>("103")) : edit;
          QTest::keyClick(target, Qt::Key_Return);
          // Noted before Cancel, because an accepted name has closed the dialog by now and a
          // refused one leaves it open. Cancel is pressed only in the second case, so that the
          // command can return.
          stayed = dialog.isVisible();
          if (stayed) Press(dialog, 101);  // Cancel
        },
        [&] { RunCommand(window->Target(), kCmdNewFolder); });
    EXPECT_EQ(stayed, !c.made);
    // An ASSERT, as the lines below look at the entry at index `before`, which exists only when a
    // folder was added.
    ASSERT_EQ(TheStore().FolderCount(), before + (c.made ? 1 : 0));
    if (c.made) {
      EXPECT_EQ(TheStore().FolderAt(before).Caption(), c.text.toStdU16String());
      EXPECT_EQ(TheStore().FolderAt(before).ParentName(), u"inbox");
    }
  }
}

// The desktop as a test sees it: the URLs handed over, and whether it has a
// program for them; the warnings shown.
class DesktopWithoutBrowser {
 public:
  explicit DesktopWithoutBrowser(bool hasBrowser) {
    // The list and the answer are shared by all objects of this class, so each one clears and sets
    // them for its own case.
    Opened().clear();
    Answer() = hasBrowser;
    // The opener captures nothing and reaches the list and the answer through the static
    // functions. The answer it returns tells the program whether the desktop took the address.
    previousOpener_ = SetDesktopOpener([](const QUrl& url) {
      Opened().push_back(url);
      return Answer();
    });
    // This one captures the object itself, so the destructor has to put the old presenter back
    // before `warnings` is gone.
    previousPresenter_ = SetWarningPresenter([this](const std::u16string& title, const std::u16string& text) {
      warnings.push_back(QString::fromStdU16String(title) + ": " + QString::fromStdU16String(text));
    });
  }
  ~DesktopWithoutBrowser() {
    SetDesktopOpener(previousOpener_);
    SetWarningPresenter(std::move(previousPresenter_));
  }
  // A copy would restore the same opener and presenter a second time, and the presenter would
  // still write to the first object.
  DesktopWithoutBrowser(const DesktopWithoutBrowser&) = delete;
  DesktopWithoutBrowser& operator=(const DesktopWithoutBrowser&) = delete;

  static std::vector<QUrl>& Opened() {
    static std::vector<QUrl> urls;
    return urls;
  }
  std::vector<QString> warnings;

 private:
  static bool& Answer() {
    static bool answer = true;
    return answer;
  }
  DesktopOpener previousOpener_;
  WarningPresenter previousPresenter_;
};

TEST_F(ShellCommandsTest, EveryHelpOpensItsPageAndWithoutABrowserSaysSo) {
  Load();
  AddMessage(Inbox(), u"a");
  Show(Inbox());
  // The pages are expected in the test's own directory, so the answer does not depend on an
  // installed help.
  const QString help = QString::fromStdString(dir.Dir()) + "Help/";
  struct Case {
    const char* name;
    std::function<void()> ask;
    QString page;
  };
  const Case cases[] = {
      {"F1 in the message list",
       [&] {
         window->MessageList()->setFocus();
         QTest::keyClick(window->MessageList(), Qt::Key_F1);
       },
       help + "index.html"},
      {"Help / Contents", [&] { RunCommand(window->Target(), kCmdHelp); }, help + "index.html"},
      {"Help in the copy/move dialog",
       [&] {
         WithDialog(
             [](QDialog& dialog) {
               // 103 asks for help and 104 closes the dialog. The close is needed for the command
               // to return.
               Press(dialog, 103);
               EXPECT_TRUE(dialog.isVisible());  // the dialog stays open
               Press(dialog, 104);
             },
             [&] { RunCommand(window->Target(), kCmdCopyTo); });
       },
       help + "main-window-other.html"},
  };
  for (const bool hasBrowser : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (hasBrowser ? "" : ", no browser"));
      // Made anew for every case, so exactly one address and at most one warning can belong to it.
      DesktopWithoutBrowser desktop(hasBrowser);
      c.ask();
      ASSERT_EQ(DesktopWithoutBrowser::Opened().size(), 1u);
      EXPECT_EQ(DesktopWithoutBrowser::Opened()[0], QUrl::fromLocalFile(c.page));
      if (hasBrowser) {
        EXPECT_TRUE(desktop.warnings.empty());
      } else {
        ASSERT_EQ(desktop.warnings.size(), 1u);
        // The title comes first, then the page and an empty line, so the user can find the page
        // without a browser.
        EXPECT_TRUE(desktop.warnings[0].startsWith("Help: " + c.page + "\n\n"))
            << desktop.warnings[0].toStdString();
        EXPECT_TRUE(desktop.warnings[0].contains("no program for web pages"))
            << desktop.warnings[0].toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace vellumite

namespace vellumite {
namespace {

// What a command asks of the views, as lines.
class RecordingView : public CommandView {
 public:
  // The functions only note that they were called, in order. Nothing is really selected, so what a
  // command acts on is just what the test puts into the target.
  void SelectTopRow() override { asked.push_back("top row"); }
  void SelectMessage(Message&) override { asked.push_back("message"); }
  void SelectAllRows() override { asked.push_back("all rows"); }
  void DeselectAllRows() override { asked.push_back("no rows"); }
  void ShowFolderAgain() override { asked.push_back("folder again"); }
  void MailRunEnded() override { asked.push_back("mail run"); }
  bool ShutDown() override {
    // Agrees to shut down, so a command that asks is never held up by this view.
    asked.push_back("shut down");
    return true;
  }
  std::vector<std::string> asked;
};

using CommandTargetTest = ShellFixture;

// The commands act on what they are given, with no main window: the store
// changes, and the view is asked only for the selection afterwards.
TEST_F(CommandTargetTest, CommandsActOnTheTargetTheyAreGivenWithoutAWindow) {
  Load();
  Message& first = AddMessage(Inbox(), u"first", true);
  Message& second = AddMessage(Inbox(), u"second", true);
  AddMessage(Inbox(), u"third", true);
  RecordingView view;
  std::vector<std::unique_ptr<LetterWindow>> letters;
  CommandTarget target;
  target.account = app->currentAccount;
  target.store = &TheStore();
  target.folder = &Inbox();
  target.current = &first;
  // Filled in by hand, because no list is there to supply the selection. The third message is left
  // out on purpose and stays unread in the inbox.
  target.selected = {&first, &second};
  target.focus = CommandFocus::MessageList;
  target.view = &view;
  target.letterWindows = &letters;

  RunCommand(target, kCmdMarkRead);
  EXPECT_FALSE(first.GetEntry()->unread);
  EXPECT_FALSE(second.GetEntry()->unread);
  EXPECT_EQ(Inbox().UnreadCount(), 1u);
  RunCommand(target, kCmdSelectAll);
  // Select All only asked the view and left `selected` alone, so two messages are removed and not
  // three.
  RunCommand(target, kCmdRemove);  // the list has the focus: the messages go
  EXPECT_EQ(first.GetFolder(), &TheStore().Trash());
  EXPECT_EQ(second.GetFolder(), &TheStore().Trash());
  // Marking as read asks nothing of the view, and the removal asks for the top row afterwards.
  EXPECT_EQ(view.asked, (std::vector<std::string>{"all rows", "top row"}));
  // On disk too.
  auto again = Account::OpenAccount(u"main", dir.Dir());
  EXPECT_EQ(again->AccountStore().Trash().EntryCount(), 2u);

  // With the tree's focus Remove takes the folder; a standard one stays.
  target.focus = CommandFocus::FolderTree;
  // The target still names the inbox, a standard folder, so the command answers false.
  EXPECT_FALSE(RemoveCommand(target));
  Folder& projects = TheStore().NewFolder(u"Projects", nullptr);
  target.folder = &projects;
  EXPECT_TRUE(RemoveCommand(target));
  // The folder was at the top level, so its first removal only puts it under the trash.
  EXPECT_EQ(projects.ParentName(), TheStore().Trash().Name());
}

}  // namespace
}  // namespace vellumite
