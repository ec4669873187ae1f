// Truncated and damaged files for every reader of the store: each gives error
// 3005 or the documented partial read, and nothing is read past the end.

#include <gtest/gtest.h>

#include <optional>

#include "store/account.h"
#include "store/store.h"
#include "tests/store/store_test_support.h"
#include "text/errors.h"

namespace vellumite {
namespace {

using namespace test;

// One damaged or complete file, with either the error it must give or the number of records that
// can still be read from it.
struct Row {
  const char* name;
  std::u16string units;
  std::optional<int> error;  // none: read, with `count` records
  size_t count = 0;
};

// Runs `read` over each row written to `path` and checks the outcome.
template <typename Read>
void RunRows(const std::vector<Row>& rows, const std::string& path, Read read) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row replaces the whole file, so no row depends on the one before it.
    WriteUnits(path, row.units);
    try {
      // The reader opens the file anew and returns a count. An error leaves this block before the
      // two checks below it.
      size_t count = read();
      EXPECT_FALSE(row.error.has_value()) << "read without error";
      EXPECT_EQ(count, row.count);
    } catch (const SExceptionIO& error) {
      // Stops here when no error was expected, because the next line dereferences the optional.
      ASSERT_TRUE(row.error.has_value()) << "error " << error.Code();
      EXPECT_EQ(error.Code(), *row.error);
      // The error has to name the damaged file, not just the store it belongs to.
      EXPECT_EQ(error.FileName(), path);
    }
  }
}

std::u16string T(std::u16string_view text) { return std::u16string(text) + U({0}); }

class CorruptFilesTest : public ::testing::Test {
 protected:
  // Makes a valid store for each test, so that the file under test is the only damaged one.
  void SetUp() override {
    Store store;
    store.CreateStore(program.dir.Dir(), u"main", u"<Untitled>");
  }
  std::string StoreFile(const std::string& name) const { return program.dir.Dir() + "main/" + name; }
  ProgramDirectoryFixture program;
};

std::u16string StandardNames() {
  return T(u"outbox") + T(u"inbox") + T(u"sent") + T(u"drafts") + T(u"trash");
}

TEST_F(CorruptFilesTest, FolderList) {
  // The first of the six units is the folder count, here 5. It must match the names and parents
  // that follow.
  const std::u16string fixed = Header() + U({5, 1, 0, 1, 0, 0});
  const std::u16string parents = U({0, 0, 0, 0, 0});
  // The first rows end one part later each time: header, counters, caption, names, parents. A
  // folder list is read whole or not at all, so each cut is an error. The five standard folders
  // must be present in their order, which makes a count of 0 or swapped names an error as well. A
  // count of 65535 must fail where the names end. Version 0.9 is accepted, version 2 is not.
  const std::vector<Row> rows = {
      {"empty", u"", kErrorFileFormat},
      {"three units", U({u'F', u'P', 1}), kErrorFileFormat},
      {"foreign", U({u'M', u'Z', 1, 0, 5}), kErrorFileFormat},
      {"version 2", U({u'F', u'P', 2, 0, 5}), kErrorFileFormat},
      {"header only", Header(), kErrorFileFormat},
      {"counters cut", Header() + U({5, 1, 0}), kErrorFileFormat},
      {"caption without its 0", fixed + u"<Untitled>", kErrorFileFormat},
      {"names missing", fixed + T(u"c"), kErrorFileFormat},
      {"name without its 0", fixed + T(u"c") + T(u"outbox") + T(u"inbox") + u"sent", kErrorFileFormat},
      {"parents missing", fixed + T(u"c") + StandardNames(), kErrorFileFormat},
      {"parents cut", fixed + T(u"c") + StandardNames() + U({0, 0}), kErrorFileFormat},
      {"no folders", Header() + U({0, 1, 0, 1, 0, 0}) + T(u"c"), kErrorFileFormat},
      {"standard folders out of order",
       fixed + T(u"c") + T(u"inbox") + T(u"outbox") + T(u"sent") + T(u"drafts") + T(u"trash") + parents,
       kErrorFileFormat},
      {"count of 65535 with five names", Header() + U({0xFFFF, 1, 0, 1, 0, 0}) + T(u"c") + StandardNames(),
       kErrorFileFormat},
      {"complete", fixed + T(u"c") + StandardNames() + parents, std::nullopt, 5},
      {"version 0.9 accepted", U({u'F', u'P', 0, 9, 5, 1, 0, 1, 0, 0}) + T(u"c") + StandardNames() + parents,
       std::nullopt, 5},
  };
  RunRows(rows, StoreFile("main.fdb"), [&] {
    Store store;
    store.OpenStore(program.dir.Dir(), u"main");
    return store.FolderCount();
  });
}

