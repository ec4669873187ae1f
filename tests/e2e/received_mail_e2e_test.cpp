// Mail someone sent, in the real client under a window manager: opened with
// Enter it takes no typing (its file stays byte for byte), and "Edit as new"
// gives a draft that does.

#include <gtest/gtest.h>

#include <filesystem>

#include "store/folder.h"
#include "store/message.h"
#include "store/stored_file.h"
#include "tests/e2e/main_account.h"
#include "tests/e2e/stored_drafts.h"
#include "tests/e2e/x_session.h"
#include "tests/support/notation.h"

namespace vellumite::e2e {
namespace {

// The received message's file, with the inbox showing it selected.
std::string SeedReceivedMail(const std::string& program) {
  Settings settings;
  settings.width = 800;
  settings.height = 560;
  settings.selectedFolder = u"inbox";
  EXPECT_TRUE(MakeMainAccount(program, settings));
  // MakeMainAccount clears the process-wide secrets and program directory before it returns, so
  // both are set again here for opening the account.
  FakeSecrets secrets;
  SetSecrets(&secrets);
  SetProgramDirectory(program);
  std::string path;
  {
    // The account lives only in this block: it is gone before the secrets it was opened with are
    // withdrawn and before the client starts on the same folder. The path is copied out because
    // the message goes with it.
    auto account = Account::OpenAccount(u"main", program);
    Folder& inbox = account->AccountStore().FolderAt(Store::kInbox);
    Message& mail = inbox.NewMessage();
    mail.SetComposed(false);
    mail.SetFrom(u"Ann Lee <ann@example.org>");
    mail.SetDate(u"18.12.2026 09:30");
    mail.SetTo(u"me@example.org");
    mail.SetSubject(u"The integral");
    mail.SetBody(Codes("Here it is: $(F(1|x+1))"));
    mail.SaveMessage();
    // The index keeps this message as the current one, so Enter in the main window opens it with
    // no click first.
    inbox.SetCurrentMessage(mail.Name());
    inbox.SaveFolderIndex();
    path = mail.Path();
  }
  SetSecrets(nullptr);
  UnloadLanguageFileForTesting();
  SetProgramDirectory("");
  return path;
}

// The one window of `now` that `before` does not hold.
std::string NewWindow(const std::vector<std::string>& before, const std::vector<std::string>& now) {
  // The first new id wins when there are several; with none the result is empty, which the callers
  // assert against.
  for (const std::string& id : now)
    if (std::find(before.begin(), before.end(), id) == before.end()) return id;
  return {};
}

TEST(ReceivedMail, TakesNoTypingAndEditAsNewGivesADraftThatDoes) {
  XSession x;
  ASSERT_TRUE(x.Ready()) << "no free display between :20 and :29";
  ASSERT_TRUE(x.StartWindowManager()) << ReadText(x.Scratch("openbox.log"));
  const std::string mailFile = SeedReceivedMail(x.Program());
  // Read before the client starts, so a rewrite caused by merely opening the mail would show too.
  const std::string before = ReadText(mailFile);
  const pid_t client = x.StartClient("client.log");
  const std::vector<std::string> mains = x.Windows(client, 1);
  ASSERT_EQ(mains.size(), 1u) << ReadText(x.Scratch("client.log"));
  // xdotool sends keys without a window id to whichever window has the focus, so each window is
  // activated, and waited for, before typing.
  ASSERT_TRUE(x.Run({"xdotool", "windowactivate", "--sync", mains[0]}, 3000ms));
  ASSERT_TRUE(x.Run({"xdotool", "key", "Return"}));
  const std::vector<std::string> two = x.Windows(client, 2);
  const std::string letter = NewWindow(mains, two);
  ASSERT_FALSE(letter.empty());
  ASSERT_TRUE(x.Run({"xdotool", "windowactivate", "--sync", letter}, 3000ms));
  ASSERT_TRUE(x.Run({"xdotool", "type", "--delay", "15", "typed over"}));
  ASSERT_TRUE(x.Run({"xdotool", "key", "BackSpace", "Delete", "Return", "ctrl+x", "ctrl+z"}));
  // A late save needs time to reach the disk; compared at once, the file could still look
  // untouched.
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(ReadText(mailFile), before);

  // "Edit as new" stands below the legend, at the right of the header.
  const std::optional<std::string> size = x.Run({"xdotool", "getwindowgeometry", "--shell", letter});
  ASSERT_TRUE(size);
  const size_t at = size->find("WIDTH=");
  ASSERT_NE(at, std::string::npos);
  // The 6 skips "WIDTH=" and atoi stops at the line's end. From "WIDTH=800" comes 800, and the
  // click below lands at x = 707.
  const int width = std::atoi(size->c_str() + at + 6);
  ASSERT_TRUE(
      x.Run({"xdotool", "mousemove", "--window", letter, std::to_string(width - 93), "93", "click", "1"}));
  const std::vector<std::string> three = x.Windows(client, 3);
  // Compared with `two`, so neither the main window nor the received letter can be taken for the
  // draft.
  const std::string draft = NewWindow(two, three);
  ASSERT_FALSE(draft.empty());
  ASSERT_TRUE(x.Run({"xdotool", "windowactivate", "--sync", draft}, 3000ms));
  ASSERT_TRUE(x.Run({"xdotool", "type", "--delay", "15", "Thanks "}));
  std::this_thread::sleep_for(400ms);
  ::kill(client, SIGTERM);
  EXPECT_EQ(WaitExit(client, 10000ms), std::optional<int>(0)) << ReadText(x.Scratch("client.log"));
  EXPECT_EQ(ReadText(mailFile), before);
  const std::vector<std::u16string> drafts = DraftBodies(x.Program());
  // Exactly one: the typing into the received mail must not have left a draft of its own.
  ASSERT_EQ(drafts.size(), 1u);
  // Position 0 holds only if the draft opened with its caret before the copied text.
  EXPECT_EQ(drafts[0].find(u"Thanks "), 0u) << Notation(drafts[0]);
  EXPECT_NE(drafts[0].find(u"Here it is"), std::u16string::npos) << Notation(drafts[0]);
}

}  // namespace
}  // namespace vellumite::e2e
