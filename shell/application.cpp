/*
 * Holds the client's running state: which Application is current, how its settings and accounts
 * are loaded at the start, and how accounts join and leave it afterwards. LoadApplication reads
 * the settings, then the account list, then opens the current account before the others. Failures
 * it can work around become texts in app.notices; others are thrown and stop the start. Later
 * changes write the account list to disk before they touch it in memory. App() works only while an
 * ApplicationScope is in force.
 */
#include "shell/application.h"

#include <algorithm>

#include "addressbook/ui/contact_captions.h"
#include "editor/letter_window.h"
#include "platform/posix/secrets_sodium.h"
#include "shell/main_window/main_window.h"
#include "store/account.h"
#include "store/account_list.h"
#include "text/errors.h"
#include "text/utf.h"
#include "transport/received_ids.h"
#include "widgets/error_boundary.h"

namespace vellumite {

namespace {
Application*& Current() {
  static Application* app = nullptr;
  return app;
}

// Opens an account of the list with its folder list, finishes a receive cut
// short (should that fail, the next receive does it) and tells of a password
// lost.
void OpenListedAccount(Application& app, std::u16string_view name) {
  std::unique_ptr<Account> account = Account::OpenAccount(name, app.dataDirectory);
  // Called for its effect: the folder list is read here, so a damaged one throws before the
  // account joins app.accounts.
  account->AccountStore();
  try {
    ReconcileReceived(account->AccountStore());
  } catch (const SExceptionIO&) {
  }
  if (account->PasswordLost())
    app.notices.push_back(
        u"A saved password of the account \"" + account->Name() +
        u"\" could not be opened any more: the key file " + Utf8ToUtf16(SodiumSecrets::DefaultKeyFile()) +
        u" was missing or empty, or the saved password was damaged. The password will be asked for when "
        u"mail is sent or received; give it again in the account settings to keep it.");
  app.accounts.push_back(std::move(account));
}
}  // namespace

Application::Application() = default;

Application::~Application() {
  // Letter windows show messages of the store: they go first.
  letterWindows.clear();
  currentAccount = nullptr;
  accounts.clear();
}

Application& App() {
  if (Current() == nullptr) RaiseError(kErrorWindow);
  return *Current();
}

// Scopes nest: each remembers the one before and puts it back, so they must end in the reverse
// order of their making.
ApplicationScope::ApplicationScope(Application& app) : previous_(Current()) { Current() = &app; }
ApplicationScope::~ApplicationScope() { Current() = previous_; }

void LoadApplication(Application& app, const std::string& dataDirectory) {
  app.dataDirectory = dataDirectory;
  // Joined without a separator, so dataDirectory has to end with one.
  const std::string path = dataDirectory + kSettingsFileName;
  bool firstRun = SettingsFileMissing(path);
  if (!firstRun) {
    try {
      LoadSettingsFile(path, app.settings);
    } catch (const SExceptionIO& error) {
      if (!SettingsFileDamaged(error, path)) throw;
      std::u16string kept;
      for (const std::string& aside : KeepDamagedSettingsAside(path))
        kept += (kept.empty() ? u"" : u", ") + Utf8ToUtf16(aside);
      app.notices.push_back(u"The settings file " + Utf8ToUtf16(path) + u" was damaged. It was kept as " +
                            kept + u", and the settings were started afresh with the account \"main\".");
      firstRun = true;
    }
  }
  if (firstRun) {
    FillContactCaptions();
    // Each file is written whole, and the settings file last: a first run
    // cut short leaves no settings file, and the next start runs it again,
    // keeping what the earlier one made.
    Account::CreateAccount(u"main", dataDirectory);
    WriteDefaultSettingsFile(path);
    app.settings = Settings{};
    LoadSettingsFile(path, app.settings);
  } else {
    FillContactCaptions();
  }
  const AccountList list = LoadAccountList(dataDirectory, app.settings.accountName);
  // Names whose accounts fail to open below stay in this list, so the next save of it does not
  // lose them.
  app.accountNames = list.names;
  // The current account and its folder list are read now: a damaged one
  // stops the start before any window.
  OpenListedAccount(app, app.settings.accountName);
  // It is the only one open so far. The sort below moves the unique_ptrs, not the accounts, so
  // this pointer stays good.
  app.currentAccount = app.accounts.front().get();
  for (const std::u16string& name : list.names) {
    if (name == app.settings.accountName) continue;
    try {
      OpenListedAccount(app, name);
    } catch (const SExceptionIO&) {
      app.notices.push_back(u"The account \"" + name + u"\" could not be opened: " +
                            ErrorMessageText(std::current_exception()).toStdU16String() +
                            u" It is left out until the next start; its files are kept as they are.");
    }
  }
  // In the order of the list, which the folder tree shows.
  const auto place = [&](const std::unique_ptr<Account>& account) {
    // A name not in the list gets the list's size and so sorts last. With the list main, work,
    // home and work current, the opening order work, main, home becomes main, work, home.
    return std::find(list.names.begin(), list.names.end(), account->Name()) - list.names.begin();
  };
  std::stable_sort(app.accounts.begin(), app.accounts.end(),
                   [&](const auto& a, const auto& b) { return place(a) < place(b); });
  if (list.repaired) {
    app.notices.push_back(
        u"The account list " + Utf8ToUtf16(dataDirectory + kAccountListFileName) +
        u" was damaged or could not be read. The accounts were found from the account files "
        u"beside it.");
    try {
      SaveAccountList(dataDirectory, app.accountNames);
    } catch (const SExceptionIO&) {
      // Tried again when the list changes; the accounts are open meanwhile.
    }
  }
}

Account* AccountOfStore(const Application& app, const Store& store) {
  for (const auto& account : app.accounts)
    if (account->Loaded() && &account->AccountStore() == &store) return account.get();
  return nullptr;
}

// Changes memory only; the name reaches the disk with the next SaveSettings.
void SetCurrentAccount(Application& app, Account& account) {
  app.currentAccount = &account;
  app.settings.accountName = account.Name();
}

// The list is saved from a copy first: if that throws, accountNames and accounts are unchanged. A
// name already listed, such as that of an account that could not be opened, is not entered twice.
Account& AddAccount(Application& app, std::unique_ptr<Account> account) {
  std::vector<std::u16string> names = app.accountNames;
  if (std::find(names.begin(), names.end(), account->Name()) == names.end()) names.push_back(account->Name());
  SaveAccountList(app.dataDirectory, names);
  app.accountNames = std::move(names);
  app.accounts.push_back(std::move(account));
  return *app.accounts.back();
}

// Null means nothing was done because this is the last account. Otherwise the caller gets the
// ownership and decides when the account is destroyed. The account must be one of app.accounts.
std::unique_ptr<Account> RemoveAccount(Application& app, Account& account) {
  if (app.accounts.size() < 2) return nullptr;
  std::vector<std::u16string> names = app.accountNames;
  std::erase(names, account.Name());
  SaveAccountList(app.dataDirectory, names);
  app.accountNames = std::move(names);
  if (account.Dirty()) account.SaveAccount();
  const auto found = std::find_if(app.accounts.begin(), app.accounts.end(),
                                  [&](const auto& a) { return a.get() == &account; });
  std::unique_ptr<Account> removed = std::move(*found);
  app.accounts.erase(found);
  // Comes after the erase, so front() is an account that stays; the reference is still valid, as
  // removed owns the object.
  if (app.currentAccount == &account) SetCurrentAccount(app, *app.accounts.front());
  return removed;
}

void SaveSettings() {
  Application& app = App();
  if (app.settings.path.empty()) app.settings.path = app.dataDirectory + kSettingsFileName;
  SaveSettingsFile(app.settings);
}

void CaptureAndSaveSettings() {
  Application& app = App();
  // Until the settings count as restored, the window's state is not captured and the file is left
  // alone.
  if (!app.settings.restored) return;
  if (app.mainWindow != nullptr) app.mainWindow->CaptureSelection(app.settings);
  SaveSettings();
}

}  // namespace vellumite
