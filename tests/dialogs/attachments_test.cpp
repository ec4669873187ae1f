// The attachments dialog on the dialog host: the composed form adds, removes
// and applies; the received form opens and saves copies and changes nothing.

#include "attach/attachments.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "attach/ui/attachments_dialog.h"
#include "store/message.h"
#include "store/store.h"
#include "widgets/dialog_host.h"

namespace vellumite {
namespace {

namespace fs = std::filesystem;

// The temporary stream is destroyed at the end of the statement, which flushes and closes the
// file, so a ReadFile right after sees every byte. An existing file is replaced; the directory
// must already exist, since the stream creates none.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
// A file that cannot be opened gives an empty string rather than an error, so callers compare the
// result with known contents.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The open dialog's button with the caption, in row order.
std::vector<QPushButton*> Buttons(const QString& caption) {
  std::vector<QPushButton*> found;
  // The search starts from the visible top-level dialogs, so a test needs no pointer to the dialog
  // it drives. With no match the result is empty, and the `.at(0)` in the steps throws.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(top);
    if (dialog == nullptr || !dialog->isVisible()) continue;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      if (button->text() == caption && button->isVisible()) found.push_back(button);
    }
  }
  std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
  return found;
}

// Collects the filled-in fields in reading order. The sort key y * 1000 + x puts rows before
// columns as long as x stays below 1000: (x 10, y 40) gives 40010, (200, 40) gives 40200 and (10,
// 70) gives 70010. Empty fields are left out, so a row without a file adds nothing to the list.
std::vector<QString> FieldTexts() {
  std::vector<std::pair<int, QString>> texts;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(top);
    if (dialog == nullptr || !dialog->isVisible()) continue;
    for (QLineEdit* field : dialog->findChildren<QLineEdit*>()) {
      if (field->isVisible() && !field->text().isEmpty())
        texts.push_back({field->y() * 1000 + field->x(), field->text()});
    }
  }
  std::sort(texts.begin(), texts.end());
  std::vector<QString> out;
  for (auto& [key, text] : texts) out.push_back(text);
  return out;
}

// Plays the steps once the dialog is up, one event-loop turn apart.
void WhenOpen(std::vector<std::function<void()>> steps) {
  // WhenOpen returns before the first step runs, so the steps and the position are held by shared
  // pointers that the timer callback keeps alive. Steps that capture a test's locals by reference
  // rely on the dialog call running them before the test returns.
  auto shared = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
  auto index = std::make_shared<size_t>(0);
  auto tick = std::make_shared<std::function<void()>>();
  *tick = [shared, index, tick] {
    if (*index >= shared->size()) return;
    (*shared)[(*index)++]();
    // The next step is queued only after the current one returned, so the dialog can handle
    // pending events, such as showing a new row, in between.
    QTimer::singleShot(0, *tick);
  };
  // A zero timer fires once an event loop runs, here the one inside the dialog call. WhenOpen
  // therefore has to come before AttachmentsDialog, which does not return until a step has closed
  // the dialog.
  QTimer::singleShot(0, *tick);
}

class AttachmentsDialogTest : public ::testing::Test {
 protected:
  // Replaces the desktop's three services (choosing a file, choosing a target, opening a file)
  // with functions on the fixture's members, so that no system window appears.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = dir_.path().toStdString();
    store_.CreateStore(root_ + "/", u"main", u"Main");
    // The two sizes fall on either side of the size text's rounding: 300 bytes show as 0Kb, 1536
    // as 1Kb.
    WriteFile(root_ + "/one.txt", std::string(300, '1'));
    WriteFile(root_ + "/two.pdf", std::string(1536, '2'));
    previous_ =
        SetAttachmentDesktop({[this](QWidget*) -> std::optional<std::string> {
                                // Each Add click takes the next path from the front of the list;
                                // an empty list answers that nothing was chosen. A test that
                                // clicks Add twice must queue two paths.
                                if (chosen_.empty()) return std::nullopt;
                                std::string next = chosen_.front();
                                chosen_.erase(chosen_.begin());
                                return next;
                              },
                              [this](QWidget*, const std::string& proposed) -> std::optional<std::string> {
                                // Records the name the dialog suggests and answers `target_`,
                                // which holds no path until a test sets one.
                                proposed_ = proposed;
                                return target_;
                              },
                              [this](const std::string& path) { opened_.push_back(path); }});
  }
  // The installed functions capture `this`, so they must be taken out before the fixture is
  // destroyed.
  void TearDown() override { SetAttachmentDesktop(previous_); }

  std::vector<std::string> DirectoryFiles(Message& message) {
    std::vector<std::string> names;
    // A letter without attachments may have no directory yet, and iterating over a missing one
    // would throw.
    if (!fs::exists(message.AttachmentDirectory())) return names;
    for (const auto& entry : fs::directory_iterator(message.AttachmentDirectory()))
      names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order; sorting makes the comparison with a fixed list
    // dependable.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Declared before `store_` and so destroyed after it: the directory still exists while the store
  // is torn down.
  QTemporaryDir dir_;
  std::string root_;
  Store store_;
  std::vector<std::string> chosen_;
  std::optional<std::string> target_;
  std::string proposed_;
  std::vector<std::string> opened_;
  AttachmentDesktop previous_;
};

