/*
 * Runs the account dialog over the open accounts and carries the change it reports into the
 * application. Additions go first, then removals, then the choice of the current account, and the
 * main window is refreshed once after them. A failure with one account does not stop the others:
 * the first error is kept and thrown again when the remaining steps are done.
 */
#include "shell/account_commands.h"

#include <QMessageBox>

#include "editor/letter_window.h"
#include "shell/account_dialog/account_dialog.h"
#include "shell/application.h"
#include "shell/main_window/main_window.h"
#include "shell/transport_commands.h"
#include "store/account.h"
#include "store/message.h"
#include "widgets/error_boundary.h"

namespace vellumite {
namespace {

// Closes the letter windows of the account's messages; false when one stays
// open because its letter could not be saved.
bool CloseLetterWindows(Application& app, Account& account) {
  for (const auto& letter : app.letterWindows) {
    Message* shown = letter->ShownMessage();
    if (shown != nullptr && &shown->GetStore() == &account.AccountStore() && !letter->Close()) return false;
  }
  return true;
}

}  // namespace

void ApplyAccountListChange(Application& app, AccountListChange& change, QWidget* owner) {
  std::exception_ptr error = change.error;
  // Adding comes before removing because RemoveAccount refuses to take out the last account: when
  // the only account is replaced by a new one, the list grows to two and then shrinks back to one.
  for (std::unique_ptr<Account>& added : change.added) {
    try {
      AddAccount(app, std::move(added));
    } catch (const SException&) {
      if (!error) error = std::current_exception();
    }
  }
  // Owns the removed accounts until AccountsChanged has run, so that their stores outlive the
  // window's refresh.
  std::vector<std::unique_ptr<Account>> removed;
  std::u16string kept;
  for (Account* account : change.removed) {
    // The mail run is asked first, so during one no letter window is closed.
    if (MailRunGoing() || !CloseLetterWindows(app, *account)) {
      kept += (kept.empty() ? u"" : u", ") + account->Name();
      continue;
    }
    try {
      if (std::unique_ptr<Account> out = RemoveAccount(app, *account)) removed.push_back(std::move(out));
    } catch (const SException&) {
      if (!error) error = std::current_exception();
    }
  }
  if (change.chosen != nullptr && AccountOfStore(app, change.chosen->AccountStore()) == change.chosen)
    SetCurrentAccount(app, *change.chosen);
  if (app.mainWindow != nullptr) app.mainWindow->AccountsChanged();
  // No view shows them any more: removed messages of their stores leave the
  // disk now.
  removed.clear();
  if (!kept.empty())
    QMessageBox::warning(
        owner, LangQt(u"AccountDlg", u"Title"),
        LangQt(u"AccountDlg", u"Text30") + QStringLiteral(" ") + QString::fromStdU16String(kept));
  if (error) std::rethrow_exception(error);
}

bool AccountCommand(const CommandTarget& target) {
  Application& app = App();
  if (target.account == nullptr) return false;
  std::vector<Account*> accounts;
  for (const auto& account : app.accounts) accounts.push_back(account.get());
  AccountDialog dialog(accounts, *target.account, app.dataDirectory);
  // 1 is what OK passes to EndDialog; Cancel passes 0 and nothing is applied.
  if (RunModalDialog(target.owner, dialog) != 1) return false;
  ApplyAccountListChange(app, dialog.Change(), target.owner);
  return true;
}

}  // namespace vellumite
