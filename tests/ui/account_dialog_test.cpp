/*
 * Opens the account dialog and the password dialog for real and works their controls, then checks
 * the account in memory and the file on disk. A zero timer is set before each modal call, so the
 * script runs inside the dialog's own event loop and has to close it, or the call does not return.
 * What was written is read back through a second `Account`, and a file that must stay untouched is
 * recognised by its inode. Much turns on the outgoing "remember" box, which is undecided while
 * authentication is off, whatever the account holds.
 */
#include "shell/account_dialog/account_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "tests/store/store_test_support.h"
#include "tests/support/cut_labels.h"
#include "tests/support/ui_application.h"
#include "transport/ui/password_dialog.h"

namespace vellumite {
namespace {

using namespace test;

// Compared before and after a step, it tells whether a save has put a new file in place; a file
// rewritten in place would keep its number and look untouched.
ino_t Inode(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_ino;
}

class AccountDialogTest : public ::testing::Test {
 protected:
  AccountDialogTest() {
    TestApplication();
    account = Account::CreateAccount(u"main", program.dir.Dir());
    account->SetFullName(u"Ada Lovelace");
    account->SetOwnAddress(u"ada@example.org");
    account->SetIncomingServer(u"pop.example.org");
    account->SetIncomingPassword(u"secret in");
    account->SetOutgoingUser(u"ada");
    account->SetOutgoingPassword(u"secret out");
    // True while authentication stays off, so the tests can tell the undecided box from the flag
    // stored behind it.
    account->SetOutgoingOption(true);
    EXPECT_TRUE(account->SaveAccount());
  }

  // Runs the dialog; `script` works on the open dialog and ends it.
  int Run(const std::function<void(AccountDialog&)>& script) {
    AccountDialog dialog(*account);
    // Fires once the modal loop below is running, when the dialog is open. The captured references
    // stay valid because `RunModalDialog` returns only after the dialog has ended.
    QTimer::singleShot(0, [&] { script(dialog); });
    return RunModalDialog(nullptr, dialog);
  }

  // Buttons are picked by their exact place in the dialog, so a change of layout has to be
  // followed in the two helpers below; a place without a button fails the test.
  static void Press(AccountDialog& dialog, QRect place) {
    for (DrawnButton* button : dialog.Dialog()->findChildren<DrawnButton*>()) {
      if (button->geometry() == place) return button->click();
    }
    ADD_FAILURE() << "no button there";
  }
  static void Ok(AccountDialog& dialog) { Press(dialog, {257, 325, 80, 22}); }
  static void Cancel(AccountDialog& dialog) { Press(dialog, {345, 325, 80, 22}); }

  // Reads the file into a fresh account, so a check on it sees what was written and not what
  // `account` holds in memory.
  std::unique_ptr<Account> Reread() { return Account::OpenAccount(u"main", program.dir.Dir()); }

