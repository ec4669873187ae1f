#pragma once
// The running client's one record: the settings, the accounts with the
// current one, the main window and the open letter windows. Owned by the start-up (RunClient) for the
// life of the client; destroying it destroys the accounts and with them their stores, which is when removed
// messages and deleted folders leave the disk.

#include <memory>
#include <string>
#include <vector>

#include "shell/settings.h"

namespace vellumite {

class Account;
class LetterWindow;
class MainWindow;
class Store;

struct Application {
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Where setup.inf, the account file, the store and the address book lie:
  // the program directory, or the user's data folder when that cannot be
  // written. The language files always come from the program directory.
  std::string dataDirectory;
  Settings settings;
  // The accounts opened, in the order of the account list
  // (store/account_list.h); `accountNames` is the list itself, which also
  // keeps an account that could not be opened in this run.
  std::vector<std::unique_ptr<Account>> accounts;
  std::vector<std::u16string> accountNames;
  // The account of the folder tree's selection, the one setup.inf names:
  // new letters are written from it, and commands act on its store.
  Account* currentAccount = nullptr;
  MainWindow* mainWindow = nullptr;
  // The letter windows, at most one per message.
  std::vector<std::unique_ptr<LetterWindow>> letterWindows;
  // What the start-up repaired and the user must be told, once the main
  // window shows (a damaged settings file kept aside, a password lost).
  std::vector<std::u16string> notices;
};

// The record of the running client; it must exist.
Application& App();
// Makes `app` the running record for the life of the scope (start-up and tests).
class ApplicationScope {
 public:
  explicit ApplicationScope(Application& app);
  ~ApplicationScope();
  ApplicationScope(const ApplicationScope&) = delete;
  ApplicationScope& operator=(const ApplicationScope&) = delete;

 private:
  Application* previous_;
};

// Start-up steps on the record, before any window: settings read (or, when no
// settings file exists in any form, the first run: the contact captions, the
// account "main" with its store and address book, and last the default
// settings file, so that a first run cut short at any moment is simply done
// again at the next start), the contact captions, then the current account
// and its folder list read, and the other accounts of the account list (one
// that cannot be opened is left out of this run, with a notice). A damaged settings file is kept aside and
// the first run's file made in its place, with a notice. `dataDirectory` ends in
// "/".
void LoadApplication(Application& app, const std::string& dataDirectory);

// The account whose store is `store`, or none.
Account* AccountOfStore(const Application& app, const Store& store);
// Makes `account`, one of the accounts, the current one; setup.inf names it
// from its next write.
void SetCurrentAccount(Application& app, Account& account);
// Puts a new account (from Account::CreateAccount) at the end of the list
// and writes the list; store errors pass out, the account then left out.
Account& AddAccount(Application& app, std::unique_ptr<Account> account);
// Takes the account out of the list and writes the list (store errors pass
// out, nothing then changed); its files stay on disk. The current account
// becomes the first one left. Answers the account, which the caller destroys
// once no view shows it any more and its letter windows are closed (removed
// messages of its store leave the disk then); none for the last account,
// which stays.
std::unique_ptr<Account> RemoveAccount(Application& app, Account& account);

// Writes the settings record (safe write).
void SaveSettings();
// Takes the selection of the folder tree and the message list into the
// settings and writes them; nothing until the saved selection is restored.
void CaptureAndSaveSettings();

}  // namespace vellumite
