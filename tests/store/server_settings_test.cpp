// The server settings kept beside the account file: read back as written,
// and a truncated, damaged or foreign file never gives a setting a value it
// was not given.

#include "store/server_settings.h"

#include <gtest/gtest.h>

#include "store/account.h"
#include "tests/store/store_test_support.h"
#include "text/file_bytes.h"

namespace vellumite {
namespace {

using namespace test;

// The path holds a non-ASCII letter and a space, so a round trip also tests the encoding and an
// unquoted blank. The days, the securities and the incoming certificate differ from their
// defaults, so losing one of them shows in a comparison; incomingKind stays at its default.
AccountServerSettings Sample() {
  AccountServerSettings settings;
  settings.incoming = {ConnectionSecurity::ImplicitTls, u"/home/åsa/own ca.pem"};
  settings.outgoing = {ConnectionSecurity::StartTls, u""};
  settings.deleteAfterDays = 14;
  return settings;
}

TEST(ServerSettingsFile, ReadsBackWhatWasWritten) {
  EXPECT_EQ(ParseServerSettings(ServerSettingsText(Sample())), Sample());
  EXPECT_EQ(ParseServerSettings(ServerSettingsText({})), AccountServerSettings{});
  // Each security is written and parsed on its own with all else at the defaults, so a name that
  // the writer and the parser spell differently fails here.
  for (ConnectionSecurity security : {ConnectionSecurity::Automatic, ConnectionSecurity::StartTls,
                                      ConnectionSecurity::ImplicitTls, ConnectionSecurity::None}) {
    AccountServerSettings settings;
    settings.outgoing.security = security;
    EXPECT_EQ(ParseServerSettings(ServerSettingsText(settings)), settings);
  }
}

// Every cut of the file keeps what its whole lines say and the defaults for
// the rest: a cut "delete-after-days=14" never reads as 1.
TEST(ServerSettingsFile, EveryTruncationGivesOnlyWrittenValuesOrDefaults) {
  const std::string whole = ServerSettingsText(Sample());
  const AccountServerSettings sample = Sample(), defaults;
  // Both ends are included: length 0 is an empty file and whole.size() is the uncut one. Each
  // field is checked separately because a cut may keep early lines and lose later ones, so a mix
  // of written and default fields is right.
  for (size_t length = 0; length <= whole.size(); ++length) {
    const AccountServerSettings read = ParseServerSettings(whole.substr(0, length));
    EXPECT_TRUE(read.deleteAfterDays == sample.deleteAfterDays || read.deleteAfterDays == 0) << length;
    for (auto [got, written] :
         {std::pair{&read.incoming, &sample.incoming}, {&read.outgoing, &sample.outgoing}}) {
      EXPECT_TRUE(got->security == written->security || got->security == ConnectionSecurity::Automatic)
          << length;
      EXPECT_TRUE(got->certificateFile == written->certificateFile || got->certificateFile.empty()) << length;
    }
  }
  // Only the final newline is gone here, yet the days read as 0 and not 14: a line counts only
  // once its newline is there. This also relies on the days being the last line written; with
  // another line after it, the cut would fall there and 14 would be read.
  EXPECT_EQ(ParseServerSettings(whole.substr(0, whole.size() - 1)).deleteAfterDays, 0u);
}

TEST(ServerSettingsFile, DamagedOrForeignLinesArePassedOver) {
  const std::string signature = std::string(kServerSettingsSignature) + "\n";
  struct Case {
    const char* name;
    std::string text;
    AccountServerSettings expected;
  };
  AccountServerSettings days7;
  days7.deleteAfterDays = 7;
  AccountServerSettings none;
  none.incoming.security = ConnectionSecurity::None;
  // Copied from none, so the imap row differs from the pop3 row only in the kind. The pop3 row
  // expects plain none, which makes Pop3 the default kind.
  AccountServerSettings imap = none;
  imap.incomingKind = IncomingKind::Imap;
  // Rows with a bad line before a good one show that parsing goes on after the bad one. A number
  // out of range is dropped, not clamped: 36501 gives 0. The NUL row passes its length, 21 (18 for
  // "delete-after-days=", then 7, NUL and newline), since a plain literal would end at the NUL.
  const Case kCases[] = {
      {"empty", "", {}},
      {"no signature", "delete-after-days=7\n", {}},
      {"another signature", "# Vellumite server settings 2\ndelete-after-days=7\n", {}},
      {"signature only", signature, {}},
      {"CR LF lines", std::string(kServerSettingsSignature) + "\r\ndelete-after-days=7\r\n", days7},
      {"unknown key", signature + "colour=red\ndelete-after-days=7\n", days7},
      {"no equals", signature + "delete-after-days\n", {}},
      {"days not a number", signature + "delete-after-days=seven\n", {}},
      {"days negative", signature + "delete-after-days=-3\n", {}},
      {"days too many", signature + "delete-after-days=36501\n", {}},
      {"days overflow", signature + "delete-after-days=99999999999999999999\n", {}},
      {"days with space", signature + "delete-after-days= 7\n", {}},
      {"unknown security", signature + "incoming-security=plain\n", {}},
      {"security in capitals", signature + "incoming-security=NONE\n", {}},
      {"security", signature + "incoming-security=none\n", none},
      {"a kind of server not known here", signature + "incoming-kind=uucp\nincoming-security=none\n", none},
      {"kind", signature + "incoming-kind=pop3\nincoming-security=none\n", none},
      {"imap", signature + "incoming-kind=imap\nincoming-security=none\n", imap},
      {"certificate with a control character", signature + "incoming-certificate=/a\x01b\n", {}},
      {"certificate not UTF-8", signature + "incoming-certificate=/a\xff\xfe\n", {}},
      {"certificate too long", signature + "incoming-certificate=" + std::string(5000, 'a') + "\n", {}},
      {"NUL bytes", signature + std::string("delete-after-days=7\0\n", 21), {}},
      {"later line wins", signature + "delete-after-days=3\ndelete-after-days=7\n", days7},
      {"bad later line keeps the earlier", signature + "delete-after-days=7\ndelete-after-days=x\n", days7},
  };
  for (const Case& row : kCases) EXPECT_EQ(ParseServerSettings(row.text), row.expected) << row.name;
}

class AccountServerSettingsTest : public ::testing::Test {
 protected:
  // Sets the process-wide program directory, secrets and address book creator before the test body
  // runs, and resets them after the body's accounts are gone.
  ProgramDirectoryFixture program;
};

// The settings go to their own file; the account file keeps its format and
// bytes.
TEST_F(AccountServerSettingsTest, KeptBesideTheAccountFileWhichKeepsItsFormat) {
  auto account = Account::CreateAccount(u"main", program.dir.Dir());
  // Taken before any setting changes, as the reference for the comparison after the save.
  const std::string accountBytes = ReadFileBytes(program.dir.File("main.aci"));
  EXPECT_EQ(account->ServerSettings(), AccountServerSettings{});
  account->SetServerSettings(Sample());
  EXPECT_TRUE(account->Dirty());
  ASSERT_TRUE(account->SaveAccount());
  EXPECT_FALSE(account->Dirty());
  EXPECT_EQ(ReadFileBytes(program.dir.File("main.aci")), accountBytes);
  EXPECT_EQ(ReadFileBytes(program.dir.File("main.acs")), ServerSettingsText(Sample()));
  // Drops the first object, so the values checked next come from the files.
  account.reset();
  auto again = Account::OpenAccount(u"main", program.dir.Dir());
  EXPECT_EQ(again->ServerSettings(), Sample());
  // Setting equal values leaves the account clean, so no save is called for.
  again->SetServerSettings(Sample());
  EXPECT_FALSE(again->Dirty());

  // A file that cannot be read is the defaults, and the account still opens.
  WriteBytes(program.dir.File("main.acs"), std::string(kMaxServerSettingsBytes + 1, '#'));
  auto large = Account::OpenAccount(u"main", program.dir.Dir());
  EXPECT_EQ(large->ServerSettings(), AccountServerSettings{});
  // The port shows that the account's other data is still usable when the settings file is one
  // byte over the limit.
  EXPECT_EQ(large->OutgoingPort(), u"25");
}

TEST_F(AccountServerSettingsTest, SettingsAreCleanedWhenSet) {
  auto account = Account::CreateAccount(u"main", program.dir.Dir());
  AccountServerSettings odd;
  // The setter clamps a number that is too large, where the parser drops it. Line breaks are taken
  // out of the path because the file holds one setting per line, and a break would split the
  // value.
  odd.deleteAfterDays = 1000000;
  odd.incoming.certificateFile = u"/a\nb\rc";
  account->SetServerSettings(odd);
  EXPECT_EQ(account->ServerSettings().deleteAfterDays, kMaxDeleteAfterDays);
  EXPECT_EQ(account->ServerSettings().incoming.certificateFile, u"/abc");
}

}  // namespace
}  // namespace vellumite
