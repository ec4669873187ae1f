// Mail someone sent in a letter window: read-only, its sender and date above
// the addresses, "Edit as new" asking for a draft copy, and the message file
// untouched whatever keys are pressed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "document/model/code_string.h"
#include "editor/frame_layout.h"
#include "editor/letter_area.h"
#include "store/folder.h"
#include "store/stored_file.h"
#include "tests/document_edit/script.h"
#include "tests/support/notation.h"
#include "tests/ui/editor/letter_fixture.h"
#include "tests/ui/editor/widget_keys.h"

namespace vellumite::test {
namespace {

// The fixture takes a letter in marked notation and makes both halves of a test from it: Received
// stores the letter as mail in the inbox, and OpenAt opens it with the caret and selection at the
// marks. Each of them reads the marks on its own, so a test has to pass both the same string, or
// the positions would belong to another letter.
class ReceivedMailTest : public LetterWindowTest {
 protected:
  // Mail received into the inbox, holding the marked letter.
  Message& Received(const std::string& marked) {
    const std::unique_ptr<EditContext> start = ContextOf(marked);
    Message& message = account->AccountStore().FolderAt(Store::kInbox).NewMessage();
    message.SetComposed(false);
    message.SetDate(u"03.01.2027 09:15");
    message.SetFrom(u"Ann Smith <ann@example.org>");
    message.SetTo(u"me@example.org");
    message.SetCc(u"bob@example.org");
    // Set although the window shows no Bcc, so the test that looks for its absence has a real
    // address to miss.
    message.SetBcc(u"hidden@example.org");
    message.SetSubject(u"Results");
    std::u16string codes = CodeString(start->Doc());
    // The code string ends with a zero that a stored body does not carry. The check for empty
    // comes first because back() on an empty string is undefined.
    if (!codes.empty() && codes.back() == 0) codes.pop_back();
    message.SetBody(codes);
    // Writes the file at once, so that a test can read it as the "before" text ahead of opening
    // the window.
    message.SaveMessage();
    return message;
  }