TEST_F(AttachmentsDialogTest, TwoFilesAddedOneRemovedOkKeepsExactlyTheOther) {
  Message& message = store_.Drafts().NewMessage();
  ASSERT_TRUE(message.Composed());
  chosen_ = {root_ + "/one.txt", root_ + "/two.pdf"};
  std::vector<QString> rows;
  WhenOpen({[] { Buttons(LangQt(u"AttachDlg", u"ButtonAdd")).at(0)->click(); },
            [] { Buttons(LangQt(u"AttachDlg", u"ButtonAdd")).at(0)->click(); }, [&] { rows = FieldTexts(); },
            [] {
              // Kept for a person to look at (build/dialogs/).
              QDir().mkpath(VELLUMITE_TEST_OUTPUT);
              QApplication::activeModalWidget()->grab().save(VELLUMITE_TEST_OUTPUT "/dialog_attachments.png");
            },
            [] { Buttons(LangQt(u"AttachDlg", u"ButtonRemove")).at(0)->click(); },
            [] { Buttons(LangQt(u"Button", u"OK")).at(0)->click(); }});
  EXPECT_TRUE(AttachmentsDialog(nullptr, message));
  EXPECT_EQ(rows, (std::vector<QString>{"one.txt", "0Kb", "two.pdf", "1Kb"}));
  // Remove was clicked on the topmost row, one.txt, so only the second file reaches the letter's
  // directory.
  EXPECT_EQ(DirectoryFiles(message), std::vector<std::string>{"two.pdf"});
  EXPECT_EQ(ReadFile(message.AttachmentDirectory() + "two.pdf"), std::string(1536, '2'));
  ASSERT_EQ(message.Attachments().size(), 1u);
  EXPECT_EQ(DialogStackDepth(), 0u);
}

TEST_F(AttachmentsDialogTest, CancelChangesNoFile) {
  Message& message = store_.Drafts().NewMessage();
  chosen_ = {root_ + "/one.txt"};
  WhenOpen({[] { Buttons(LangQt(u"AttachDlg", u"ButtonAdd")).at(0)->click(); },
            [] { Buttons(LangQt(u"Button", u"Cancel")).at(0)->click(); }});
  // The result is true after Cancel as well as after OK, so it does not tell whether anything was
  // applied; the directory check does that.
  EXPECT_TRUE(AttachmentsDialog(nullptr, message));
  EXPECT_TRUE(DirectoryFiles(message).empty());
}

TEST_F(AttachmentsDialogTest, RemovingEveryAttachmentAndAddingOneStoresTheNewFile) {
  Message& message = store_.Drafts().NewMessage();
  chosen_ = {root_ + "/one.txt"};
  WhenOpen({[] { Buttons(LangQt(u"AttachDlg", u"ButtonAdd")).at(0)->click(); },
            [] { Buttons(LangQt(u"Button", u"OK")).at(0)->click(); }});
  AttachmentsDialog(nullptr, message);
  ASSERT_EQ(DirectoryFiles(message), std::vector<std::string>{"one.txt"});
  // The first session used up the queued path, so the second one needs its own.
  chosen_ = {root_ + "/two.pdf"};
  WhenOpen({[] { Buttons(LangQt(u"AttachDlg", u"ButtonRemove")).at(0)->click(); },
            [] { Buttons(LangQt(u"AttachDlg", u"ButtonAdd")).at(0)->click(); },
            [] { Buttons(LangQt(u"Button", u"OK")).at(0)->click(); }});
  AttachmentsDialog(nullptr, message);
  EXPECT_EQ(DirectoryFiles(message), std::vector<std::string>{"two.pdf"});
}

