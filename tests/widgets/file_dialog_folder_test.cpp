// The file dialogs open in the user's documents folder, then where the user
// last chose a file.

#include "widgets/file_dialog_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ui_application.h"

namespace vellumite {
namespace {

// HOME and XDG_CONFIG_HOME pointed at a folder of the test for its lifetime.
class ScopedHome {
 public:
  explicit ScopedHome(const QString& home) {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    setenv("HOME", home.toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").toLocal8Bit().constData(), 1);
  }
  ~ScopedHome() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

QString OpenedIn() {
  TestApplication();
  QFileDialog dialog;
  OpenInFileDialogFolder(dialog);
  return QDir(dialog.directory()).canonicalPath();
}

TEST(FileDialogFolder, TheDocumentsFolderFirstThenWhereTheUserLastWas) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  ScopedHome scope(home.path());
  ASSERT_TRUE(QDir(home.path()).mkpath(".config"));
  ASSERT_TRUE(QDir(home.path()).mkpath("Papers"));
  QFile dirs(home.path() + "/.config/user-dirs.dirs");
  ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
  dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  dirs.close();
  const QString papers = QDir(home.path() + "/Papers").canonicalPath();
  EXPECT_EQ(OpenedIn(), papers);
  // A file chosen elsewhere: the next dialog opens there.
  ASSERT_TRUE(QDir(home.path()).mkpath("letters/2027"));
  RememberFileDialogFolder(home.path() + "/letters/2027/exam.tex");
  EXPECT_EQ(OpenedIn(), QDir(home.path() + "/letters/2027").canonicalPath());
  // That folder gone: the documents folder again.
  ASSERT_TRUE(QDir(home.path() + "/letters").removeRecursively());
  EXPECT_EQ(OpenedIn(), papers);
}

}  // namespace
}  // namespace vellumite
