/*
 * Drives the installer's licence window by real button clicks and checks what it shows and what it
 * does to the disk. Two callbacks given to the window note which folder was to be started and
 * which results were reported, so no client is launched. A complete install leads to the first
 * callback, an incomplete one to the second, and Cancel to no start and an unchanged tree.
 */
#include "setup/install/licence_window.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "setup_fixture.h"
#include "tests/support/cut_labels.h"

namespace vellumite::setup::test {
namespace {

class LicenceWindowTest : public SetupFixture {
 protected:
  void SetUp() override {
    SetupFixture::SetUp();
    // Bytes 0x93 and 0x94 are the curly quotes of Windows-1252; the box must show them as U+201C
    // and U+201D, and CR LF as one line break.
    Spit(dist_ / "license.txt", "Licence \x93terms\x94\r\nSecond line");
  }
  std::unique_ptr<LicenceWindow> Make() {
    return std::make_unique<LicenceWindow>(
        Source(), layout_, [this](const std::string& dir) { started_.push_back(dir); },
        [this](const InstallResult& result) { reported_.push_back(result); });
  }
  std::vector<std::string> started_;
  std::vector<InstallResult> reported_;
};

TEST_F(LicenceWindowTest, ShowsTheLicenceWithTheButtonsAtTheirPlaces) {
  auto window = Make();
  EXPECT_EQ(window->windowTitle(), " Vellumite Installer");
  EXPECT_EQ(window->size(), QSize(600, 400));
  EXPECT_EQ(window->TextBox()->toPlainText(), QString::fromUtf8("Licence \u201Cterms\u201D\nSecond line"));
  EXPECT_EQ(window->TextBox()->geometry(), QRect(5, 5, 590, 360));
  EXPECT_EQ(window->AcceptButton()->geometry(), QRect(418, 373, 80, 22));
  EXPECT_EQ(window->CancelButton()->geometry(), QRect(505, 373, 80, 22));
  EXPECT_EQ(window->AcceptButton()->text(), "Accept");
  EXPECT_EQ(window->CancelButton()->text(), "Cancel");
  // Joining the labels makes a failure print the ones that are cut off.
  EXPECT_EQ(CutLabels(*window).join(" | ").toStdString(), "");
}

TEST_F(LicenceWindowTest, CancelChangesNothing) {
  // Taken before the window exists, so that merely opening it counts as a change too.
  const auto before = Snapshot();
  auto window = Make();
  window->show();
  QTest::mouseClick(window->CancelButton(), Qt::LeftButton);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(started_.empty());
}

TEST_F(LicenceWindowTest, AcceptInstallsAndStartsTheInstalledClient) {
  auto window = Make();
  window->show();
  QTest::mouseClick(window->AcceptButton(), Qt::LeftButton);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(started_, std::vector<std::string>{layout_.programDir});
  EXPECT_TRUE(reported_.empty());
  EXPECT_TRUE(fs::exists(Program() / "Vellumite"));
}

TEST_F(LicenceWindowTest, AnIncompleteInstallIsReportedAndNotStarted) {
  // One page missing from the source is enough to make the install incomplete.
  fs::remove(dist_ / "Help" / "index.html");
  auto window = Make();
  window->show();
  QTest::mouseClick(window->AcceptButton(), Qt::LeftButton);
  EXPECT_TRUE(started_.empty());
  ASSERT_EQ(reported_.size(), 1u);
  EXPECT_EQ(reported_[0].notCopied, std::vector<std::string>{"Help/index.html"});
}

TEST_F(LicenceWindowTest, AMissingLicenceLeavesTheBoxEmpty) {
  fs::remove(dist_ / "license.txt");
  // The temporary window lives until the end of the statement, long enough for its text box to be
  // read.
  EXPECT_EQ(Make()->TextBox()->toPlainText(), "");
}

}  // namespace
}  // namespace vellumite::setup::test
