#include "shell/application.h"

#include "addressbook/ui/contact_captions.h"
#include "editor/letter_window.h"
#include "shell/main_window/main_window.h"
#include "store/account.h"
#include "text/errors.h"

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
  if (SettingsFileMissing(path)) {
    FillContactCaptions();
    WriteDefaultSettingsFile(path);
    LoadSettingsFile(path, app.settings);
    Account::CreateAccount(u"main", dataDirectory);
  } else {
    LoadSettingsFile(path, app.settings);
    FillContactCaptions();
  }
  app.accounts.reserve(5);
  app.accounts.push_back(Account::OpenAccount(app.settings.accountName, dataDirectory));
  app.currentAccount = app.accounts.front().get();
  // The account and its folder list are read now: a damaged one stops the
  // start before any window.
  app.currentAccount->AccountStore();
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
