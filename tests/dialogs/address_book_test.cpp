// The address book and contact dialogs: contacts created, edited and picked
// into the letter's recipients; cancelling a new contact changes no file;
// the contact form's two warnings.

#include "addressbook/address_book.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "addressbook/address_record.h"
#include "addressbook/ui/address_book_dialog.h"
#include "addressbook/ui/contact_captions.h"
#include "store/message.h"
#include "store/store.h"
#include "text/warnings.h"
#include "widgets/dialog_host.h"

namespace vellumite {
namespace {

namespace fs = std::filesystem;

// Reads in binary, so the cancel test can compare the book file byte for byte. A file that cannot
// be opened gives an empty string, not a failure.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The innermost modal dialog, so the same helper reaches the contact form while it is open and the
// address book again once the form closes. Null when no modal dialog is up.
QDialog* Top() { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }

// Presses the first button of the top dialog with this caption. A click that opens a nested dialog
// does not return until that dialog closes, so it must return straight afterwards and not go on
// through the list. A failed check leaves only this function; the steps queued after it still run.
void Click(const QString& caption) {
  ASSERT_NE(Top(), nullptr);
  for (QPushButton* button : Top()->findChildren<QPushButton*>()) {
    if (button->text() == caption) return button->click();
  }
  FAIL() << "no button " << caption.toStdString();
}

// The contact form's field i in the order user, person, work.
void Type(int field, const QString& text) {
  ASSERT_NE(Top(), nullptr);
  const QList<QLineEdit*> fields = Top()->findChildren<QLineEdit*>();
  ASSERT_GT(fields.size(), field);
  fields[field]->setText(text);
}

// Indexes for Type(), counted over the form's line edits in the order findChildren gives them. A
// line edit added before them in the form shifts both.
constexpr int kView = 3;
constexpr int kEmail = 4;

// Clears first, so exactly one contact is selected, and sets both the current item and the
// selection. The row must exist.
void SelectRow(int row) {
  auto* view = Top()->findChild<QTreeWidget*>();
  ASSERT_NE(view, nullptr);
  view->clearSelection();
  view->setCurrentItem(view->topLevelItem(row));
  view->topLevelItem(row)->setSelected(true);
}

// The names shown in list box i of the top dialog: 0 is To, 1 is Cc, 2 is Bcc. They are copies, so
// they can still be checked after the dialog is gone.
std::vector<QString> Box(int i) {
  std::vector<QString> names;
  const QList<QListWidget*> boxes = Top()->findChildren<QListWidget*>();
  for (int k = 0; k < boxes[i]->count(); ++k) names.push_back(boxes[i]->item(k)->text());
  return names;
}

// Removes the first entry of list box i with the Remove button beside it.
void RemoveFromList(int i) {
  QListWidget* box = Top()->findChildren<QListWidget*>()[i];
  box->setCurrentRow(0);
  // The caption alone does not identify the button, so only those in the column at x 274 are kept.
  // Sorted from top to bottom, the button at index i belongs to box i; moving that column in the
  // dialog breaks this match.
  std::vector<QPushButton*> removes;
  for (QPushButton* b : Top()->findChildren<QPushButton*>()) {
    if (b->text() == LangQt(u"AddressBookDlg", u"ButtonRemove") && b->x() == 274) removes.push_back(b);
  }
  std::sort(removes.begin(), removes.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
  removes.at(i)->click();
}

// Plays the steps one event-loop turn apart, each inside the dialog that is
// up at that moment (a nested dialog runs its own loop).
void Steps(std::vector<std::function<void()>> steps) {
  auto shared = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
  auto index = std::make_shared<size_t>(0);
  auto tick = std::make_shared<std::function<void()>>();
  *tick = [shared, index, tick] {
    if (*index >= shared->size()) return;
    auto step = (*shared)[(*index)++];
    // The next turn is queued before the step runs, because a step that opens a nested dialog
    // blocks here until it closes. The nested loop then fires this timer and plays the following
    // steps inside the new dialog. The index has already moved on, so no step is played twice.
    QTimer::singleShot(0, *tick);
    step();
  };
  // Nothing runs yet: the first step waits for an event loop. Steps() must therefore be called
  // before the dialog is opened, and the last step has to close that dialog or the test never
  // returns.
  QTimer::singleShot(0, *tick);
}

class AddressBookDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The slash matters, since Fab() appends the file name directly.
    root_ = dir_.path().toStdString() + "/";
    store_.CreateStore(root_, u"main", u"Main");
    FillContactCaptions();
    // Warnings are collected in warnings_ for the tests to compare. The presenter captures this
    // fixture, so TearDown must put the previous one back before the fixture is destroyed.
    previous_ = SetWarningPresenter(
        [this](const std::u16string&, const std::u16string& text) { warnings_.push_back(text); });
  }
  void TearDown() override { SetWarningPresenter(previous_); }

