#include "store/account.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/store/store_test_support.h"
#include "text/errors.h"

namespace vellumite {
namespace {

using namespace test;

// The zero is added explicitly because a string_view made from a literal leaves out the literal's
// terminator.
std::u16string T(std::u16string_view text) { return std::u16string(text) + U({0}); }

// The account file with the given fourteen texts, flags, stored name and
// open-letter records.
std::u16string AccountUnits(const std::array<std::u16string, 14>& texts, std::u16string flags = U({0, 0, 0}),
                            std::u16string tail = T(u"main") + U({0})) {
  // The order is fixed: header, fourteen zero-ended texts, three flag units, then the tail. The
  // default tail is the stored name "main" and a count of zero open letters, so a test that passes
  // its own tail must supply both.
  std::u16string units = Header();
  for (const std::u16string& text : texts) units += T(text);
  return units + flags + tail;
}

class AccountTest : public ::testing::Test {
 protected:
  std::string AccountFile() const { return program.dir.File("main.aci"); }
  std::unique_ptr<Account> Open() { return Account::OpenAccount(u"main", program.dir.Dir()); }
  ProgramDirectoryFixture program;
};

TEST_F(AccountTest, NewMainAccountFile) {
  auto account = Account::CreateAccount(u"main", program.dir.Dir());
  EXPECT_FALSE(account->Dirty());
  // Counting from 0, text 3 is the outgoing port, text 7 the incoming port and text 13 the store
  // name; the other texts start empty.
  EXPECT_EQ(ReadUnits(AccountFile()),
            AccountUnits({u"", u"", u"", u"25", u"", u"", u"", u"110", u"", u"", u"", u"", u"", u"main"}));
  struct stat status;
  ASSERT_EQ(::stat(AccountFile().c_str(), &status), 0);
  // The mask drops the file type bits. Only the owner may read or write the file, since it holds
  // the passwords.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(account->AccountStore().FolderCount(), 5u);
  EXPECT_TRUE(Exists(program.dir.File("main/main.fdb")));
  AddressBook book(program.dir.Dir());
  book.Open("main");
  EXPECT_EQ(book.Title(), u"<Untitled>");
}

TEST_F(AccountTest, NewAccountReadsBackToTheSameFields) {
  Account::CreateAccount(u"main", program.dir.Dir());
  auto account = Open();
  // This must come before any getter, because the first one loads the file and would make Loaded()
  // true.
  EXPECT_FALSE(account->Loaded());
  EXPECT_EQ(account->OutgoingPort(), u"25");
  EXPECT_EQ(account->IncomingPort(), u"110");
  EXPECT_EQ(account->StoreName(), u"main");
  EXPECT_EQ(account->StoredAccountName(), u"main");
  EXPECT_TRUE(account->DisplayName().empty());
  EXPECT_FALSE(account->OutgoingAuthentication());
  EXPECT_FALSE(account->Dirty());
}

TEST_F(AccountTest, FieldsAndPasswordsRoundTripProtected) {
  {
    auto account = Account::CreateAccount(u"main", program.dir.Dir());
    account->SetDisplayName(u"Ada");
    account->SetOutgoingServer(u"smtp.example.org\r\nQUIT");
    account->SetOutgoingPassword(u"s3cret");
    account->SetIncomingPassword(u"other");
    account->SetOutgoingAuthentication(true);
    ASSERT_TRUE(account->SaveAccount());
  }
  // The first account is gone by now, so what follows depends on the disk alone.
  std::u16string file = ReadUnits(AccountFile());
  EXPECT_EQ(file.find(u"s3cret"), std::u16string::npos);
  // "s3cret" reversed is "terc3s", which shows that the password went through the protection and
  // was not merely left out.
  EXPECT_NE(file.find(std::u16string(kProtectedPrefix) + u"fake:terc3s"), std::u16string::npos);
  auto account = Open();
  EXPECT_EQ(account->DisplayName(), u"Ada");
  // Carriage return and line feed are dropped and the rest is joined, so a server name can never
  // spill into a second line.
  EXPECT_EQ(account->OutgoingServer(), u"smtp.example.orgQUIT");
  EXPECT_EQ(account->OutgoingPassword(), u"s3cret");
  EXPECT_EQ(account->IncomingPassword(), u"other");
  EXPECT_TRUE(account->OutgoingAuthentication());
  EXPECT_FALSE(account->Dirty());
}

TEST_F(AccountTest, PlainPasswordOfAnOldFileIsProtectedAtOnce) {
  Account::CreateAccount(u"main", program.dir.Dir());
  // Text 5, the outgoing password, is written without the protected prefix, which marks it as
  // plain.
  WriteUnits(AccountFile(), AccountUnits({u"", u"", u"", u"25", u"", u"plain", u"", u"110", u"", u"", u"",
                                          u"", u"", u"main"}));
  auto account = Open();
  // This getter loads the file and thereby triggers the rewrite, so the checks of the file have to
  // come after it. The account is clean again because the protected form is already saved.
  EXPECT_EQ(account->OutgoingPassword(), u"plain");
  EXPECT_FALSE(account->Dirty());
  EXPECT_EQ(ReadUnits(AccountFile()).find(u"plain"), std::u16string::npos);
  EXPECT_NE(ReadUnits(AccountFile()).find(std::u16string(kProtectedPrefix) + u"fake:nialp"),
            std::u16string::npos);
}

TEST_F(AccountTest, ProtectedFormThatDoesNotOpenHereIsKept) {
  Account::CreateAccount(u"main", program.dir.Dir());
  // The form lacks the "fake:" part, so it cannot be opened here, yet it does not count as lost.
  // It reads as empty and must survive a save caused by another field.
  const std::u16string foreign = std::u16string(kProtectedPrefix) + u"sealed-elsewhere";
  WriteUnits(AccountFile(), AccountUnits({u"", u"", u"", u"25", u"", u"", u"", u"110", u"", foreign, u"", u"",
                                          u"", u"main"}));
  auto account = Open();
  EXPECT_EQ(account->IncomingPassword(), u"");
  account->SetDisplayName(u"changed");
  ASSERT_TRUE(account->SaveAccount());
  EXPECT_NE(ReadUnits(AccountFile()).find(foreign), std::u16string::npos);
}

// A password that can never open again (only the protected prefix, or a key
// that was made anew) is dropped from the file at once and said once: the
// next read finds no password and nothing to report.
TEST_F(AccountTest, LostPasswordIsDroppedAndReportedOnce) {
  struct Row {
    const char* name;
    std::u16string form;
    bool keyLost;
  };
  const Row rows[] = {
      {"only the prefix", std::u16string(kProtectedPrefix), false},
      {"made with a key that is gone", std::u16string(kProtectedPrefix) + u"fake:terces", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Store folder and account file both go before each row, since CreateAccount would otherwise
    // open the account left by the row before.
    std::filesystem::remove_all(program.dir.File("main"));
    std::filesystem::remove(AccountFile());
    Account::CreateAccount(u"main", program.dir.Dir());
    WriteUnits(AccountFile(), AccountUnits({u"", u"", u"", u"25", u"", u"", u"", u"110", u"ann", row.form,
                                            u"", u"", u"", u"main"},
                                           U({0, 1, 0})));
    // Set after the file is written and before the getter below loads it, which is when the
    // password is tried.
    program.secrets.keyLost = row.keyLost;
    auto account = Open();
    EXPECT_EQ(account->IncomingPassword(), u"");
    EXPECT_TRUE(account->PasswordLost());
    EXPECT_FALSE(account->Dirty());
    EXPECT_EQ(ReadUnits(AccountFile()).find(kProtectedPrefix), std::u16string::npos);
    // Dropping the password rewrites the whole file, so the neighbouring flag and user name are
    // checked to have survived it.
    EXPECT_TRUE(account->IncomingOption());
    EXPECT_EQ(account->IncomingUser(), u"ann");
    auto again = Open();
    EXPECT_EQ(again->IncomingPassword(), u"");
    EXPECT_FALSE(again->PasswordLost());
    program.secrets.keyLost = false;
  }
}

TEST_F(AccountTest, FlagsAreSetOnlyByOne) {
  Account::CreateAccount(u"main", program.dir.Dir());
  std::array<std::u16string, 14> texts{};
  texts[13] = u"main";
  // The flags stand in the order outgoing option, incoming option, outgoing authentication. Only
  // the unit 1 means set; 2 and 0xFFFF read as false.
  WriteUnits(AccountFile(), AccountUnits(texts, U({2, 1, 0xFFFF})));
  auto account = Open();
  EXPECT_FALSE(account->OutgoingOption());
  EXPECT_TRUE(account->IncomingOption());
  EXPECT_FALSE(account->OutgoingAuthentication());
}

TEST_F(AccountTest, OpenLetterRecordsAreReadAndNotWrittenBack) {
  Account::CreateAccount(u"main", program.dir.Dir());
  std::array<std::u16string, 14> texts{};
  texts[13] = u"main";
  // After the stored name comes the count, 2, then for each record a zero-ended name and nine
  // units. Only the names are kept.
  WriteUnits(AccountFile(), AccountUnits(texts, U({0, 0, 0}),
                                         T(u"main") + U({2}) + T(u"1") + U({0, 0, 1, 0, 0, 0, 0, 0, 0}) +
                                             T(u"2") + U({1, 2, 3, 4, 5, 6, 7, 8, 9})));
  auto account = Open();
  EXPECT_EQ(account->StoredOpenLetters(), (std::vector<std::u16string>{u"1", u"2"}));
  account->SetFullName(u"A");
  ASSERT_TRUE(account->SaveAccount());
  // The file ended in 9 before the save. It now ends in the count itself, 0, with no record after
  // it.
  EXPECT_EQ(ReadUnits(AccountFile()).back(), 0);
  EXPECT_EQ(Open()->StoredOpenLetters().size(), 0u);
}

TEST_F(AccountTest, SettingEqualValuesLeavesTheAccountClean) {
  Account::CreateAccount(u"main", program.dir.Dir());
  auto account = Open();
  // 25 is already the port of a new account; a setter marks the account dirty only when the value
  // differs.
  account->SetOutgoingPort(u"25");
  account->SetDisplayName(u"");
  account->SetOutgoingOption(false);
  EXPECT_FALSE(account->Dirty());
}

TEST_F(AccountTest, CreatingOverAnExistingAccountOpensIt) {
  {
    auto account = Account::CreateAccount(u"main", program.dir.Dir());
    account->SetDisplayName(u"Keep me");
    account->SaveAccount();
  }
  auto again = Account::CreateAccount(u"main", program.dir.Dir());
  EXPECT_EQ(again->DisplayName(), u"Keep me");
}

TEST_F(AccountTest, MissingFileIsAnOpenError) {
  auto account = Open();
  try {
    // Opening succeeded without the file, so the error must come from this first read.
    account->DisplayName();
    ADD_FAILURE();
  } catch (const SExceptionIO& error) {
    EXPECT_EQ(error.Code(), kErrorFileOpen);
  }
}

TEST_F(AccountTest, HostileAccountNamesAreRefused) {
  for (std::u16string_view name : {u"", u"..", u"../main", u"a/b", u"a\\b", u"a\x01"}) {
    // The name becomes part of file paths, so it is refused here, at opening, and not at the first
    // read.
    EXPECT_THROW(Account::OpenAccount(name, program.dir.Dir()), SExceptionIO);
  }
}

}  // namespace
}  // namespace vellumite