  // Declared first so that it is destroyed last, after the account whose files are in its
  // directory.
  ProgramDirectoryFixture program;
  std::unique_ptr<Account> account;
};

TEST_F(AccountDialogTest, OpensWithTheFieldsAndTheUndecidedBoxWithoutAuthentication) {
  Run([](AccountDialog& d) {
    EXPECT_EQ(d.Edit(AccountDialog::kFullName)->text(), "Ada Lovelace");
    EXPECT_EQ(d.Edit(AccountDialog::kOwnAddress)->text(), "ada@example.org");
    EXPECT_EQ(d.Edit(AccountDialog::kIncomingPort)->text(), "110");
    EXPECT_EQ(d.Edit(AccountDialog::kOutgoingPort)->text(), "25");
    EXPECT_EQ(d.Edit(AccountDialog::kIncomingPassword)->text(), "secret in");
    for (int id : {AccountDialog::kIncomingPassword, AccountDialog::kOutgoingPassword}) {
      EXPECT_EQ(d.Edit(id)->echoMode(), QLineEdit::Password) << id;
    }
    EXPECT_EQ(d.Edit(AccountDialog::kOutgoingPort)->geometry(), QRect(385, 232, 40, 17));
    // The original area, and the column of the server connections beside it.
    EXPECT_EQ(d.Dialog()->geometry().size(), QSize(AccountDialog::kWidth, AccountDialog::kHeight));
    for (QWidget* control : d.Dialog()->findChildren<QWidget*>()) {
      // `findChildren` goes down through all levels, but a geometry is relative to the widget's
      // own parent; only direct children can be measured against the dialog's area.
      if (control->parent() != d.Dialog()) continue;
      EXPECT_TRUE(QRect(0, 0, AccountDialog::kWidth, AccountDialog::kHeight).contains(control->geometry()))
          << control->objectName().toStdString();
    }
    // Authentication is off: its login cannot be edited, and the remember box
    // is undecided whatever the flag holds.
    EXPECT_TRUE(d.Edit(AccountDialog::kOutgoingUser)->isReadOnly());
    EXPECT_TRUE(d.Edit(AccountDialog::kOutgoingPassword)->isReadOnly());
    EXPECT_FALSE(d.Edit(AccountDialog::kIncomingUser)->isReadOnly());
    EXPECT_NE(d.Edit(AccountDialog::kOutgoingUser)->palette().color(QPalette::Base),
              d.Edit(AccountDialog::kIncomingUser)->palette().color(QPalette::Base));
    EXPECT_EQ(d.Box(AccountDialog::kOutgoingOption)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(d.Box(AccountDialog::kOutgoingAuthentication)->checkState(), Qt::Unchecked);
    Cancel(d);
  });
}

TEST_F(AccountDialogTest, OkWithNothingChangedWritesNothing) {
  account->SetOutgoingOption(false);  // as the undecided box reads back
  ASSERT_TRUE(account->SaveAccount());
  const ino_t before = Inode(account->FilePath());
  EXPECT_EQ(Run([](AccountDialog& d) { Ok(d); }), 1);
  EXPECT_FALSE(account->Dirty());
  EXPECT_EQ(Inode(account->FilePath()), before);
}

TEST_F(AccountDialogTest, OkGivesEveryEditToItsFieldAndWritesTheFile) {
  Run([](AccountDialog& d) {
    d.Edit(AccountDialog::kDisplayName)->setText("Work");
    d.Edit(AccountDialog::kIncomingServer)->setText("mail.example.org");
    d.Edit(AccountDialog::kIncomingPassword)->setText("new secret");
    Ok(d);
  });
  EXPECT_FALSE(account->Dirty());
  auto read = Reread();
  EXPECT_EQ(read->DisplayName(), u"Work");
  EXPECT_EQ(read->IncomingServer(), u"mail.example.org");
  EXPECT_EQ(read->IncomingPassword(), u"new secret");
  EXPECT_EQ(read->FullName(), u"Ada Lovelace");
  // The undecided box reads as not ticked.
  EXPECT_FALSE(read->OutgoingOption());
  // Passwords never reach the file in the clear.
  EXPECT_EQ(ReadUnits(account->FilePath()).find(u"new secret"), std::u16string::npos);
}

TEST_F(AccountDialogTest, TheServerConnectionsAreShownAndTakenOnOk) {
  AccountServerSettings settings;
  settings.incoming = {ConnectionSecurity::ImplicitTls, u"/etc/own-ca.pem"};
  settings.deleteAfterDays = 30;
  account->SetServerSettings(settings);
  ASSERT_TRUE(account->SaveAccount());
  Run([](AccountDialog& d) {
    EXPECT_EQ(d.Choice(AccountDialog::kIncomingSecurity)->currentData().toInt(),
              static_cast<int>(ConnectionSecurity::ImplicitTls));
    EXPECT_EQ(d.Choice(AccountDialog::kOutgoingSecurity)->currentData().toInt(),
              static_cast<int>(ConnectionSecurity::Automatic));
    EXPECT_EQ(d.Edit(AccountDialog::kIncomingCertificate)->text(), "/etc/own-ca.pem");
    EXPECT_EQ(d.Edit(AccountDialog::kDeleteAfterDays)->text(), "30");
    EXPECT_EQ(d.Choice(AccountDialog::kIncomingKind)->currentText(), "POP3");
    if (const char* shot = std::getenv("VELLUMITE_KEEP_SCREENSHOT")) d.Dialog()->grab().save(shot);
    d.Choice(AccountDialog::kOutgoingSecurity)->setCurrentIndex(1);  // STARTTLS
    // The blanks around the path are part of the test: the expected settings below hold it without
    // them.
    d.Edit(AccountDialog::kOutgoingCertificate)->setText(" /home/ada/ca.pem ");
    d.Edit(AccountDialog::kDeleteAfterDays)->setText("7");
    d.Choice(AccountDialog::kIncomingKind)->setCurrentIndex(1);  // IMAP
    Ok(d);
  });
  // Starts from a copy, so the incoming certificate and security, which the script leaves alone,
  // are checked to have survived the OK.
  AccountServerSettings expected = settings;
  expected.incomingKind = IncomingKind::Imap;
  expected.outgoing = {ConnectionSecurity::StartTls, u"/home/ada/ca.pem"};
  expected.deleteAfterDays = 7;
  EXPECT_EQ(Reread()->ServerSettings(), expected);
  // Days that are not a number keep what was set.
  Run([](AccountDialog& d) {
    d.Edit(AccountDialog::kDeleteAfterDays)->setText("soon");
    Ok(d);
  });
  EXPECT_EQ(Reread()->ServerSettings().deleteAfterDays, 7u);
}

TEST_F(AccountDialogTest, TheAuthenticationBoxSwitchesTheOutgoingLogin) {
  const ino_t before = Inode(account->FilePath());
  Run([](AccountDialog& d) {
    AccountCheckBox* remember = d.Box(AccountDialog::kOutgoingOption);
    // A click on the undecided box leaves it undecided.
    remember->click();
    EXPECT_EQ(remember->checkState(), Qt::PartiallyChecked);

    d.Box(AccountDialog::kOutgoingAuthentication)->click();
    EXPECT_TRUE(remember->Automatic());
    // Unticked although the account came in with the flag true: leaving the undecided state does
    // not bring the stored flag back.
    EXPECT_EQ(remember->checkState(), Qt::Unchecked);
    EXPECT_FALSE(d.Edit(AccountDialog::kOutgoingUser)->isReadOnly());
    EXPECT_FALSE(d.Edit(AccountDialog::kOutgoingPassword)->isReadOnly());
    EXPECT_EQ(d.Edit(AccountDialog::kOutgoingUser)->palette().color(QPalette::Base),
              d.Edit(AccountDialog::kIncomingUser)->palette().color(QPalette::Base));
    remember->click();
    EXPECT_EQ(remember->checkState(), Qt::Checked);

    d.Box(AccountDialog::kOutgoingAuthentication)->click();
    EXPECT_EQ(remember->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(d.Edit(AccountDialog::kOutgoingUser)->isReadOnly());

    // Left switched on and ticked on purpose, so that Cancel has changes to undo.
    d.Box(AccountDialog::kOutgoingAuthentication)->click();
    d.Box(AccountDialog::kIncomingOption)->click();
    Cancel(d);
  });
  // Cancel puts every tick back: the account is as it was, and so is its file.
  EXPECT_FALSE(account->OutgoingAuthentication());
  EXPECT_FALSE(account->IncomingOption());
  // The flag is back at the true set by the fixture, though the box went through ticked and
  // undecided on the way.
  EXPECT_TRUE(account->OutgoingOption());
  EXPECT_FALSE(account->Dirty());
  EXPECT_EQ(Inode(account->FilePath()), before);
  EXPECT_FALSE(Reread()->OutgoingAuthentication());

  // The same clicks with OK are taken and written.
  Run([](AccountDialog& d) {
    // The order matters: the remember box ignores clicks until authentication is on. From
    // unticked, one click then ticks it.
    d.Box(AccountDialog::kOutgoingAuthentication)->click();
    d.Box(AccountDialog::kOutgoingOption)->click();
    d.Box(AccountDialog::kIncomingOption)->click();
    Ok(d);
  });
  const std::unique_ptr<Account> saved = Reread();
  EXPECT_TRUE(saved->OutgoingAuthentication());
  EXPECT_TRUE(saved->OutgoingOption());
  EXPECT_TRUE(saved->IncomingOption());
  EXPECT_FALSE(account->Dirty());
}

TEST_F(AccountDialogTest, ThePasswordDialogGivesBothTextsOnlyOnOk) {
  struct Row {
    const char* name;
    int button;
    int result;
    std::u16string user, password;
  };
  // Both rows type the same texts; they differ in the button sent, 100 or 101, so the second shows
  // that Cancel hands back neither, and "ada" and "kept" remain.
  const Row rows[] = {
      {"ok", 100, 1, u"bob", u"typed"},
      {"cancel", 101, 0, u"ada", u"kept"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::u16string user = u"ada", password = u"kept";
    // Set before the call because `AskUserAndPassword` blocks until the dialog ends; the lambda
    // finds the dialog as the active modal widget, since the call gives no handle to it.
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      auto* userEdit = dialog->findChild<QLineEdit*>("102");
      auto* passwordEdit = dialog->findChild<QLineEdit*>("103");
      EXPECT_EQ(userEdit->text(), "ada");
      EXPECT_EQ(passwordEdit->echoMode(), QLineEdit::Password);
      userEdit->setText("bob");
      passwordEdit->setText("typed");
      SendDialogMessage(*static_cast<QDialog*>(dialog), DialogMessage::Command, row.button);
    });
    EXPECT_EQ(AskUserAndPassword(nullptr, user, password), row.result);
    EXPECT_EQ(user, row.user);
    EXPECT_EQ(password, row.password);
  }
}

// With the shipped captions, not the fixture's few, every label shows its
// whole text.
TEST_F(AccountDialogTest, TheShippedCaptionsFitTheirLabels) {
  std::filesystem::copy_file(VELLUMITE_SOURCE_DIR "data/vellumite.lng", program.dir.File("vellumite.lng"),
                             std::filesystem::copy_options::overwrite_existing);
  // The captions loaded earlier have to go first; the second unload at the end keeps the shipped
  // ones from reaching later tests.
  UnloadLanguageFileForTesting();
  // An empty caption fits any label, so the check would mean nothing if the shipped file had not
  // been loaded.
  ASSERT_FALSE(LangCaption(u"PasswordDlg", u"Text02").empty());
  Run([](AccountDialog& d) {
    // The cut labels are joined into one text and compared with the empty one, so a failure prints
    // the list and not just a count.
    EXPECT_EQ(CutLabels(*d.Dialog()).join(" | ").toStdString(), "");
    Cancel(d);
  });
  std::u16string user, password;
  QTimer::singleShot(0, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(CutLabels(*dialog).join(" | ").toStdString(), "");
    SendDialogMessage(*static_cast<QDialog*>(dialog), DialogMessage::Command, 101);
  });
  AskUserAndPassword(nullptr, user, password);
  UnloadLanguageFileForTesting();
}

}  // namespace
}  // namespace vellumite
