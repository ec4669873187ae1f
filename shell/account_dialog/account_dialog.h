#pragma once
// The account settings dialog (command 128 of the main window): the eleven
// texts and three flags of an account, and beside them the settings of the
// two servers' connections (store/server_settings.h): each server's
// security and certificate file, and the days after which received mail is
// deleted from the incoming server. OK gives every edit and tick box to its
// field and writes the account file, which the account does only when
// something changed; Cancel (or closing the window) changes nothing. While the outgoing
// server needs no authentication, its user and password cannot be edited and
// its "remember" box shows the third, undecided state.
//
// The user-name-and-password dialog asks for a login that is not kept.

#include <QCheckBox>
#include <string>

#include "store/account.h"
#include "widgets/dialog_host.h"

class QComboBox;
class QLineEdit;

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
  };
  // The client area: the original 432 x 353 and the column of the server
  // connections beside it.
  static constexpr int kWidth = 690, kHeight = 353;

  explicit AccountDialog(Account& account) : account_(account) {}
  bool DialogProc(DialogMessage message, int id) override;

  // The control of an id, once the dialog is open (for tests).
  QLineEdit* Edit(int id) const;
  AccountCheckBox* Box(int id) const;
  QComboBox* Choice(int id) const;

 private:
  void CreateControls();
  void ShowAuthentication(bool required);
  void TakeEdits();
  void CreateServerControls();
  void TakeServerSettings();

  Account& account_;
};

// Runs the account dialog for `account`, owned by `owner`.
void RunAccountDialog(QWidget* owner, Account& account);

}  // namespace vellumite
