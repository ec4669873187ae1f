// The client on a store of 100,000 messages, under openbox, driven by real
// X input (xdotool): a click on each column's header sorts the list both
// ways, messages dragged onto a folder move there (with Ctrl held, are
// copied), a folder dragged onto another moves under it, and Empty Trash
// takes a nested tree of folders. What each step left is checked in the
// store's files once the client has ended; the times are printed (the
// budgets are the benchmarks' to keep).
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fake/fake_secrets.h"
#include "shell/main_window/message_presentation.h"
#include "shell/settings.h"
#include "shell/view_settings.h"
#include "store/entry.h"
#include "store/folder.h"
#include "store/store.h"
#include "tests/e2e/main_account.h"
#include "tests/e2e/x_session.h"
#include "text/utf.h"

namespace vellumite::e2e {
namespace {

constexpr int kMessages = 100000;
constexpr int kTrashed = 300;
// The tree's rows: the five standard folders, Old and Older in the trash,
// then Projects and Archive.
constexpr int kTrashRow = 4, kProjectsRow = 7;

struct Made {
  std::vector<std::unique_ptr<Entry>> inbox;  // copies of the entries written, in entry order
  std::u16string projects, archive, old, older;
};

// The account "main" whose inbox holds kMessages entries with dates, senders
// and subjects in no order, a folder Projects and a folder Archive, and in
// the trash kTrashed messages and the folder Old holding Older.
Made MakeBigStore(const std::string& program) {
  Settings settings;
  settings.left = 10;
  settings.top = 10;
  settings.width = 1000;
  settings.height = 740;
  settings.selectedFolder = u"inbox";
  if (!MakeMainAccount(program, settings)) return {};
  FakeSecrets secrets;
  SetSecrets(&secrets);
  SetProgramDirectory(program);
  Made made;
  {
    Store store;
    store.OpenStore(program, u"main");
    Folder& inbox = store.FolderAt(Store::kInbox);
    inbox.LoadFolderIndex();
    const std::vector<std::u16string> names = store.TakeMessageNames(kMessages + kTrashed);
    for (int i = 0; i < kMessages; ++i) {
      const int mixed = static_cast<int>((static_cast<long>(i) * 7919) % kMessages);
      auto entry = std::make_unique<Entry>();
      entry->name = names[static_cast<size_t>(i)];
      char date[32];
      std::snprintf(date, sizeof date, "%02d.%02d.%04d %02d:%02d", 1 + mixed % 28, 1 + mixed / 28 % 12,
                    1990 + mixed / 336 % 30, mixed / 10080 % 24, mixed % 60);
      entry->date = Utf8ToUtf16(date);
      entry->correspondent = Utf8ToUtf16("sender" + std::to_string(100000 + mixed) + "@example.org");
      entry->subject = Utf8ToUtf16("Subject " + std::to_string(200000 + (mixed * 31) % kMessages));
      entry->unread = mixed % 3 == 0;
      entry->marked = mixed % 5 == 0;
      auto copy = std::make_unique<Entry>();
      copy->name = entry->name;
      copy->date = entry->date;
      copy->correspondent = entry->correspondent;
      copy->subject = entry->subject;
      copy->unread = entry->unread;
      copy->marked = entry->marked;
      made.inbox.push_back(std::move(copy));
      inbox.AppendEntry(std::move(entry));
    }
    inbox.SaveFolderIndex();
    Folder& trash = store.Trash();
    trash.LoadFolderIndex();
    for (int i = 0; i < kTrashed; ++i) {
      auto entry = std::make_unique<Entry>();
      entry->name = names[static_cast<size_t>(kMessages + i)];
      entry->subject = u"thrown away";
      trash.AppendEntry(std::move(entry));
    }
    trash.SaveFolderIndex();
    made.projects = store.NewFolder(u"Projects", nullptr).Name();
    made.archive = store.NewFolder(u"Archive", nullptr).Name();
    Folder& old = store.NewFolder(u"Old", &trash);
    made.old = old.Name();
    made.older = store.NewFolder(u"Older", &old).Name();
    store.SaveFolderList();
  }
  SetProgramDirectory("");
  SetSecrets(nullptr);
  return made;
}

// The first row, top to bottom, at `x` from `fromY` whose pixel passes `is`.
int FirstRow(const QImage& image, int x, int fromY, const std::function<bool(QRgb)>& is) {
  for (int y = fromY; y < image.height(); ++y)
    if (is(image.pixel(x, y))) return y;
  return -1;
}

bool White(QRgb c) { return qRed(c) > 250 && qGreen(c) > 250 && qBlue(c) > 250; }

class BigStoreE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x.Ready()) GTEST_SKIP() << "no X server";
    ASSERT_TRUE(x.StartWindowManager());
    made = MakeBigStore(x.Program());
    ASSERT_EQ(made.inbox.size(), static_cast<size_t>(kMessages));
    const auto start = std::chrono::steady_clock::now();
    client = x.StartClient("client.log");
    const std::vector<std::string> windows = x.Windows(client, 1);
    ASSERT_EQ(windows.size(), 1u);
    window = windows[0];
    std::printf("start to the main window, 100,000 messages: %lld ms\n",
                static_cast<long long>(Ms(std::chrono::steady_clock::now() - start)));
    x.Run({"xdotool", "windowactivate", "--sync", window}, 3000ms);
    std::this_thread::sleep_for(500ms);
    FindPlaces();
  }

  static long long Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
  }

  QImage Shot(const std::string& name) {
    const std::string file = std::string(VELLUMITE_E2E_OUTPUT) + "/big_store_" + name + ".png";
    x.Run({"import", "-window", window, file});
    return QImage(QString::fromStdString(file));
  }

  // Where the tree and the list's rows are: the tree's white begins below
  // the menu bar and the button row; the selected inbox is its second row;
  // the list's first row, selected, is the first blue below its header.
  void FindPlaces() {
    const QImage image = Shot("start");
    ASSERT_FALSE(image.isNull());
    treeTop = FirstRow(image, 120, 0, White);
    ASSERT_GT(treeTop, 27);
    const int band = FirstRow(image, 140, treeTop, [](QRgb c) { return !White(c); });
    ASSERT_GT(band, treeTop);
    treeRowHeight = FirstRow(image, 140, band, White) - band;
    ASSERT_GE(treeRowHeight, 12);
    treeFirst = band - treeRowHeight;  // the inbox is the second folder
    auto blue = [](QRgb c) { return qBlue(c) > qRed(c) + 40; };
    listFirst = FirstRow(image, 700, treeTop, blue);
    ASSERT_GT(listFirst, treeTop + 10);
    listRowHeight = FirstRow(image, 700, listFirst, [&](QRgb c) { return !blue(c); }) - listFirst;
    ASSERT_GE(listRowHeight, 12);
    header = (treeTop + listFirst) / 2;
    std::printf("tree from y %d, rows of %d; list rows from y %d, of %d\n", treeTop, treeRowHeight, listFirst,
                listRowHeight);
  }

  // The middle of the tree's row `row` and of the list's row `row`.
  std::pair<int, int> TreeRow(int row) const {
    return {60, treeFirst + row * treeRowHeight + treeRowHeight / 2};
  }
  std::pair<int, int> ListRow(int row) const {
    return {700, listFirst + row * listRowHeight + listRowHeight / 2};
  }

  bool Click(int xAt, int yAt, const char* button = "1") {
    return x
        .Run({"xdotool", "mousemove", "--window", window, std::to_string(xAt), std::to_string(yAt), "click",
              button})
        .has_value();
  }
  bool Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {"xdotool", "key", "--window", window};
    args.insert(args.end(), keys.begin(), keys.end());
    return x.Run(args).has_value();
  }

  // Presses the button at (x0, y0), moves in steps to (x1, y1) and lets go
  // there, with `held` (a key) down throughout; answers when it let go.
  std::chrono::steady_clock::time_point Drag(std::pair<int, int> from, std::pair<int, int> to,
                                             const std::string& held = "") {
    auto move = [&](int mx, int my) {
      x.Run({"xdotool", "mousemove", "--window", window, std::to_string(mx), std::to_string(my)});
      std::this_thread::sleep_for(30ms);
    };
    move(from.first, from.second);
    if (!held.empty()) x.Run({"xdotool", "keydown", held});
    x.Run({"xdotool", "mousedown", "1"});
    for (int step = 1; step <= 12; ++step)
      move(from.first + (to.first - from.first) * step / 12,
           from.second + (to.second - from.second) * step / 12);
    move(to.first, to.second + 1);
    move(to.first, to.second);
    const auto released = std::chrono::steady_clock::now();
    x.Run({"xdotool", "mouseup", "1"});
    if (!held.empty()) x.Run({"xdotool", "keyup", held});
    return released;
  }

  // How long until `path` reads other than `before` (at most 10 s); -1 when
  // it never did.
  long long UntilChanged(const std::string& path, const std::string& before,
                         std::chrono::steady_clock::time_point since) {
    const auto end = since + 10s;
    while (std::chrono::steady_clock::now() < end) {
      if (ReadText(path) != before) return Ms(std::chrono::steady_clock::now() - since);
      std::this_thread::sleep_for(1ms);
    }
    return -1;
  }

  XSession x;
  Made made;
  pid_t client = -1;
  std::string window;
  int treeTop = 0, treeRowHeight = 0, treeFirst = 0, listFirst = 0, listRowHeight = 0, header = 0;
};