  // The window on the mail, the caret and the selection where the marks say.
  LetterArea& OpenAt(Message& message, const std::string& marked) {
    const std::unique_ptr<EditContext> start = ContextOf(marked);
    LetterWindow& window = Open(message);
    // Qt gives keyboard focus only within the active window, so the frame is activated before the
    // letter area asks for focus.
    QApplication::setActiveWindow(window.Frame());
    LetterArea* area = Find<LetterArea>(window, "VellumiteMDIChild");
    area->setFocus();
    // The caret and selection are put straight into the context instead of being reached by keys,
    // so UpdateHighlights must come after both.
    area->Context().SetCursor(start->cursorLine, start->cursorColumn);
    area->Context().Doc().selection = start->Doc().selection;
    area->UpdateHighlights();
    return *area;
  }
};

TEST_F(ReceivedMailTest, ShowsSenderDateAddressesAndSubjectReadOnly) {
  LetterWindow& window = Open(Received("ab‸"), 600, 400);
  EXPECT_TRUE(window.ReadOnly());
  struct Row {
    const char* field;
    const char* caption;
    QString captionText, text;
    QRect place;
  };
  // Rows stand 20 pixels apart. From and Date take the first two places, which moves To from 4 to
  // 44; Subject moves only from 64 to 84, because two rows come in above it and the Bcc row drops
  // out.
  const Row rows[] = {
      {"HeaderField122", "Child124", "From:", "Ann Smith <ann@example.org>", QRect(65, 4, 344, 17)},
      {"HeaderField123", "Child125", "Date:", "03.01.2027 09:15", QRect(65, 24, 344, 17)},
      {"HeaderField101", "Child108", "To:", "me@example.org", QRect(65, 44, 344, 17)},
      {"HeaderField102", "Child109", "Cc:", "bob@example.org", QRect(65, 64, 344, 17)},
      {"HeaderField104", "Child111", "Subject:", "Results", QRect(65, 84, 344, 17)},
  };
  for (const Row& row : rows) {
    auto* field = Find<QLineEdit>(window, row.field);
    auto* caption = Find<QLabel>(window, row.caption);
    ASSERT_NE(field, nullptr) << row.field;
    ASSERT_NE(caption, nullptr) << row.caption;
    EXPECT_TRUE(field->isVisible()) << row.field;
    EXPECT_TRUE(field->isReadOnly()) << row.field;
    EXPECT_EQ(field->text(), row.text) << row.field;
    EXPECT_EQ(field->geometry(), row.place) << row.field;
    EXPECT_EQ(caption->text(), row.captionText) << row.caption;
    EXPECT_EQ(caption->geometry().top(), row.place.top() + 3) << row.caption;
  }
  // Mail as it came has no Bcc to show.
  EXPECT_FALSE(Find<QLineEdit>(window, "HeaderField103")->isVisible());
  // The Bcc field and caption still exist and are merely hidden, so Find returns them here.
  EXPECT_FALSE(Find<QLabel>(window, "Child110")->isVisible());
  // One row more than in a letter being written: 86 + 20 = 106 for the header, which leaves 400 -
  // 106 = 294 for the letter.
  EXPECT_EQ(Find<QWidget>(window, "VellumiteMDIChild")->geometry(), QRect(0, 106, 600, 294));
  auto* button = Find<QPushButton>(window, "EditAsNew");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isVisible());
  EXPECT_EQ(button->text(), QStringLiteral("Edit as new"));
  // QRect::bottom() is the last row inside the rectangle, so 105 is the lowest that stays clear of
  // the letter area starting at 106.
  EXPECT_LE(button->geometry().bottom(), 105);
}

TEST_F(ReceivedMailTest, ALetterBeingWrittenStaysEditableWithoutSenderFields) {
  Message& draft = NewMessage("ab");
  // With a sender set, the missing From field cannot be put down to an empty header.
  draft.SetFrom(account->OwnAddress());
  draft.SaveMessage();
  LetterWindow& window = Open(draft, 600, 400);
  EXPECT_FALSE(window.ReadOnly());
  EXPECT_EQ(Find<QLineEdit>(window, "HeaderField122"), nullptr);
  EXPECT_EQ(Find<QPushButton>(window, "EditAsNew"), nullptr);
  EXPECT_FALSE(Find<QLineEdit>(window, "HeaderField101")->isReadOnly());
  EXPECT_EQ(Find<QWidget>(window, "VellumiteMDIChild")->geometry(), QRect(0, 86, 600, 314));
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits. A
// null "after" means that caret and selection must end exactly as in "start".
struct UnchangedRow {
  const char* name;
  const char* start;
  const char* keys;
  // The caret and the selection after the keys, when they moved.
  const char* after = nullptr;
};

class ReadOnlyKeysTest : public ReceivedMailTest, public ::testing::WithParamInterface<UnchangedRow> {};

TEST_P(ReadOnlyKeysTest, KeysThatWouldEditChangeNeitherTheLetterNorItsFile) {
  const UnchangedRow& row = GetParam();
  // Gives the paste rows something to insert; with an empty clipboard they would pass without
  // proving anything.
  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  Message& message = Received(row.start);
  const std::u16string before = ReadWholeFile(message.Path());
  LetterArea& area = OpenAt(message, row.start);
  PlayKeysOnWidgets(&area, row.keys);
  // Lets work queued by the keys run first, so that a delayed save would show up in the file
  // comparison.
  QApplication::processEvents();
  QApplication::clipboard()->clear();
  // The marked notation covers caret and selection as well as the letter, so a cut that only
  // dropped the selection would fail too.
  EXPECT_EQ(MarkedNotation(area.Context()), Normalised(row.after ? row.after : row.start)) << row.keys;
  EXPECT_EQ(ReadWholeFile(message.Path()), before) << row.keys;
  EXPECT_FALSE(message.Dirty());
  EXPECT_TRUE(host.changed.empty());
}

const UnchangedRow kEditingKeys[] = {
    {"Typing", "ab‸", "\"xyz\""},
    {"BackspaceAndDelete", "ab‸cd", "Bksp Del"},
    {"Enter", "ab‸cd", "Enter"},
    {"Paste", "ab‸", "+Ctrl V -Ctrl"},
    {"PastePlainText", "ab‸", "+Ctrl +Shift V -Shift -Ctrl"},
    {"CutTheSelection", "«ab»‸cd", "+Ctrl X -Ctrl"},
    // Every plain key ends with the selection cleared.
    {"DeleteTheSelection", "«ab»‸cd", "Del", "ab‸cd"},
    {"TypingOverTheSelection", "«ab»‸cd", "\"q\""},
    {"Undo", "ab‸", "+Ctrl Z -Ctrl"},
    {"GreekLetter", "ab‸", "+Alt G A -Alt"},
    {"SymbolMnemonic", "$(‸)", "+Ctrl +Alt O I I -Ctrl -Alt"},
    {"StructureKey", "$(M[()](‸a,b;c,d))", "+Caps R -Caps"},
    {"SubjectAndAddressCommands", "ab‸", "+Ctrl F6 -Ctrl \"x\" +Ctrl F5 -Ctrl"},
    {"Send", "ab‸", "+Ctrl Enter -Ctrl"},
};
INSTANTIATE_TEST_SUITE_P(Keys, ReadOnlyKeysTest, ::testing::ValuesIn(kEditingKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceivedMailTest, TheCaretMovesSelectsAndCopies) {
  // Emptied first, so "bc" can only come from this test's copy.
  QApplication::clipboard()->clear();
  Message& message = Received("‸abc");
  const std::u16string before = ReadWholeFile(message.Path());
  LetterArea& area = OpenAt(message, "‸abc");
  // The first Right passes "a"; the two with Shift held then select "b" and "c", giving a«bc»‸.
  PlayKeysOnWidgets(&area, "Right +Shift Right Right -Shift +Ctrl C -Ctrl");
  EXPECT_EQ(MarkedNotation(area.Context()), Normalised("a«bc»‸"));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("bc"));
  EXPECT_EQ(ReadWholeFile(message.Path()), before);
  QApplication::clipboard()->clear();
}

TEST_F(ReceivedMailTest, TheHeaderFieldsTakeNoTyping) {
  Message& message = Received("ab‸");
  const std::u16string before = ReadWholeFile(message.Path());
  LetterWindow& window = Open(message);
  QApplication::setActiveWindow(window.Frame());
  for (const char* name : {"HeaderField122", "HeaderField101", "HeaderField104"}) {
    auto* field = Find<QLineEdit>(window, name);
    const QString shown = field->text();
    field->setFocus();
    QTest::keyClicks(field, "xy");
    // Two letters typed and one deleted: a field that took the keys would keep an extra "x" and
    // could not match its old text by chance.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), shown) << name;
  }
  QApplication::processEvents();
  EXPECT_EQ(ReadWholeFile(message.Path()), before);
}

TEST_F(ReceivedMailTest, EditAsNewAsksTheMainWindowForADraftOfThisMail) {
  Message& message = Received("ab‸");
  LetterWindow& window = Open(message);
  QTest::mouseClick(Find<QPushButton>(window, "EditAsNew"), Qt::LeftButton);
  ASSERT_EQ(host.editedAsNew.size(), 1u);
  // The host is handed the mail itself, compared by address; the window makes no copy before
  // asking.
  EXPECT_EQ(host.editedAsNew[0], &message);
}

TEST_F(ReceivedMailTest, ClosingWritesNothing) {
  Message& message = Received("ab‸");
  // Read before the window opens, so a write on opening would be caught as well as one on closing.
  const std::u16string before = ReadWholeFile(message.Path());
  LetterWindow& window = Open(message);
  EXPECT_TRUE(window.Close());
  QApplication::processEvents();
  EXPECT_EQ(ReadWholeFile(message.Path()), before);
}

}  // namespace
}  // namespace vellumite::test
