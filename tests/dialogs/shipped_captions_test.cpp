// The address book, contact and attachments dialogs with the shipped captions:
// no label or button shows its caption cut off.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "addressbook/address_book.h"
#include "addressbook/address_record.h"
#include "addressbook/ui/address_book_dialog.h"
#include "addressbook/ui/contact_captions.h"
#include "attach/ui/attachments_dialog.h"
#include "store/message.h"
#include "store/store.h"
#include "tests/support/cut_labels.h"
#include "widgets/dialog_host.h"

namespace vellumite {
namespace {

QDialog* Top() { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }

// Once the dialog is up: `prepare` (may be empty), then the captions cut in
// the topmost dialog, then `close`.
void CheckWhenOpen(const char* name, std::function<void()> prepare, std::function<void()> close) {
  QTimer::singleShot(0, [=] {
    if (prepare) prepare();
    QTimer::singleShot(0, [=] {
      QDialog* dialog = Top();
      if (dialog == nullptr) {
        ADD_FAILURE() << name << ": no dialog";
        return;
      }
      QDir().mkpath(VELLUMITE_TEST_OUTPUT);
      dialog->grab().save(
          QStringLiteral(VELLUMITE_TEST_OUTPUT "/captions_%1.png").arg(QString::fromUtf8(name)));
      EXPECT_EQ(CutLabels(*dialog).join(" | ").toStdString(), "") << name;
      close();
    });
  });
}

void Click(const QString& caption) {
  for (QPushButton* button : Top()->findChildren<QPushButton*>()) {
    if (button->text() == caption && !button->isHidden()) return button->click();
  }
  ADD_FAILURE() << "no button " << caption.toStdString();
}

class ShippedCaptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = dir_.path().toStdString() + "/";
    // The test program's directory holds the shipped language files.
    ASSERT_FALSE(LangQt(u"ContactDlg", u"UserMiddleName").isEmpty());
    FillContactCaptions();
    store_.CreateStore(root_, u"main", u"Main");
    std::ofstream(root_ + "notes.txt") << "notes";
  }
  QTemporaryDir dir_;
  std::string root_;
  Store store_;
};

TEST_F(ShippedCaptionsTest, TheAddressBookAndContactDialogsShowEveryCaptionWhole) {
  Message& message = store_.Drafts().NewMessage();
  CheckWhenOpen("address_book", {}, [] { Click(LangQt(u"Button", u"Cancel")); });
  AddressBookDialog(nullptr, message, "book", root_);

  AddressBook book(root_);
  book.Create("book");
  AddressRecord& record = book.NewRecord();
  CheckWhenOpen("contact", {}, [] { Click(LangQt(u"Button", u"Cancel")); });
  ContactDialog(nullptr, record);
}

TEST_F(ShippedCaptionsTest, TheAttachmentsDialogShowsEveryCaptionWhole) {
  Message& message = store_.Drafts().NewMessage();
  const std::string file = root_ + "notes.txt";
  const AttachmentDesktop previous = SetAttachmentDesktop(
      {[file](QWidget*) -> std::optional<std::string> { return file; },
       [](QWidget*, const std::string&) -> std::optional<std::string> { return std::nullopt; },
       [](const std::string&) {}});
  // With a row of its own for the added file, beside the row that adds.
  CheckWhenOpen(
      "attachments", [] { Click(LangQt(u"AttachDlg", u"ButtonAdd")); },
      [] { Click(LangQt(u"Button", u"Cancel")); });
  AttachmentsDialog(nullptr, message);
  SetAttachmentDesktop(previous);
}

}  // namespace
}  // namespace vellumite
