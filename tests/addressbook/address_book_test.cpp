/*
 * Drives an address book through its public calls and then checks the bytes it leaves in main.fab,
 * inside a temporary directory that the fixture makes and removes. Small helpers build files out
 * of 16-bit units, so a test can compare a save with exact bytes, or plant a file and see how Open
 * takes it. The layout pinned down here is a four-unit header, one unit with the record count, a
 * title ended by a zero, then the records as fields that each end in a zero. Where a value has to
 * survive on disk, it is read back through a second AddressBook.
 */
#include "addressbook/address_book.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "address_book_crash_steps.h"
#include "store/safe_write.h"
#include "text/errors.h"
#include "text/utf.h"

namespace vellumite {
namespace {

namespace fs = std::filesystem;

// Puts the low byte first whatever the host's byte order: the unit 0x03A3 becomes the bytes A3 03.
std::string Le(std::u16string_view units) {
  std::string bytes;
  for (char16_t unit : units) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

// The parts are views with a length, so zeros inside kHeader and kZero are kept. A bare literal
// ends at its first zero, which is why the tests pass a zero unit as kZero.
std::u16string Units(std::initializer_list<std::u16string_view> parts) {
  std::u16string out;
  for (std::u16string_view part : parts) out += part;
  return out;
}

// The length must be given: taken as a plain literal, the text would end before its last unit and
// the header would be three units long.
const std::u16string kHeader(u"FP\x01\x00", 4);
// Serves as the end of a text, as a record count of 0 and as a zero version unit.
const std::u16string kZero(1, u'\0');

// One record of 32 fields: the given texts first, the rest empty.
std::u16string Record(std::initializer_list<std::u16string_view> fields) {
  std::u16string out;
  size_t n = 0;
  for (std::u16string_view field : fields) {
    out += field;
    out += kZero;
    ++n;
  }
  // An empty field is a lone zero. With five texts given, 27 more zeros bring the record to 32
  // fields.
  for (; n < kContactFieldCount; ++n) out += kZero;
  return out;
}

class AddressBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart. Tests within one process
    // share the path, so it is wiped before each of them.
    dir_ = fs::temp_directory_path() / ("vellumite-book-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The hook is set through a free function and outlasts the fixture object. Clearing it here
    // keeps a test that ends early from making saves fail in later tests.
    SetSafeWriteFailureHook({});
    fs::remove_all(dir_);
  }
  std::string Dir() const { return dir_.string() + "/"; }
  std::string FabPath() const { return (dir_ / "main.fab").string(); }
  // A file that can't be opened also reads as "", so this doesn't tell a missing file from an
  // empty one.
  std::string ReadBytes() const {
    std::ifstream in(FabPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The temporary stream is closed at the end of the statement, so the bytes are in the file
  // before the caller opens it. Old content is replaced.
  void WriteBytes(const std::string& bytes) const { std::ofstream(FabPath(), std::ios::binary) << bytes; }

  fs::path dir_;
};

TEST_F(AddressBookTest, NewBookFileHoldsHeaderCountZeroAndUntitled) {
  AddressBook book(Dir());
  book.Create("main");
  EXPECT_TRUE(book.Opened());
  EXPECT_TRUE(book.Loaded());
  EXPECT_FALSE(book.Changed());
  EXPECT_EQ(book.Title(), u"<Untitled>");
  // An empty book is 4 + 1 + 10 + 1 = 16 units, or 32 bytes.
  EXPECT_EQ(ReadBytes(), Le(Units({kHeader, kZero, u"<Untitled>", kZero})));
  struct stat info {};
  ASSERT_EQ(::stat(FabPath().c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(info.st_mode & 0777, 0600u);  // contacts are private
  // The "t" name is one that Open recovers an interrupted write from, so a finished save must not
  // leave it behind.
  EXPECT_FALSE(fs::exists(FabPath() + "t"));
  EXPECT_FALSE(fs::exists(FabPath() + "p"));
}

TEST_F(AddressBookTest, CreateNeverOverwritesAnExistingBook) {
  {
    AddressBook book(Dir());
    book.Create("main");
    book.NewRecord().SetEmail(u"ann@x.org");
    book.Save();
  }
  AddressBook again(Dir());
  again.Create("main");
  ASSERT_EQ(again.Records().size(), 1u);
  EXPECT_EQ(again.Records()[0]->Email(), u"ann@x.org");
}

TEST_F(AddressBookTest, FieldsRoundTripAndAbsentReadsBackEmpty) {
  {
    AddressBook book(Dir());
    book.Create("main");
    AddressRecord& record = book.NewRecord();
    record.SetField(FieldGroup::User, 0, u"Lee");
    record.SetDisplayName(u"Ann Lee");
    record.SetEmail(u"ann@x.org");
    record.SetField(FieldGroup::Person, 11, u"chess");
    // The first letter lies above 0xFF, so this field fails if the high byte of a unit is lost or
    // swapped.
    record.SetField(FieldGroup::Work, 14, u"\u03A3 duties");
    record.SetField(FieldGroup::Work, 0, u"");
    EXPECT_TRUE(record.Changed());
    // Saving through the record writes the whole book, so the change flags of both the record and
    // the book must be down afterwards.
    record.SaveIfChanged();
    EXPECT_FALSE(record.Changed());
    EXPECT_FALSE(book.Changed());
  }
  AddressBook book(Dir());
  book.Open("main");
  ASSERT_EQ(book.Records().size(), 1u);
  const AddressRecord& record = *book.Records()[0];
  EXPECT_EQ(record.Field(FieldGroup::User, 0), u"Lee");
  EXPECT_EQ(record.DisplayName(), u"Ann Lee");
  EXPECT_EQ(record.Field(FieldGroup::Person, 11), u"chess");
  EXPECT_EQ(record.Field(FieldGroup::Work, 14), u"\u03A3 duties");
  EXPECT_EQ(record.Field(FieldGroup::Work, 0), u"");
  EXPECT_EQ(record.Field(FieldGroup::User, 1), u"");  // written absent, read back as an empty text
  EXPECT_EQ(&record.Book(), &book);
}

TEST_F(AddressBookTest, SettersRemoveNul) {
  AddressBook book(Dir());
  book.Create("main");
  AddressRecord& record = book.NewRecord();
  record.SetEmail(std::u16string(u"a\0b@c.d", 7));
  EXPECT_EQ(record.Email(), u"ab@c.d");
  record.SaveIfChanged();
  AddressBook reread(Dir());
  reread.Open("main");
  EXPECT_EQ(reread.Records()[0]->Email(), u"ab@c.d");
  EXPECT_EQ(reread.Records()[0]->Field(FieldGroup::Person, 0), u"");  // the fields after it stay in step
}

TEST_F(AddressBookTest, DisplayNameFallsBackToEmail) {
  // This book is neither created nor opened: records can be added and edited with no file behind
  // them.
  AddressBook book(Dir());
  AddressRecord& record = book.NewRecord();
  EXPECT_FALSE(record.DisplayName().has_value());
  record.SetEmail(u"ann@x.org");
  EXPECT_EQ(record.DisplayName(), u"ann@x.org");
  // An empty display name counts like an absent one, so the e-mail still stands in for it.
  record.SetDisplayName(u"");
  EXPECT_EQ(record.DisplayName(), u"ann@x.org");
  record.SetDisplayName(u"Ann");
  EXPECT_EQ(record.DisplayName(), u"Ann");
  EXPECT_STREQ(record.ClassName(), "SAddressRecordFormpost");
  EXPECT_STREQ(book.ClassName(), "SAddressBookFormpost");
  BlankAddress blank(u"Bob", u"bob@y.org");
  EXPECT_STREQ(blank.ClassName(), "SAddressRecordBlank");
  EXPECT_EQ(blank.DisplayName(), u"Bob");
  EXPECT_EQ(blank.Email(), u"bob@y.org");
}

// Supplies five contacts whose positions the tests rely on: 0 Ann Lee, 1 Bob, 2 with neither name
// nor e-mail, 3 Annette, 4 with an empty name and an e-mail.
class AddressBookFind : public AddressBookTest {
 protected:
  void SetUp() override {
    AddressBookTest::SetUp();
    book_ = std::make_unique<AddressBook>(Dir());
    book_->Create("main");
    Add(u"Ann Lee", u"ann@x.org");
    Add(u"Bob", u"bob@y.org");
    Add(std::nullopt, std::nullopt);
    Add(u"Annette", u"annette@z.org");
    Add(u"", u"plain@x.org");
  }
  void Add(std::optional<std::u16string_view> name, std::optional<std::u16string_view> email) {
    AddressRecord& record = book_->NewRecord();
    // Skipping the setter leaves the field absent, which a search tells apart from the empty text
    // that contact 4 gets.
    if (name) record.SetDisplayName(name);
    if (email) record.SetEmail(email);
  }
  std::unique_ptr<AddressBook> book_;  // made in SetUp, once the directory exists
};

TEST_F(AddressBookFind, ByNameAndEmailIgnoresCase) {
  EXPECT_EQ(book_->FindByNameAndEmail(u"ann lee", u"ANN@X.ORG"), book_->Records()[0].get());
  EXPECT_EQ(book_->FindByNameAndEmail(u"Ann Lee", u"bob@y.org"), nullptr);
  EXPECT_EQ(book_->FindByNameAndEmail(std::nullopt, std::nullopt), book_->Records()[2].get());
  EXPECT_EQ(book_->FindByNameAndEmail(u"", u""), nullptr);  // absent matches only absent
  // The display name of a record with an empty "UserView" is its e-mail.
  EXPECT_EQ(book_->FindByNameAndEmail(u"plain@x.org", u"plain@x.org"), book_->Records()[4].get());
}

TEST_F(AddressBookFind, ByPrefix) {
  EXPECT_EQ(book_->FindByPrefix(u""), 0u);
  // "Ann Lee" has a blank where the prefix has its E, so the search passes contact 0 and stops at
  // Annette, position 3.
  EXPECT_EQ(book_->FindByPrefix(u"ANNE"), 3u);
  EXPECT_EQ(book_->FindByPrefix(u"b"), 1u);
  EXPECT_EQ(book_->FindByPrefix(u"Zed"), std::nullopt);
  // Removal leaves the record in Records(): Annette is still found at position 3, while searches
  // pass over the removed contact.
  book_->Records()[0]->Remove();
  EXPECT_EQ(book_->FindByPrefix(u""), 1u);
  EXPECT_EQ(book_->FindByPrefix(u"Ann"), 3u);
  EXPECT_EQ(book_->FindByNameAndEmail(u"Ann Lee", u"ann@x.org"), nullptr);
}

TEST_F(AddressBookFind, RemovedContactIsNotWritten) {
  book_->Records()[1]->Remove();
  EXPECT_TRUE(book_->Changed());
  book_->Save();
  AddressBook reread(Dir());
  reread.Open("main");
  // Five contacts less Bob. The one without any text is still written and counted.
  ASSERT_EQ(reread.Records().size(), 4u);
  EXPECT_EQ(ReadBytes().substr(8, 2), Le(std::u16string(1, u'\x04')));  // the count: live contacts only
  for (const auto& record : reread.Records()) EXPECT_NE(record->Email(), u"bob@y.org");
}

TEST_F(AddressBookTest, OpenDoesNothingForEmptyNameOrTwice) {
  AddressBook book(Dir());
  book.Open("");
  EXPECT_FALSE(book.Opened());
  book.Create("main");
  // Reading these bytes would raise an error, so a quiet second Open shows that the file was left
  // alone.
  WriteBytes("garbage");
  book.Open("main");  // already opened: not read again
  EXPECT_EQ(book.Title(), u"<Untitled>");
}

TEST_F(AddressBookTest, NameThatIsNoFileStemIsRefused) {
  // The name becomes part of the file's path, so separators, ".." and control characters have to
  // be refused by both Open and Create. The empty directory checked at the end shows that no book
  // was made there.
  for (const char* name : {"../main", "a/b", "..", "a\\b", "tab\tname"}) {
    AddressBook book(Dir());
    EXPECT_THROW(book.Open(name), SExceptionIO) << name;
    EXPECT_THROW(book.Create(name), SExceptionIO) << name;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);
}

TEST_F(AddressBookTest, FailedSaveKeepsTheChangeAndTheOldFile) {
  AddressBook book(Dir());
  book.Create("main");
  const std::string before = ReadBytes();
  AddressRecord& record = book.NewRecord();
  record.SetEmail(u"ann@x.org");
  for (SafeWriteStep failing : {SafeWriteStep::Write, SafeWriteStep::Rename}) {
    // The hook returns true for the step that is to fail. The first round breaks the writing
    // itself, the second the rename that would put the new file in place; in both the old bytes
    // must still be there.
    SetSafeWriteFailureHook([failing](SafeWriteStep step, const std::string&) { return step == failing; });
    EXPECT_THROW(record.SaveIfChanged(), SExceptionIO);
    EXPECT_TRUE(book.Changed());
    EXPECT_TRUE(record.Changed());
    EXPECT_EQ(ReadBytes(), before);
  }
  SetSafeWriteFailureHook({});
  // Nothing was edited since the failed saves, so this writes the contact only because the change
  // flags stayed up.
  record.SaveIfChanged();
  AddressBook reread(Dir());
  reread.Open("main");
  ASSERT_EQ(reread.Records().size(), 1u);
}

TEST_F(AddressBookTest, RefusesThe65536thLiveContact) {
  AddressBook book(Dir());
  book.Create("main");
  // The file has a single 16-bit unit for the count, which can't express more than 65535 records.
  for (size_t i = 0; i < kMaxLiveContacts; ++i) book.NewRecord();
  EXPECT_THROW(book.NewRecord(), SExceptionIO);
  // The limit counts live contacts, not the entries in Records(), so one removal makes room for
  // exactly one more.
  book.Records()[7]->Remove();
  book.NewRecord().SetEmail(u"last@x.org");
  book.Save();
  AddressBook reread(Dir());
  reread.Open("main");
  EXPECT_EQ(reread.Records().size(), kMaxLiveContacts);
  EXPECT_EQ(reread.Records().back()->Email(), u"last@x.org");
}

TEST_F(AddressBookTest, InterruptedWriteOfAnEarlierRunIsRecovered) {
  const std::u16string units =
      Units({kHeader, u"\x01", u"T", kZero, Record({u"L", u"F", u"M", u"V", u"v@x.org"})});
  // Only the "t" file exists, as if a run had stopped after writing it and before renaming it. The
  // title T, unlike that of a new book, proves where the content came from.
  std::ofstream(FabPath() + "t", std::ios::binary) << Le(units);
  AddressBook book(Dir());
  book.Open("main");
  ASSERT_EQ(book.Records().size(), 1u);
  EXPECT_EQ(book.Title(), u"T");
  EXPECT_EQ(book.Records()[0]->Email(), u"v@x.org");
}

struct FabRow {
  const char* name;
  std::string bytes;  // "" with missing = true: no file
  bool missing;
  std::optional<size_t> records;  // none: error 3005
};

// Joins the fixture, for its directory, with the row parameter.
class AddressBookFileRows : public AddressBookTest, public ::testing::WithParamInterface<FabRow> {};

TEST_P(AddressBookFileRows, ReadsOrRefusesWith3005) {
  if (!GetParam().missing) WriteBytes(GetParam().bytes);
  AddressBook book(Dir());
  if (!GetParam().records) {
    // Written out instead of using EXPECT_THROW because the code and the file name of the error
    // matter too. Even a missing file is reported as a format error under the book's path.
    try {
      book.Open("main");
      FAIL() << "no error raised";
    } catch (const SExceptionIO& e) {
      EXPECT_EQ(e.Code(), kErrorFileFormat);
      EXPECT_EQ(e.FileName(), FabPath());
    }
    EXPECT_FALSE(book.Opened());
    return;
  }
  book.Open("main");
  EXPECT_EQ(book.Records().size(), *GetParam().records);
}

// 54 units long: 22 of text and 32 zeros. Its first 40 units hold 18 finished fields, so a file
// cut there is 14 fields short. Record uses kZero, so this must stay below it: globals in one file
// are initialised from top to bottom.
const std::u16string kOne = Record({u"Lee", u"Ann", u"", u"Ann Lee", u"ann@x.org"});

// Rows with nullopt must be refused, the others give the record count. Version 1.0 and the lower
// 0.7 are read, 1.1 and 2.0 are not. A count larger than the records present is an error, but a
// stray byte or units after the last record are ignored.
INSTANTIATE_TEST_SUITE_P(
    Rows, AddressBookFileRows,
    ::testing::Values(
        FabRow{"Missing", "", true, std::nullopt}, FabRow{"Empty", "", false, std::nullopt},
        FabRow{"ThreeUnits", Le(u"FP\x01"), false, std::nullopt},
        FabRow{"SevenBytes", Le(u"FP\x01") + "x", false, std::nullopt},
        FabRow{"WrongSignature", Le(Units({u"FQ\x01", kZero, kZero, u"T", kZero})), false, std::nullopt},
        FabRow{"VersionTwo", Le(Units({u"FP\x02", kZero, kZero, u"T", kZero})), false, std::nullopt},
        FabRow{"VersionOneOne", Le(Units({u"FP\x01\x01", kZero, u"T", kZero})), false, std::nullopt},
        FabRow{"HeaderOnly", Le(kHeader), false, std::nullopt},
        FabRow{"TitleWithoutItsZero", Le(Units({kHeader, kZero, u"Untitl"})), false, std::nullopt},
        FabRow{"CountWithoutRecords", Le(Units({kHeader, u"\x01", u"T", kZero})), false, std::nullopt},
        FabRow{"CountLargerThanRecords", Le(Units({kHeader, u"\x02", u"T", kZero, kOne})), false,
               std::nullopt},
        FabRow{"HugeCount", Le(Units({kHeader, u"\xFFFF", u"T", kZero, kOne})), false, std::nullopt},
        FabRow{"RecordCutInsideAField", Le(Units({kHeader, u"\x01", u"T", kZero, kOne.substr(0, 40)})), false,
               std::nullopt},
        FabRow{"LastFieldWithoutItsZero",
               Le(Units({kHeader, u"\x01", u"T", kZero, kOne.substr(0, kOne.size() - 1), u"w"})), false,
               std::nullopt},
        FabRow{"OddByteAfterAWholeFile", Le(Units({kHeader, u"\x01", u"T", kZero, kOne})) + "z", false, 1},
        FabRow{"MajorZeroAccepted", Le(Units({u"FP", kZero, u"\x07", u"\x01", u"T", kZero, kOne})), false, 1},
        FabRow{"UnitsAfterTheRecordsIgnored", Le(Units({kHeader, u"\x01", u"T", kZero, kOne, u"junk"})),
               false, 1},
        FabRow{"ZeroRecords", Le(Units({kHeader, kZero, kZero})), false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddressBookTest, CrashStepsReportAWholeBook) {
  EXPECT_EQ(crash_steps::CheckAddressBookAfterCrash(Dir(), "main", 0), "");
  for (uint32_t n = 1; n <= 3; ++n) crash_steps::AddContactAndSave(Dir(), "main", n);
  EXPECT_EQ(crash_steps::CheckAddressBookAfterCrash(Dir(), "main", 3), "");
  // The book holds three contacts, and one more than the completed count is allowed, so 2 passes
  // as well as 3, while 5 does not.
  EXPECT_EQ(crash_steps::CheckAddressBookAfterCrash(Dir(), "main", 2), "");
  EXPECT_NE(crash_steps::CheckAddressBookAfterCrash(Dir(), "main", 5), "");
  // 100 bytes are 50 units. Header, count and title take 16 of them, so the cut falls inside the
  // first contact. A completed count of 0 excuses a missing book, not a broken one.
  WriteBytes(ReadBytes().substr(0, 100));
  EXPECT_NE(crash_steps::CheckAddressBookAfterCrash(Dir(), "main", 0), "");
}

}  // namespace
}  // namespace vellumite

namespace vellumite {
namespace {

// The letter window's address book of an account whose book file is missing
// opens empty, and the file appears with the first contact saved; a file
// that is there but damaged is still refused, never taken as empty.
TEST_F(AddressBookTest, AMissingBookOpensEmptyAndIsWrittenOnItsFirstSave) {
  {
    AddressBook book(Dir());
    book.OpenOrStartEmpty("main");
    EXPECT_TRUE(book.Opened());
    EXPECT_EQ(book.LiveCount(), 0u);
    EXPECT_FALSE(fs::exists(FabPath()));
    book.Save();
    EXPECT_FALSE(fs::exists(FabPath())) << "nothing changed, nothing written";
    AddressRecord& record = book.NewRecord();
    record.SetEmail(u"ann@example.org");
    record.SaveIfChanged();
    EXPECT_TRUE(fs::exists(FabPath()));
  }
  AddressBook again(Dir());
  again.OpenOrStartEmpty("main");
  ASSERT_EQ(again.LiveCount(), 1u);
  EXPECT_EQ(again.Records()[0]->Email(), OptionalText(u"ann@example.org"));

  // These two bytes make a single unit, less than the header needs.
  std::ofstream(FabPath(), std::ios::binary | std::ios::trunc) << "FP";
  AddressBook damaged(Dir());
  EXPECT_THROW(damaged.OpenOrStartEmpty("main"), SException);
}

}  // namespace
}  // namespace vellumite
