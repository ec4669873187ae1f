#pragma once
// The running client's one record: the settings, the account list with the
// current account, the main window and the open letter windows. Owned by the start-up (RunClient) for the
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
  std::vector<std::unique_ptr<Account>> accounts;  // room for 5
  Account* currentAccount = nullptr;               // accounts[0]
  MainWindow* mainWindow = nullptr;
  // The letter windows of the current account, at most one per message.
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
// and its folder list read. A damaged settings file is kept aside and the
// first run's file made in its place, with a notice. `dataDirectory` ends in
// "/".
void LoadApplication(Application& app, const std::string& dataDirectory);

// Writes the settings record (safe write).
void SaveSettings();
// Takes the selection of the folder tree and the message list into the
// settings and writes them; nothing until the saved selection is restored.
void CaptureAndSaveSettings();

}  // namespace vellumite
