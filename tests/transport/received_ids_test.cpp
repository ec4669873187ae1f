// The record of received mail read as a crash or another version may leave
// it, and the journal of a batch finished or undone at the next start.

#include "transport/received_ids.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "store/folder.h"
#include "store/message.h"
#include "store/safe_write.h"
#include "store/store.h"
#include "tests/transport/test_servers.h"
#include "tests/transport/transport_fixture.h"
#include "text/file_bytes.h"
#include "text/utf.h"

namespace vellumite {
namespace {

namespace fs = std::filesystem;
using namespace test;

std::string Bytes(std::u16string_view text) {
  std::string bytes;
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

struct IdsRow {
  const char* name;
  std::string bytes;
  std::vector<std::u16string> lines;
  bool torn;
};

TEST(ReceivedIds, ReadsWholeLinesAndLeavesACutOneOut) {
  const IdsRow rows[] = {
      {"empty", "", {}, false},
      {"two lines", Bytes(u"bob@h\t1\nbob@h\t2\n"), {u"bob@h\t1", u"bob@h\t2"}, false},
      {"last line cut", Bytes(u"bob@h\t1\nbob@h\t12"), {u"bob@h\t1"}, true},
      {"odd byte", Bytes(u"bob@h\t1\n") + "b", {u"bob@h\t1"}, true},
      {"line without a tab", Bytes(u"junk\nbob@h\t3\n"), {u"junk", u"bob@h\t3"}, false},
      {"empty line", Bytes(u"\n\n"), {u"", u""}, false},
  };
  for (const IdsRow& row : rows) {
    SCOPED_TRACE(row.name);
    const ReceivedIds ids = ParseReceivedIds(row.bytes);
    EXPECT_EQ(ids.lines, row.lines);
    EXPECT_EQ(ids.torn, row.torn);
  }
}

// The record is read before every receive: a missing one is empty, and one
// that is no record (huge, a FIFO) is refused at once instead of filling the
// memory or waiting for a writer.
TEST(ReceivedIds, AFileThatIsNoRecordIsRefusedWithoutReadingIt) {
  const fs::path dir = fs::path(::testing::TempDir()) / "received_ids_refused";
  fs::remove_all(dir);
  fs::create_directories(dir);
  EXPECT_TRUE(ReadReceivedIds((dir / "missing.uid").string()).lines.empty());

  const std::string huge = (dir / "huge.uid").string();
  std::ofstream(huge).put('x');
  fs::resize_file(huge, std::uintmax_t{1} << 30);  // sparse: nothing is written
  EXPECT_THROW(ReadReceivedIds(huge), SExceptionFileTooLarge);

  const std::string fifo = (dir / "fifo.uid").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_THROW(ReadReceivedIds(fifo), SExceptionIO);
  fs::remove_all(dir);
}

TEST(ReceivedIds, TheUserIsTheKeyBeforeItsLastAt) {
  std::u16string user, id;
  ASSERT_TRUE(SplitReceivedLine(u"bob@example.org@127.0.0.1\tabc", user, id));
  EXPECT_EQ(user, u"bob@example.org");
  EXPECT_EQ(id, u"abc");
  ASSERT_TRUE(SplitReceivedLine(ReceivedLine(u"bob", u"localhost", u"x"), user, id));
  EXPECT_EQ(user, u"bob");
  EXPECT_EQ(id, u"x");
  EXPECT_FALSE(SplitReceivedLine(u"no tab", user, id));
}

class ReconcileTest : public TransportFixture {
 protected:
  ReconcileTest() : account(NewAccount(u"bob")), store(account->AccountStore()) {}
  std::string Path(const std::string& name) const { return store.Directory() + name; }
  std::vector<std::u16string> Recorded() const {
    if (!fs::exists(Path("received.uid"))) return {};
    return ParseReceivedIds(ReadText(Path("received.uid"))).lines;
  }

  std::unique_ptr<Account> account;
  Store& store;
};

// A batch cut short: message 1 reached the index, message 2 only its files.
TEST_F(ReconcileTest, AStoredMessageGetsItsLineAndAnUnstoredOneLosesItsFiles) {
  const std::vector<std::u16string> names = store.TakeMessageNames(2);
  Folder& inbox = store.FolderAt(Store::kInbox);
  const std::vector<JournalEntry> journal = {{names[0], u"bob@h\tid-1"}, {names[1], u"bob@h\tid-2"}};
  ASSERT_TRUE(SafeWrite(Path("received.jnl"), JournalUnits(journal)));
  Message& stored = inbox.AddNewMessage(names[0]);
  stored.WriteNewMessageFile();
  ASSERT_TRUE(inbox.SaveFolderIndex());
  const std::string lost = Path(Utf16ToUtf8(names[1]));
  WriteNewFileUnsynced(lost + ".fpm", std::u16string_view(u"FP\1\0", 4));
  fs::create_directories(lost);
  std::ofstream(lost + "/part.pdf") << "x";
  AppendReceivedLines(Path("received.uid"), {u"bob@h\told"});

  ReconcileReceived(store);
  EXPECT_EQ(Recorded(), (std::vector<std::u16string>{u"bob@h\told", u"bob@h\tid-1"}));
  EXPECT_TRUE(fs::exists(stored.Path()));
  EXPECT_FALSE(fs::exists(lost + ".fpm"));
  EXPECT_FALSE(fs::exists(lost));
  EXPECT_FALSE(fs::exists(Path("received.jnl")));
  // Done once: a second look changes nothing.
  ASSERT_TRUE(SafeWrite(Path("received.jnl"), JournalUnits(journal)));
  ReconcileReceived(store);
  EXPECT_EQ(Recorded().size(), 2u);
}

// A record whose last line a crash cut short is written whole, without it,
// before new lines are added; a damaged journal is dropped.
TEST_F(ReconcileTest, ACutLineIsDroppedAndADamagedJournalRemoved) {
  WriteNewFileUnsynced(Path("received.uid"), u"bob@h\t1\nbob@h\t2");
  AppendReceivedLines(Path("received.uid"), {u"bob@h\t3"});
  EXPECT_EQ(Recorded(), (std::vector<std::u16string>{u"bob@h\t1", u"bob@h\t3"}));
  EXPECT_FALSE(ParseReceivedIds(ReadText(Path("received.uid"))).torn);
  ASSERT_TRUE(SafeWrite(Path("received.jnl"), std::u16string_view(u"FP\1\0\0\5x", 7)));
  ReconcileReceived(store);
  EXPECT_FALSE(fs::exists(Path("received.jnl")));
  EXPECT_EQ(Recorded().size(), 2u);
}

}  // namespace
}  // namespace vellumite
