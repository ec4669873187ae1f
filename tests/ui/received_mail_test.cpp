// Mail someone sent, from the main window: the preview shows its sender,
// date and subject above the letter; it opens read-only, and "Edit as new"
// (the letter window's button and the Message menu's command) makes a draft
// copy to change while the mail stays as it came.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "shell/commands/command_ids.h"
#include "shell/commands/command_table.h"
#include "shell/main_window/preview_pane.h"
#include "store/entry.h"
#include "store/stored_file.h"
#include "tests/support/notation.h"
#include "tests/ui/shell_fixture.h"

namespace vellumite {
namespace {

class ReceivedMailShellTest : public ShellFixture {
 protected:
  // The inbox shown with one received message, which has the mark.
  Message& ShowReceived() {
    Load();
    Message& message = Inbox().NewMessage();
    message.SetComposed(false);
    message.SetDate(u"03.01.2027 09:15");
    message.SetFrom(u"Ann <ann@example.org>");
    message.SetTo(u"me@example.org");
    message.SetCc(u"bob@example.org");
    message.SetSubject(u"Results");
    message.SetBody(u"abc");
    message.SaveMessage();
    Inbox().SaveFolderIndex();
    app->settings.selectedFolder = u"inbox";
    Open();
    window->SelectOnlyRow(0);
    return message;
  }
  Folder& Drafts() { return TheStore().Drafts(); }
  template <typename T>
  T* InLetterWindow(size_t index, const char* name) {
    return app->letterWindows.at(index)->Frame()->findChild<T*>(QString::fromLatin1(name));
  }
  // The draft "Edit as new" made: the drafts' only entry, shown in the
  // newest letter window, writable.
  Message& CheckDraftOf(const Message& received) {
    EXPECT_EQ(Drafts().EntryCount(), 1u);
    Message& draft = *Drafts().MessageAt(Drafts().EntryCount() - 1);
    EXPECT_NE(&draft, &received);
    EXPECT_TRUE(draft.Composed());
    EXPECT_EQ(draft.From(), std::nullopt);
    EXPECT_EQ(draft.To(), u"me@example.org");
    EXPECT_EQ(draft.Cc(), u"bob@example.org");
    EXPECT_EQ(draft.Subject(), u"Results");
    EXPECT_EQ(draft.Body(), received.Body());
    EXPECT_TRUE(draft.Date().has_value());
    EXPECT_EQ(app->letterWindows.back()->ShownMessage(), &draft);
    EXPECT_FALSE(app->letterWindows.back()->ReadOnly());
    return draft;
  }
};

// The subject stands once, in the caption just above the preview; the
// preview's own header adds the sender and the date.
TEST_F(ReceivedMailShellTest, ThePreviewShowsSenderDateAndSubjectAboveTheLetter) {
  ShowReceived();
  PreviewPane* preview = window->Preview();
  QLabel* header = preview->Header();
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(header->isVisible());
  EXPECT_EQ(header->text(), QStringLiteral("From: Ann <ann@example.org>\nDate: 03.01.2027 09:15"));
  EXPECT_EQ(window->SubjectCaption()->text(), QStringLiteral("Subject: Results"));
  EXPECT_GT(preview->LetterRect().top(), header->geometry().bottom());
  EXPECT_GT(preview->LetterRect().height(), 0);
  // No message, no header.
  preview->ShowMessage(nullptr);
  EXPECT_FALSE(header->isVisible());
}

TEST_F(ReceivedMailShellTest, ReceivedMailOpensReadOnlyAndItsButtonMakesADraft) {
  Message& received = ShowReceived();
  const std::u16string before = ReadWholeFile(received.Path());
  RunCommand(window->Target(), kCmdOpen);
  ASSERT_EQ(app->letterWindows.size(), 1u);
  ASSERT_TRUE(app->letterWindows[0]->ReadOnly());
  EXPECT_EQ(InLetterWindow<QLineEdit>(0, "HeaderField122")->text(), QStringLiteral("Ann <ann@example.org>"));
  EXPECT_EQ(InLetterWindow<QLineEdit>(0, "HeaderField123")->text(), QStringLiteral("03.01.2027 09:15"));

  QTest::mouseClick(InLetterWindow<QPushButton>(0, "EditAsNew"), Qt::LeftButton);
  ASSERT_EQ(app->letterWindows.size(), 2u);
  Message& draft = CheckDraftOf(received);
  // The draft is the one that changes.
  auto* subject = InLetterWindow<QLineEdit>(1, "HeaderField104");
  subject->setFocus();
  QTest::keyClick(subject, Qt::Key_End);
  QTest::keyClicks(subject, " again");
  EXPECT_EQ(draft.Subject(), u"Results again");
  EXPECT_NE(ReadWholeFile(draft.Path()).find(u"Results again"), std::u16string::npos);
  EXPECT_EQ(ReadWholeFile(received.Path()), before);
  EXPECT_EQ(received.Subject(), u"Results");
}

TEST_F(ReceivedMailShellTest, TheMessageMenusEditAsNewMakesADraftOfTheMarkedMessage) {
  Message& received = ShowReceived();
  const std::u16string before = ReadWholeFile(received.Path());
  QAction* command = nullptr;
  for (QAction* action : window->MessageMenu()->actions())
    if (action->text() == QStringLiteral("Edit as new")) command = action;
  ASSERT_NE(command, nullptr);
  command->trigger();
  ASSERT_EQ(app->letterWindows.size(), 1u);
  CheckDraftOf(received);
  EXPECT_EQ(ReadWholeFile(received.Path()), before);
  // Without a selection mark the command does nothing.
  window->DeselectAllRows();
  CommandTarget target = window->Target();
  target.current = nullptr;
  RunCommand(target, kCmdEditAsNew);
  EXPECT_EQ(Drafts().EntryCount(), 1u);
}

// "Edit as new" of mail whose text holds TeX: the draft is the letter the
// mail showed, its formulas as structures (or its text with the reading
// off); the mail keeps its text.
TEST_F(ReceivedMailShellTest, EditAsNewOfTeXMailStartsFromTheFormulasShown) {
  Message& received = ShowReceived();
  const std::u16string text = u"Sum $\\frac{a}{b}$" + std::u16string(1, static_cast<char16_t>(LineEnd));
  received.SetBody(text);
  received.SetOrigin(BodyOrigin::MailText);
  ASSERT_TRUE(received.SaveMessage());
  window->SelectOnlyRow(0);
  const std::u16string before = ReadWholeFile(received.Path());
  for (const MailTeX tex : {MailTeX::Read, MailTeX::AsText}) {
    SCOPED_TRACE(tex == MailTeX::Read ? "read" : "as text");
    window->SetMailTeXShown(tex);
    RunCommand(window->Target(), kCmdEditAsNew);
    const Message& draft = *Drafts().MessageAt(Drafts().EntryCount() - 1);
    EXPECT_EQ(Notation(draft.Body()), Notation(tex == MailTeX::Read ? Codes("Sum $(F(a|b))\n") : text));
    EXPECT_EQ(ReadWholeFile(received.Path()), before);
  }
}

}  // namespace
}  // namespace vellumite