TEST_F(AttachmentsDialogTest, AFileOfAnAttachmentsNameReplacesItsFile) {
  Message& message = store_.Drafts().NewMessage();
  chosen_ = {root_ + "/one.txt"};
  WhenOpen({[] { Buttons(LangQt(u"AttachDlg", u"ButtonAdd")).at(0)->click(); },
            [] { Buttons(LangQt(u"Button", u"OK")).at(0)->click(); }});
  AttachmentsDialog(nullptr, message);
  // The same file name from another directory, with different contents: "newer" against 300 ones
  // shows which file was stored.
  fs::create_directories(root_ + "/other");
  WriteFile(root_ + "/other/one.txt", "newer");
  chosen_ = {root_ + "/other/one.txt"};
  WhenOpen({[] { Buttons(LangQt(u"AttachDlg", u"ButtonAdd")).at(0)->click(); },
            [] { Buttons(LangQt(u"Button", u"OK")).at(0)->click(); }});
  AttachmentsDialog(nullptr, message);
  EXPECT_EQ(DirectoryFiles(message), std::vector<std::string>{"one.txt"});
  EXPECT_EQ(ReadFile(message.AttachmentDirectory() + "one.txt"), "newer");
  EXPECT_EQ(message.Attachments().size(), 1u);
}

TEST_F(AttachmentsDialogTest, TheReceivedFormOpensAndSavesCopiesAndChangesNoFile) {
  // A received letter: its file says it was not composed here.
  const std::string storeDir = root_ + "/received/";
  std::u16string name;
  fs::create_directories(storeDir);
  {
    // The inner scope ends this store before the second one opens the directory, so the second
    // works from what is on disk. Only the name is carried over, because the message reference
    // belongs to the first store.
    Store store;
    store.CreateStore(storeDir, u"r", u"R");
    Message& message = store.FolderAt(Store::kInbox).NewMessage();
    message.SetSubject(u"Photos");
    ASSERT_TRUE(message.SaveMessage());
    // The folder list is saved as well as the message, since the reopened store has to find the
    // letter by its name.
    ASSERT_TRUE(store.SaveFolderList());
    name = message.Name();
    std::string bytes = ReadFile(message.Path());
    ASSERT_GT(bytes.size(), 12u);
    bytes[10] = bytes[11] = 0;  // the composed flag
    WriteFile(message.Path(), bytes);
    fs::create_directories(message.AttachmentDirectory());
    WriteFile(message.AttachmentDirectory() + "photo.png", "png!");
  }
  Store store;
  store.OpenStore(storeDir, u"r");
  Message* message = store.FolderAt(Store::kInbox).FindMessage(name);
  ASSERT_NE(message, nullptr);
  message->LoadMessage();
  ASSERT_FALSE(message->Composed());
  // Taken after loading, so the later comparison covers just what the dialog does to the message
  // file.
  const std::string before = ReadFile(message->Path());
  target_ = root_ + "/copy.png";
  WhenOpen({[] { Buttons(LangQt(u"AttachDlg", u"ButtonRun")).at(0)->click(); },
            [] { Buttons(LangQt(u"AttachDlg", u"ButtonDetach")).at(0)->click(); },
            [] { Buttons(LangQt(u"Button", u"Close")).at(0)->click(); }});
  EXPECT_FALSE(AttachmentsDialog(nullptr, *message));
  // The opener gets the path inside the letter's own attachment directory, while Detach proposes
  // the bare file name and writes to the target.
  EXPECT_EQ(opened_, std::vector<std::string>{message->AttachmentDirectory() + "photo.png"});
  EXPECT_EQ(proposed_, "photo.png");
  EXPECT_EQ(ReadFile(root_ + "/copy.png"), "png!");
  EXPECT_EQ(ReadFile(message->Path()), before);
  EXPECT_EQ(DirectoryFiles(*message), std::vector<std::string>{"photo.png"});
}

// Below 1024 bytes the size is rounded to the nearest kilobyte, so 300 gives 0 and 512 gives 1.
// From 1024 on the remainder is dropped: 1536 is 1.5 kilobytes and shows 1, and 1023 bytes over
// 123456 kilobytes change nothing.
TEST(SizeText, WholeKilobytesInGroupsOfThree) {
  EXPECT_EQ(SizeText(0), u"0Kb");
  EXPECT_EQ(SizeText(300), u"0Kb");
  EXPECT_EQ(SizeText(512), u"1Kb");
  EXPECT_EQ(SizeText(800), u"1Kb");
  EXPECT_EQ(SizeText(1024), u"1Kb");
  EXPECT_EQ(SizeText(1536), u"1Kb");
  EXPECT_EQ(SizeText(10240), u"10Kb");
  EXPECT_EQ(SizeText(uint64_t{1234567} * 1024), u"1 234 567Kb");
  EXPECT_EQ(SizeText(uint64_t{123456} * 1024 + 1023), u"123 456Kb");
}

}  // namespace
}  // namespace vellumite
