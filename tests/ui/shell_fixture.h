#pragma once
// A client without its event loop: a private program directory holding the
// real language files, the test forms of the services, the application
// record loaded from that directory, and the main window made on demand.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "addressbook/address_book.h"
#include "platform/api/clipboard.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_secrets.h"
#include "platform/fake/fixed_font_source.h"
#include "render/metrics.h"
#include "shell/application.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/message_list_model.h"
#include "store/account.h"
#include "store/account_address_book.h"
#include "store/folder.h"
#include "store/message.h"
#include "tests/store/store_test_support.h"
#include "tests/support/ui_application.h"
#include "text/language_file.h"
#include "text/program_directory.h"
#include "text/utf.h"

namespace vellumite {

class ShellFixture : public ::testing::Test {
 protected:
  ShellFixture() {
    TestApplication();
    for (const char* name : {"vellumite.lng", "errors.lng", "warnings.lng"})
      std::filesystem::copy_file(std::string(VELLUMITE_RUNTIME_DIR) + name, dir.File(name));
    SetProgramDirectory(dir.Dir());
    UnloadLanguageFileForTesting();
    SetSecrets(&secrets);
    SetFontSource(&fonts);
    ResetWidthCaches();
    SetClipboard(&clipboard);
    SetAddressBookCreator([](std::u16string_view name, const std::string& directory) {
      AddressBook book(directory);
      book.Create(Utf16ToUtf8(name));
    });
  }
  ~ShellFixture() override {
    window.reset();
    scope.reset();
    app.reset();
    SetAddressBookCreator({});
    SetClipboard(nullptr);
    SetFontSource(nullptr);
    ResetWidthCaches();
    SetSecrets(nullptr);
    UnloadLanguageFileForTesting();
    SetProgramDirectory("");
  }

  // The start-up's steps before any window.
  Application& Load() {
    window.reset();
    scope.reset();
    app = std::make_unique<Application>();
    scope = std::make_unique<ApplicationScope>(*app);
    LoadApplication(*app, dir.Dir());
    return *app;
  }

  // The main window, shown, with a client area of the given size.
  MainWindow& Open(QSize client = {640, 433}) {
    if (!app) Load();
    window = std::make_unique<MainWindow>(*app);
    window->show();
    ResizeClient(client);
    return *window;
  }

  void ResizeClient(QSize client) {
    const QSize extra = window->size() - window->Client()->size();
    window->resize(client + extra);
    QCoreApplication::processEvents();
    // The menu bar's height is known only once shown: adjust again.
    const QSize again = window->size() - window->Client()->size();
    if (again != extra) {
      window->resize(client + again);
      QCoreApplication::processEvents();
    }
  }

  Store& TheStore() { return app->currentAccount->AccountStore(); }
  Folder& Inbox() { return TheStore().FolderAt(Store::kInbox); }

  // A message in `folder` with these fields, unread when asked.
  Message& AddMessage(Folder& folder, const std::u16string& subject, bool unread = false) {
    Message& message = folder.NewMessage();
    message.SetSubject(subject);
    message.SetFrom(u"someone@example.org");
    message.SetDate(u"05.03.2004 09:07");
    message.SaveMessage();
    if (unread) folder.SetUnread(*message.GetEntry());
    folder.SaveFolderIndex();
    return message;
  }

  // Runs `command` while `script` works on the modal dialog it opens.
  void WithDialog(const std::function<void(QDialog&)>& script, const std::function<void()>& command) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      ran = true;
      script(*dialog);
    });
    command();
    EXPECT_TRUE(ran);
  }
  // The subjects of the list's rows, top to bottom.
  std::vector<QString> RowSubjects() {
    std::vector<QString> subjects;
    for (int r = 0; r < window->Model().rowCount(); ++r)
      subjects.push_back(window->Model().data(window->Model().index(r, 3), Qt::DisplayRole).toString());
    return subjects;
  }

  std::string SettingsBytes() {
    std::ifstream in(dir.File("setup.inf"), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  test::TempDirectory dir;
  FakeSecrets secrets;
  FixedFontSource fonts;
  FakeClipboard clipboard;
  std::unique_ptr<Application> app;
  std::unique_ptr<ApplicationScope> scope;
  std::unique_ptr<MainWindow> window;
};

}  // namespace vellumite
