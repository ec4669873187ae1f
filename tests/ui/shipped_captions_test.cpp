// The shell's windows and dialogs with the shipped captions: no label or
// button shows its caption cut off.

#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>
#include <functional>
#include <string>

#include "shell/commands/dialog_commands.h"
#include "tests/support/cut_labels.h"
#include "tests/ui/shell_fixture.h"
#include "transport/ui/password_dialog.h"
#include "widgets/dialog_host.h"

namespace vellumite {
namespace {

using ShippedCaptionsTest = ShellFixture;

// Keeps a picture of the window in the folder VELLUMITE_KEEP_SCREENSHOTS
// names, when it names one.
void SaveShot(QWidget& window, const std::string& name) {
  const char* folder = std::getenv("VELLUMITE_KEEP_SCREENSHOTS");
  if (folder == nullptr) return;
  QDir().mkpath(folder);
  window.grab().save(QString::fromUtf8(folder) + "/" + QString::fromStdString(name) + ".png");
}

TEST_F(ShippedCaptionsTest, TheMainWindowShowsEveryCaptionWhole) {
  ASSERT_FALSE(LangQt(u"ShellWnd", u"Button04").isEmpty());
  MainWindow& main = Open();
  SaveShot(main, "main_window");
  EXPECT_EQ(CutLabels(main).join(" | ").toStdString(), "");
}

TEST_F(ShippedCaptionsTest, TheShellsDialogsShowEveryCaptionWhole) {
  ASSERT_FALSE(LangQt(u"FolderDlg", u"ButtonCreateFolder").isEmpty());
  MainWindow& main = Open();
  const CommandTarget target = main.Target();
  struct Case {
    std::string name;
    std::function<void()> open;
  };
  std::u16string user, password;
  const Case cases[] = {
      {"new_folder", [&] { RunNewFolderDialog(&main, TheStore()); }},
      {"copy_move", [&] { RunCopyMoveDialog(target); }},
      {"about", [&] { RunAboutBox(&main); }},
      {"password", [&] { AskUserAndPassword(&main, user, password); }},
  };
  for (const Case& c : cases) {
    WithDialog(
        [&](QDialog& dialog) {
          SaveShot(dialog, c.name);
          EXPECT_EQ(CutLabels(dialog).join(" | ").toStdString(), "") << c.name;
          dialog.close();
        },
        c.open);
  }
}

}  // namespace
}  // namespace vellumite