  std::string Fab() const { return root_ + "book.fab"; }

  // Declared before store_, so it is destroyed after it and the directory outlives the store.
  QTemporaryDir dir_;
  std::string root_;
  Store store_;
  std::vector<std::u16string> warnings_;
  WarningPresenter previous_;
};

TEST_F(AddressBookDialogTest, AContactCreatedEditedAndPickedIntoToCcAndBcc) {
  Message& message = store_.Drafts().NewMessage();
  EXPECT_FALSE(fs::exists(Fab())) << "the account's book file is missing";
  // Create and Edit each open the contact form, and the first OK after them closes only that form.
  // Cc and Bcc are clicked without selecting again, so the row has to stay selected through the
  // edit. The last OK closes the address book.
  Steps({[] { Click(LangQt(u"AddressBookDlg", u"ButtonCreate")); }, [] { Type(kView, "Ann"); },
         [] { Type(kEmail, "ann@example.org"); },
         [] {
           QDir().mkpath(VELLUMITE_TEST_OUTPUT);
           Top()->grab().save(VELLUMITE_TEST_OUTPUT "/dialog_contact.png");
         },
         [] { Click(LangQt(u"Button", u"OK")); }, [] { SelectRow(0); },
         // Picked into To before the edit: the To list shows the new name.
         [] { Click(LangQt(u"AddressBookDlg", u"ButtonTo")); },
         [] { Click(LangQt(u"AddressBookDlg", u"ButtonEdit")); }, [] { Type(kView, "Ann Lee"); },
         [] { Click(LangQt(u"Button", u"OK")); }, [] { Click(LangQt(u"AddressBookDlg", u"ButtonCc")); },
         [] { Click(LangQt(u"AddressBookDlg", u"ButtonBcc")); },
         [] { EXPECT_EQ(Box(0), std::vector<QString>{"Ann Lee"}); },
         [] { Top()->grab().save(VELLUMITE_TEST_OUTPUT "/dialog_address_book.png"); },
         [] { Click(LangQt(u"Button", u"OK")); }});
  const std::optional<RecipientTexts> texts = AddressBookDialog(nullptr, message, "book", root_);
  ASSERT_TRUE(texts.has_value());
  EXPECT_EQ(texts->to, u"\"Ann Lee\" <ann@example.org>");
  EXPECT_EQ(texts->cc, texts->to);
  EXPECT_EQ(texts->bcc, texts->to);
  EXPECT_EQ(message.To(), OptionalText(texts->to));
  EXPECT_EQ(message.Bcc(), OptionalText(texts->to));
  EXPECT_FALSE(message.Dirty()) << "saved";
  AddressBook book(root_);
  book.Open("book");
  // One contact, so the edit changed the existing record and did not add a second.
  ASSERT_EQ(book.LiveCount(), 1u);
  EXPECT_EQ(book.Records()[0]->DisplayName(), OptionalText(u"Ann Lee"));
  EXPECT_TRUE(warnings_.empty());
  EXPECT_EQ(DialogStackDepth(), 0u);
}

TEST_F(AddressBookDialogTest, CancellingANewContactLeavesTheFileAsItWas) {
  {
    // The block ends this book's life before the dialog opens the same file.
    AddressBook book(root_);
    book.Create("book");
    AddressRecord& record = book.NewRecord();
    record.SetDisplayName(u"Bob");
    record.SetEmail(u"bob@example.org");
    record.SaveIfChanged();
  }
  const std::string before = ReadFile(Fab());
  Message& message = store_.Drafts().NewMessage();
  // The first Cancel closes the contact form and the second the address book. Between them the
  // list must still hold one row, Bob, without Carl.
  Steps({[] { Click(LangQt(u"AddressBookDlg", u"ButtonCreate")); }, [] { Type(kView, "Carl"); },
         [] { Click(LangQt(u"Button", u"Cancel")); },
         [] { EXPECT_EQ(Top()->findChild<QTreeWidget*>()->topLevelItemCount(), 1); },
         [] { Click(LangQt(u"Button", u"Cancel")); }});
  EXPECT_FALSE(AddressBookDialog(nullptr, message, "book", root_).has_value());
  EXPECT_EQ(ReadFile(Fab()), before);
  EXPECT_FALSE(message.To().has_value());
}

TEST_F(AddressBookDialogTest, RecipientsAreTheirContactsOrBlankAddressesAndEmptyListsGiveEmptyTexts) {
  {
    AddressBook book(root_);
    book.Create("book");
    AddressRecord& record = book.NewRecord();
    record.SetDisplayName(u"Bob");
    record.SetEmail(u"bob@example.org");
    record.SaveIfChanged();
  }
  Message& message = store_.Drafts().NewMessage();
  // Bob is in the book, but written here in other letter case; the list must show the book's
  // spelling. Dora and eve are not in the book.
  message.SetTo(u"\"BOB\" <BOB@example.org>, \"Dora\" <dora@example.org>");
  message.SetCc(u"eve@example.org");
  std::vector<QString> to;
  std::vector<QString> cc;
  // The locals are captured by reference, which works because the dialog runs all steps before
  // this function goes on. The names are read before the next step empties the boxes: two removals
  // for To, one for Cc, none for Bcc.
  Steps({[&] {
           to = Box(0);
           cc = Box(1);
         },
         [] {
           for (int i = 0; i < 3; ++i) {
             while (!Box(i).empty()) RemoveFromList(i);
           }
         },
         [] { Click(LangQt(u"Button", u"OK")); }});
  const std::optional<RecipientTexts> texts = AddressBookDialog(nullptr, message, "book", root_);
  EXPECT_EQ(to, (std::vector<QString>{"Bob", "Dora"}));
  EXPECT_EQ(cc, (std::vector<QString>{"eve@example.org"})) << "a blank address without a name";
  ASSERT_TRUE(texts.has_value());
  // An accepted dialog with empty lists gives texts that are present but empty, unlike a cancelled
  // one, which gives no value at all.
  EXPECT_EQ(texts->to, u"");
  EXPECT_EQ(texts->cc, u"");
  EXPECT_EQ(texts->bcc, u"");
}

TEST_F(AddressBookDialogTest, TheContactFormRefusesAnEmptyContactAndABadAddress) {
  AddressBook book(root_);
  // No book file exists yet; accepting the form is what writes it, as the last check shows.
  book.OpenOrStartEmpty("book");
  AddressRecord& record = book.NewRecord();
  // The first two OKs are refused, one for the empty form and one for the bad address, and each
  // leaves the form open for the next step. Type() replaces the field's text, so the third OK sees
  // only the valid address, which is enough without a name.
  Steps({[] { Click(LangQt(u"Button", u"OK")); }, [] { Type(kEmail, "not an address"); },
         [] { Click(LangQt(u"Button", u"OK")); }, [] { Type(kEmail, "ann@example.org"); },
         [] { Click(LangQt(u"Button", u"OK")); }});
  EXPECT_TRUE(ContactDialog(nullptr, record));
  EXPECT_EQ(warnings_, (std::vector<std::u16string>{WarningText(kWarningContactEmpty),
                                                    WarningText(kWarningContactAddress)}));
  EXPECT_EQ(record.Email(), OptionalText(u"ann@example.org"));
  EXPECT_TRUE(fs::exists(Fab()));
}

}  // namespace
}  // namespace vellumite
