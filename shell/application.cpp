#include "shell/application.h"

#include "addressbook/ui/contact_captions.h"
#include "editor/letter_window.h"
#include "platform/posix/secrets_sodium.h"
#include "shell/main_window/main_window.h"
#include "store/account.h"
#include "text/errors.h"
#include "text/utf.h"
#include "transport/received_ids.h"

namespace vellumite {

namespace {
Application*& Current() {
  static Application* app = nullptr;
  return app;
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

ApplicationScope::ApplicationScope(Application& app) : previous_(Current()) { Current() = &app; }
ApplicationScope::~ApplicationScope() { Current() = previous_; }

void LoadApplication(Application& app, const std::string& dataDirectory) {
  app.dataDirectory = dataDirectory;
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
  app.accounts.reserve(5);
  app.accounts.push_back(Account::OpenAccount(app.settings.accountName, dataDirectory));
  app.currentAccount = app.accounts.front().get();
  // The account and its folder list are read now: a damaged one stops the
  // start before any window.
  app.currentAccount->AccountStore();
  // A receive cut short is finished or undone now, before the user can move
  // or delete what it stored; should that fail, the next receive does it.
  try {
    ReconcileReceived(app.currentAccount->AccountStore());
  } catch (const SExceptionIO&) {
  }
  if (app.currentAccount->PasswordLost())
    app.notices.push_back(
        u"A saved password of the account could not be opened any more: the key file " +
        Utf8ToUtf16(SodiumSecrets::DefaultKeyFile()) +
        u" was missing or empty, or the saved password was damaged. The password will be asked for when "
        u"mail is sent or received; give it again in the account settings to keep it.");
}

void SaveSettings() {
  Application& app = App();
  if (app.settings.path.empty()) app.settings.path = app.dataDirectory + kSettingsFileName;
  SaveSettingsFile(app.settings);
}

void CaptureAndSaveSettings() {
  Application& app = App();
  if (!app.settings.restored) return;
  if (app.mainWindow != nullptr) app.mainWindow->CaptureSelection(app.settings);
  SaveSettings();
}

}  // namespace vellumite