TEST_F(CorruptFilesTest, FolderIndex) {
  // A record is one unit of flags followed by four texts, the last of which names the message's
  // file.
  const std::u16string record = U({1000}) + T(u"d") + T(u"c") + T(u"s") + T(u"12");
  // Here the count takes two units, the high one first, so {0, 2} means two records. Up to the
  // caption a cut is an error. After it, the whole records before a cut are kept: a count of
  // 0xFFFFFFFF with one record gives 1, and so does a second record cut inside a text. The count
  // is also an upper limit, as two records with a count of 1 give 1.
  const std::vector<Row> rows = {
      {"empty", u"", kErrorFileFormat},
      {"three units", U({u'F', u'P', 1}), kErrorFileFormat},
      {"foreign", U({u'F', u'Q', 1, 0, 0, 0, 0, 0}), kErrorFileFormat},
      {"header only", Header(), kErrorFileFormat},
      {"half a count", Header() + U({0}), kErrorFileFormat},
      {"current message without its 0", Header() + U({0, 0}) + u"12", kErrorFileFormat},
      {"caption missing", Header() + U({0, 0, 0}), kErrorFileFormat},
      {"empty index", Header() + U({0, 0, 0, 0}), std::nullopt, 0},
      {"count beyond the records", Header() + U({0xFFFF, 0xFFFF, 0, 0}) + record, std::nullopt, 1},
      {"record cut inside a text", Header() + U({0, 2, 0, 0}) + record + U({0}) + T(u"d") + u"c",
       std::nullopt, 1},
      {"record of one flags unit", Header() + U({0, 2, 0, 0}) + record + U({1}), std::nullopt, 1},
      {"fewer records counted than present", Header() + U({0, 1, 0, 0}) + record + record, std::nullopt, 1},
  };
  RunRows(rows, StoreFile("inbox.fpf"), [&] {
    Store store;
    store.OpenStore(program.dir.Dir(), u"main");
    return store.FolderAt(Store::kInbox).EntryCount();
  });
}

TEST_F(CorruptFilesTest, MessageFile) {
  // The index lists one message whose last text is "9", which leads the reader to the file 9.fpm
  // used below.
  WriteUnits(StoreFile("inbox.fpf"),
             Header() + U({0, 1, 0, 0}) + U({0}) + T(u"") + T(u"") + T(u"") + T(u"9"));
  // Only a bad header is an error. A message cut anywhere after it loads without one, and a field
  // that was not finished, such as "From:x" with no closing zero, is left out.
  const std::vector<Row> rows = {
      {"empty", u"", kErrorFileFormat},
      {"three units", U({u'F', u'P', 1}), kErrorFileFormat},
      {"seven bytes as units", U({u'F', u'P', 1}), kErrorFileFormat},
      {"foreign", U({u'F', u'P', 1, 5}), kErrorFileFormat},
      {"header only", Header(), std::nullopt, 0},
      {"flags cut", Header() + U({1}), std::nullopt, 0},
      {"field without its 0 and no body key", Header() + U({0, 0}) + u"From:x", std::nullopt, 0},
      {"body key cut", Header() + U({0, 0}) + u"Bod", std::nullopt, 0},
  };
  RunRows(rows, StoreFile("9.fpm"), [&] {
    Store store;
    store.OpenStore(program.dir.Dir(), u"main");
    // The message object comes from the index; its own file is read by LoadMessage, so that is
    // where the errors of the rows arise.
    Message& message = *store.FolderAt(Store::kInbox).MessageAt(0);
    message.LoadMessage();
    // Turns the presence of a sender into the count that RunRows compares, 0 or 1.
    return message.From().has_value() ? size_t{1} : size_t{0};
  });
}

TEST_F(CorruptFilesTest, AccountFile) {
  std::u16string texts;
  // Thirteen empty texts and the store name make up the fourteen that an account file holds.
  for (int i = 0; i < 13; ++i) texts += T(u"");
  texts += T(u"main");
  const std::u16string complete = Header() + texts + U({0, 0, 0}) + T(u"main") + U({0});
  // Everything up to the record count is required, and only the records may be cut. With a count
  // of 40, the first record is whole and the second has two of its nine units, so one is kept. A
  // store name that climbs out of its folder gives the same error as a damaged file, although the
  // file is complete; its thirteen zero units are thirteen empty texts.
  const std::vector<Row> rows = {
      {"empty", u"", kErrorFileFormat},
      {"three units", U({u'F', u'P', 1}), kErrorFileFormat},
      {"foreign", U({u'P', u'F', 1, 0}) + texts, kErrorFileFormat},
      {"header only", Header(), kErrorFileFormat},
      {"texts cut", Header() + T(u"") + T(u"x"), kErrorFileFormat},
      {"text without its 0", Header() + texts.substr(0, texts.size() - 1), kErrorFileFormat},
      {"flags missing", Header() + texts + U({0}), kErrorFileFormat},
      {"stored name missing", Header() + texts + U({0, 0, 0}), kErrorFileFormat},
      {"count missing", Header() + texts + U({0, 0, 0}) + T(u"main"), kErrorFileFormat},
      {"count beyond the records",
       Header() + texts + U({0, 0, 0}) + T(u"main") + U({40}) + T(u"3") + U({0, 0, 0, 0, 0, 0, 0, 0, 0}) +
           T(u"4") + U({1, 2}),
       std::nullopt, 1},
      {"store name climbing out",
       Header() + std::u16string(13, u'\0') + T(u"../main") + U({0, 0, 0}) + T(u"main") + U({0}),
       kErrorFileFormat},
      {"complete", complete, std::nullopt, 0},
  };
  RunRows(rows, program.dir.File("main.aci"), [&] {
    std::unique_ptr<Account> account = Account::OpenAccount(u"main", program.dir.Dir());
    // Called outright, because opening an account does not yet read its file.
    account->LoadAccount();
    return account->StoredOpenLetters().size();
  });
}

}  // namespace
}  // namespace vellumite