TEST_F(BigStoreE2e, SortingDragAndDropAndEmptyTrashOnAHundredThousandMessages) {
  const std::string viewFile = x.Program("view.inf");
  // The columns' middles: the state column (36), the date, the sender, the
  // subject.
  const int columns[4] = {152 + 18, 152 + 36 + 50, 152 + 36 + 110 + 75, 152 + 36 + 110 + 150 + 100};
  // What xdotool alone costs here, run as the clicks are.
  const auto idle = std::chrono::steady_clock::now();
  x.Run({"xdotool", "getmouselocation"});
  std::printf("xdotool alone: %lld ms\n", Ms(std::chrono::steady_clock::now() - idle));
  std::vector<std::pair<int, int>> sorts;  // column, descending
  std::vector<std::u16string> firstRows;
  for (int column = 0; column < 4; ++column) {
    for (int time = 0; time < 2; ++time) {
      const std::string before = ReadText(viewFile);
      ASSERT_TRUE(x.Run({"xdotool", "mousemove", "--window", window, std::to_string(columns[column]),
                         std::to_string(header)}));
      // The press and the release alone (a click's own pause after it
      // would be counted otherwise).
      const auto sent = std::chrono::steady_clock::now();
      ASSERT_TRUE(x.Run({"xdotool", "mousedown", "1", "mouseup", "1"}));
      // From before xdotool starts (its own start included) and from its end
      // (the click delivered by then), to view.inf written after the sort.
      const auto delivered = std::chrono::steady_clock::now();
      const long long ms = UntilChanged(viewFile, before, sent);
      ASSERT_GE(ms, 0) << "column " << column;
      std::printf(
          "sort of 100,000 rows by column %d, %s click: stored %lld ms after xdotool started "
          "(%lld ms after it ended)\n",
          column, time == 0 ? "first" : "second", ms, std::max(0LL, ms - Ms(delivered - sent)));
      std::this_thread::sleep_for(300ms);
      // The first row of the order gets the selection (Home); setup.inf
      // names it.
      ASSERT_TRUE(Click(ListRow(5).first, ListRow(5).second));
      ASSERT_TRUE(Keys({"Home"}));
      std::this_thread::sleep_for(300ms);
      Settings settings;
      LoadSettingsFile(x.Program("setup.inf"), settings);
      firstRows.push_back(settings.selectedMessage);
      ViewSettings view = LoadViewSettings(viewFile);
      sorts.push_back({view.sortColumn, view.descending});
    }
  }
  Shot("sorted");
  // The orders asked: each column, ascending then descending (a column's
  // first click after another column sorts ascending).
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sorts[static_cast<size_t>(i)].first, i / 2);
    EXPECT_EQ(sorts[static_cast<size_t>(i)].second, i % 2 == 1);
  }
  // The first row of each order is the entry that order puts first.
  for (int i = 0; i < 8; ++i) {
    const int column = i / 2;
    const bool descending = i % 2 == 1;
    std::u16string best;
    std::u16string name;
    for (const auto& entry : made.inbox) {
      const std::u16string key = MessageSortKey(*entry, column);
      if (name.empty() || (descending ? key > best : key < best)) {
        best = key;
        name = entry->name;
      }
    }
    const auto shown = std::find_if(made.inbox.begin(), made.inbox.end(), [&](const auto& e) {
      return e->name == firstRows[static_cast<size_t>(i)];
    });
    ASSERT_NE(shown, made.inbox.end()) << i;
    // Equal keys may stand in either order: the key is what must be first.
    EXPECT_EQ(MessageSortKey(**shown, column), best) << "column " << column << (descending ? " down" : " up");
  }

  // Sorted by subject, descending: the first three rows dragged onto
  // Projects, then one more copied with Ctrl held.
  const std::u16string dragged = firstRows[7];
  ASSERT_TRUE(Click(ListRow(5).first, ListRow(5).second));
  ASSERT_TRUE(Keys({"Home", "shift+Down", "shift+Down"}));
  std::this_thread::sleep_for(300ms);
  const std::string projectsIndex = x.Program("main/" + Utf16ToUtf8(made.projects) + ".fpf");
  std::string before = ReadText(projectsIndex);
  auto at = Drag(ListRow(1), TreeRow(kProjectsRow));
  long long ms = UntilChanged(projectsIndex, before, at);
  ASSERT_GE(ms, 0) << "no move reached Projects";
  std::printf("three messages dragged onto a folder: stored %lld ms after the button's release began\n", ms);
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(Keys({"Home"}));
  std::this_thread::sleep_for(300ms);
  before = ReadText(projectsIndex);
  at = Drag(ListRow(0), TreeRow(kProjectsRow), "ctrl");
  ms = UntilChanged(projectsIndex, before, at);
  ASSERT_GE(ms, 0) << "no copy reached Projects";
  std::printf("one message copied by a drag with Ctrl: stored %lld ms after the release began\n", ms);
  std::this_thread::sleep_for(500ms);

  // Projects onto Archive, the row below it: the folder list is written.
  const std::string folderList = x.Program("main/main.fdb");
  before = ReadText(folderList);
  at = Drag(TreeRow(kProjectsRow), TreeRow(kProjectsRow + 1));
  ms = UntilChanged(folderList, before, at);
  ASSERT_GE(ms, 0) << "the folder did not move";
  std::printf("a folder dragged onto another: the folder list written %lld ms after the release began\n", ms);
  std::this_thread::sleep_for(500ms);
  Shot("dropped");

  // Empty Trash from the trash's own menu, its question answered Yes.
  const std::string trashIndex = x.Program("main/trash.fpf");
  before = ReadText(trashIndex);
  ASSERT_TRUE(Click(TreeRow(kTrashRow).first, TreeRow(kTrashRow).second, "3"));
  std::this_thread::sleep_for(500ms);
  x.Run({"import", "-window", "root", std::string(VELLUMITE_E2E_OUTPUT) + "/big_store_trash_menu.png"});
  // Typed as a user types, to the menu that holds the keyboard: the last
  // item is Empty Trash.
  ASSERT_TRUE(x.Run({"xdotool", "key", "Up", "Return"}));
  std::this_thread::sleep_for(800ms);
  Shot("empty_trash_question");
  at = std::chrono::steady_clock::now();
  x.Run({"xdotool", "key", "alt+y"});
  ms = UntilChanged(trashIndex, before, at);
  ASSERT_GE(ms, 0) << "the trash was not emptied";
  std::printf(
      "Empty Trash of %d messages and two nested folders: the trash written %lld ms after the answer began\n",
      kTrashed, ms);
  std::this_thread::sleep_for(500ms);
  Shot("emptied");

  // The end: Ctrl+Q, then the files.
  ASSERT_TRUE(Keys({"ctrl+q"}));
  ASSERT_TRUE(WaitExit(client, 20000ms).has_value());
  FakeSecrets secrets;
  SetSecrets(&secrets);
  SetProgramDirectory(x.Program());
  {
    Store store;
    store.OpenStore(x.Program(), u"main");
    Folder& inbox = store.FolderAt(Store::kInbox);
    Folder* projects = store.FindFolder(made.projects);
    ASSERT_NE(projects, nullptr);
    EXPECT_EQ(projects->ParentName(), made.archive);
    size_t live = 0;
    for (size_t i = 0; i < projects->EntryCount(); ++i) live += projects->EntryAt(i).deleted ? 0 : 1;
    EXPECT_EQ(live, 4u);  // three moved, one copied
    size_t inInbox = 0;
    for (size_t i = 0; i < inbox.EntryCount(); ++i) inInbox += inbox.EntryAt(i).deleted ? 0 : 1;
    EXPECT_EQ(inInbox, static_cast<size_t>(kMessages - 3));
    EXPECT_EQ(inbox.FindMessage(dragged), nullptr);
    size_t inTrash = 0;
    for (size_t i = 0; i < store.Trash().EntryCount(); ++i)
      inTrash += store.Trash().EntryAt(i).deleted ? 0 : 1;
    EXPECT_EQ(inTrash, 0u);
    for (const std::u16string& gone : {made.old, made.older}) {
      Folder* folder = store.FindFolder(gone);
      EXPECT_TRUE(folder == nullptr || folder->Deleted());
    }
  }
  SetProgramDirectory("");
  SetSecrets(nullptr);
}

