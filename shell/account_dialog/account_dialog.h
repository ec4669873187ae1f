#pragma once
// The account settings dialog (command 128 of the main window): the eleven
// texts and three flags of an account, and beside them the settings of the
// two servers' connections (store/server_settings.h): each server's
// security and certificate file, and the days after which received mail is
// deleted from the incoming server. At the right, the list of the accounts:
// choosing one shows its settings (what was typed for the one before is
// kept), Add puts a new account of the name typed below the list, Remove
// takes the chosen one out. OK gives every account's edits and tick boxes to
// its fields and writes the account files that changed, makes the accounts
// added, and reports the change of the list (AccountListChange); Cancel (or
// closing the window) changes nothing. While the outgoing server needs no
// authentication, its user and password cannot be edited and its "remember"
// box shows the third, undecided state.
//
// The user-name-and-password dialog asks for a login that is not kept.

#include <QCheckBox>
#include <array>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "store/account.h"
#include "widgets/dialog_host.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace vellumite {

// A check box that is either automatic (a click ticks or clears it) or a
// three-state box that a click leaves as it is.
class AccountCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;
  void SetAutomatic(bool automatic);
  bool Automatic() const { return automatic_; }

 protected:
  void nextCheckState() override;

 private:
  bool automatic_ = true;
};

// What the dialog shows and edits of one account, held until OK.
struct AccountForm {
  std::array<std::u16string, kAccountTextCount> texts;
  std::array<bool, kAccountFlagCount> flags{};
  AccountServerSettings servers;
};
AccountForm FormOf(const Account& account);
// A new account's: the ports of a new account, everything else empty.
AccountForm NewAccountForm();

// What OK did to the list of accounts, for the caller to put into the
// client's list.
struct AccountListChange {
  // Made (or, where their account file was there already, opened) with
  // their fields given and written.
  std::vector<std::unique_ptr<Account>> added;
  std::vector<Account*> removed;
  // The account chosen in the list at OK: one of those kept or added.
  Account* chosen = nullptr;
  // What went wrong making an account; those before it are in `added`.
  std::exception_ptr error;
};

class AccountDialog : public DialogObject {
 public:
  // Control ids.
  enum : int {
    kDisplayName = 100,
    kFullName = 102,
    kOwnAddress = 103,
    kIncomingServer = 104,
    kIncomingPort = 105,
    kIncomingUser = 106,
    kIncomingPassword = 107,
    kOutgoingServer = 108,
    kOutgoingPort = 109,
    kOutgoingUser = 110,
    kOutgoingPassword = 111,
    kOk = 112,
    kCancel = 113,
    kIncomingOption = 114,
    kOutgoingOption = 115,
    kOutgoingAuthentication = 116,
    kIncomingSecurity = 120,
    kIncomingCertificate = 121,
    kOutgoingSecurity = 122,
    kOutgoingCertificate = 123,
    kDeleteAfterDays = 124,
    kIncomingKind = 125,
    kAccountList = 130,
    kNewAccountName = 131,
    kAddAccount = 132,
    kRemoveAccount = 133,
    kListStatus = 134,
  };
  // The client area: the original 432 x 353, the column of the server
  // connections beside it and the column of the account list.
  static constexpr int kWidth = 860, kHeight = 353;

  // The accounts of the list, in order, with `chosen` shown first; new ones
  // are made in `directory`.
  AccountDialog(std::vector<Account*> accounts, Account& chosen, std::string directory);
  explicit AccountDialog(Account& account) : AccountDialog({&account}, account, account.Directory()) {}
  bool DialogProc(DialogMessage message, int id) override;

  // The control of an id, once the dialog is open (for tests).
  QLineEdit* Edit(int id) const;
  AccountCheckBox* Box(int id) const;
  QComboBox* Choice(int id) const;
  QListWidget* List() const;
  QLabel* ListStatus() const;

  // What OK did; empty after Cancel.
  AccountListChange& Change() { return change_; }

 private:
  // An account of the list: one there already, or one added here.
  struct Row {
    Account* account = nullptr;         // none: added here
    std::unique_ptr<Account> existing;  // added here, its account file was there: opened
    std::u16string name;
    AccountForm form;
    bool removed = false;
  };

  void CreateControls();
  void CreateListControls();
  void ShowAuthentication(bool required);
  void CreateServerControls();
  void ShowForm(const AccountForm& form);
  void TakeForm(AccountForm& form) const;
  void FillList();
  void ShowRow(int row);
  void AddRow();
  void RemoveShownRow();
  void TakeAll();
  Row* ShownRow();
  static QString ListCaption(const std::u16string& name, const AccountForm& form);

  std::vector<Row> rows_;
  int shown_ = -1;  // the row of rows_ the controls show
  std::string directory_;
  AccountListChange change_;
};

// How the list and the folder tree name an account: by the name shown (the
// display name), else by its file name.
QString AccountListCaption(std::u16string_view name, std::u16string_view displayName);

// Gives the form's fields to the account (each setter marks it dirty only
// when the value differs).
void ApplyForm(Account& account, const AccountForm& form);

// Runs the account dialog for `account`, owned by `owner`.
void RunAccountDialog(QWidget* owner, Account& account);

}  // namespace vellumite
