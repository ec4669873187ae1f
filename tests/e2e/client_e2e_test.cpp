/*
 * Runs the real client as a separate process on an X display of its own and judges it from
 * outside, by its windows, its exit status and the files in its program directory. Keys come from
 * xdotool, and a picture is taken with import. Prepared accounts, letters and settings have to be
 * complete on disk before StartClient, and what the client saves as it closes is read after
 * WaitExit.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "addressbook/address_book.h"
#include "platform/api/secrets.h"
#include "platform/fake/fake_secrets.h"
#include "shell/settings.h"
#include "store/account.h"
#include "store/account_address_book.h"
#include "store/folder.h"
#include "store/message.h"
#include "tests/e2e/main_account.h"
#include "tests/e2e/stored_drafts.h"
#include "tests/e2e/x_session.h"
#include "tests/support/notation.h"
#include "text/language_file.h"
#include "text/program_directory.h"
#include "text/utf.h"

namespace vellumite::e2e {
namespace {

// The 86 bytes expected below are 43 UTF-16 units: 34 fixed ones, the five zeros that end the
// texts, and the four letters of the account name "main".
TEST(Client, FirstRunNewLetterTypedAndOneCopyOnly) {
  XSession x;
  ASSERT_TRUE(x.Ready()) << "no free display between :20 and :29";
  const pid_t client = x.StartClient("client.log");
  const std::vector<std::string> windows = x.Windows(client, 1);
  ASSERT_EQ(windows.size(), 1u) << ReadText(x.Scratch("client.log"));
  const std::string main = windows[0];

  // A first run: the 86-byte settings file, the account and its store.
  EXPECT_EQ(std::filesystem::file_size(x.Program("setup.inf")), 86u);
  EXPECT_TRUE(std::filesystem::exists(x.Program("main.aci")));
  EXPECT_TRUE(std::filesystem::exists(x.Program("main/main.fdb")));

  // A second copy ends at once with 0 and changes no file.
  const auto before = Snapshot(x.Program());
  const pid_t second = Spawn({x.Program("Vellumite")}, x.Environment(), x.Scratch("second.log"));
  EXPECT_EQ(WaitExit(second, 5000ms), std::optional<int>(0));
  // The first client is still running here, so this also requires that it writes nothing while
  // idle.
  EXPECT_EQ(Snapshot(x.Program()), before);

  // New Letter opens a letter window; a sentence is typed into it.
  const std::string letter = x.OpenNewLetter(client, main);
  ASSERT_FALSE(letter.empty());
  const std::string sentence = "Dear Ann, the sum is 12.";
  ASSERT_TRUE(x.Run({"xdotool", "type", "--delay", "15", sentence}));
  // xdotool returns once the keys are sent, not once they are handled; ending the client at once
  // could lose the last characters.
  std::this_thread::sleep_for(300ms);

  // Closed as the desktop closes it; everything is on disk.
  ::kill(client, SIGTERM);
  EXPECT_EQ(WaitExit(client, 10000ms), std::optional<int>(0)) << ReadText(x.Scratch("client.log"));
  const std::vector<std::u16string> drafts = DraftBodies(x.Program());
  // The letter was never saved by hand, so the one draft comes from the shutdown alone; a second
  // would mean it was stored twice.
  ASSERT_EQ(drafts.size(), 1u);
#ifndef VELLUMITE_LETTER_WINDOW_PLACEHOLDER
  // A search, not an equality, because the body may hold codes around the typed text.
  EXPECT_NE(drafts[0].find(Utf8ToUtf16(sentence)), std::u16string::npos) << Notation(drafts[0]);
#endif
  EXPECT_FALSE(std::filesystem::exists(x.Program("setup.inft")));
}

// The main window with a few letters in the inbox, saved as a picture for a
// person to look at (build/tests/e2e/main_window.png).
TEST(Client, MainWindowWithLettersInTheInbox) {
  XSession x;
  ASSERT_TRUE(x.Ready());
  {
    FakeSecrets secrets;
    SetSecrets(&secrets);
    SetProgramDirectory(x.Program());
    SetAddressBookCreator([](std::u16string_view name, const std::string& directory) {
      AddressBook book(directory);
      book.Create(Utf16ToUtf8(name));
    });
    auto account = Account::CreateAccount(u"main", x.Program());
    Folder& inbox = account->AccountStore().FolderAt(Store::kInbox);
    struct Letter {
      const char16_t* from;
      const char16_t* subject;
      const char* body;
      bool unread, marked;
    };
    // The four rows cover each combination of unread and marked, so the picture shows every state
    // a row can have.
    const Letter letters[] = {
        {u"Ann Lee <ann@example.org>", u"The integral you asked about", "Here it is: $(F(1|x+1))\nBest, Ann",
         false, false},
        {u"Bob <bob@example.org>", u"Meeting on Monday", "See you at ten.", true, false},
        {u"Carol <carol@example.org>", u"Roots", "$(R(3|x)) and $(S(2|i))", true, true},
        {u"Dan <dan@example.org>", u"Re: Roots", "Thanks!", false, true},
    };
    for (const Letter& l : letters) {
      Message& m = inbox.NewMessage();
      m.SetFrom(std::u16string(l.from));
      m.SetTo(std::u16string(l.from));
      m.SetSubject(std::u16string(l.subject));
      m.SetDate(u"18.12.2026 09:30");
      m.SetBody(Codes(l.body));
      // Saved before the flags are set, since those are applied through the message's entry in the
      // folder.
      m.SaveMessage();
      if (l.unread) inbox.SetUnread(*m.GetEntry());
      // This flips the mark, so it relies on a new entry starting unmarked.
      if (l.marked) inbox.ToggleMarked(*m.GetEntry());
    }
    inbox.SetCurrentMessage(inbox.EntryAt(0).name);
    // Written after the loop so that the index includes the flags and the current message.
    inbox.SaveFolderIndex();
    Settings settings;
    settings.path = x.Program("setup.inf");
    settings.left = 0;
    settings.top = 0;
    settings.width = 800;
    settings.height = 560;
    settings.selectedFolder = u"inbox";
    settings.selectedMessage = inbox.EntryAt(0).name;
    ASSERT_TRUE(SaveSettingsFile(settings));
    SetAddressBookCreator({});
    // The pointer refers to a local of this block and must be withdrawn before the block ends; the
    // other process-wide settings are reset with it for later tests.
    SetSecrets(nullptr);
    UnloadLanguageFileForTesting();
    SetProgramDirectory("");
  }
  const pid_t client = x.StartClient("client.log");
  const std::vector<std::string> windows = x.Windows(client, 1);
  ASSERT_EQ(windows.size(), 1u) << ReadText(x.Scratch("client.log"));
  // A window can be found before it is painted; the pause lets the list be drawn.
  std::this_thread::sleep_for(500ms);
  const std::string picture = std::filesystem::current_path().string() + "/main_window.png";
  EXPECT_TRUE(x.Run({"import", "-window", windows[0], picture}));
  EXPECT_TRUE(std::filesystem::exists(picture));
  ::kill(client, SIGTERM);
  EXPECT_EQ(WaitExit(client, 10000ms), std::optional<int>(0));
  // The selection is kept by name for the next start.
  Settings read;
  LoadSettingsFile(x.Program("setup.inf"), read);
  EXPECT_EQ(read.selectedFolder, u"inbox");
}

}  // namespace
}  // namespace vellumite::e2e

namespace vellumite::e2e {
namespace {

// A damaged index of the folder to show: the error's text is shown, and
// after OK the client ends with status 1; the settings are not written over.
TEST(Client, AnErrorIsShownAndEndsTheClientWithOne) {
  XSession x;
  ASSERT_TRUE(x.Ready());
  Settings settings;
  settings.selectedFolder = u"inbox";
  ASSERT_TRUE(MakeMainAccount(x.Program(), settings));
  // Must follow MakeMainAccount, which sets up the store; the selected folder leads the client to
  // this index at start.
  test::WriteBytes(x.Program("main/inbox.fpf"), "not an index");
  const std::string settingsBefore = ReadText(x.Program("setup.inf"));
  const pid_t client = x.StartClient("client.log");
  const std::vector<std::string> windows = x.Windows(client, 1);
  ASSERT_EQ(windows.size(), 1u);
  // No leading space here: the main window's title is " Vellumite", so this tells the message from
  // it.
  EXPECT_EQ(x.Run({"xdotool", "getwindowname", windows[0]}), std::optional<std::string>("Vellumite\n"));
  // WaitExit gives an empty optional while the process runs; even an exit status of 0 would fail
  // this check.
  EXPECT_FALSE(WaitExit(client, 300ms)) << "ended before the message was read";
  // The result is not checked: if the focus or the key went astray, the wait for status 1 below
  // fails.
  x.Run({"xdotool", "windowfocus", "--sync", windows[0]}, 3000ms);
  x.Run({"xdotool", "key", "Return"});
  EXPECT_EQ(WaitExit(client, 10000ms), std::optional<int>(1));
  EXPECT_EQ(ReadText(x.Program("setup.inf")), settingsBefore);
}

}  // namespace
}  // namespace vellumite::e2e