// F1 on a desktop whose browser refuses to start (as for root): the
// desktop's opener takes the page and fails, and the client says so in a
// warning titled Help instead of opening nothing.
TEST(HelpE2e, F1WithoutABrowserSaysSo) {
  XSession x;
  if (!x.Ready()) GTEST_SKIP() << "no X server";
  ASSERT_TRUE(x.StartWindowManager());
  const std::string bin = x.Scratch("bin/");
  std::filesystem::create_directories(bin);
  // The opener of a desktop whose browser will not run: it fails as
  // xdg-open does then, having noted what it was given.
  test::WriteBytes(bin + "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"${0%/*}/opened\"\nexit 4\n");
  std::filesystem::permissions(bin + "xdg-open", std::filesystem::perms::owner_all);
  std::vector<std::string> env = x.Environment();
  env.push_back("PATH=" + bin + ":" + std::getenv("PATH"));
  const pid_t client = Spawn({x.Program("Vellumite")}, env, x.Scratch("client.log"));
  const std::vector<std::string> windows = x.Windows(client, 1);
  ASSERT_EQ(windows.size(), 1u);
  x.Run({"xdotool", "windowactivate", "--sync", windows[0]}, 3000ms);
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(x.Run({"xdotool", "key", "F1"}));
  const std::vector<std::string> both = x.Windows(client, 2, 8000ms);
  ASSERT_EQ(both.size(), 2u) << "no warning came";
  const std::string warning = both[0] == windows[0] ? both[1] : both[0];
  EXPECT_EQ(x.Run({"xdotool", "getwindowname", warning}).value_or(""), "Help\n");
  x.Run({"import", "-window", warning, std::string(VELLUMITE_E2E_OUTPUT) + "/help_warning.png"});
  EXPECT_EQ(ReadText(bin + "opened"), "file://" + x.Program("Help/index.html") + "\n");
  XSession::Stop(client);
}

}  // namespace
}  // namespace vellumite::e2e
