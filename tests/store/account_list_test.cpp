// The list of accounts beside setup.inf: read back as written, and a cut,
// damaged or foreign list never names an account that was not listed and
// never loses the current one.

#include "store/account_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/store/store_test_support.h"
#include "text/errors.h"

namespace vellumite {
namespace {

using namespace test;
using Names = std::vector<std::u16string>;

std::u16string Listed(std::initializer_list<std::u16string_view> names) {
  std::u16string units = Header();
  for (std::u16string_view name : names) {
    units += name;
    units += u'\0';
  }
  return units;
}

TEST(AccountList, ReadsBackWhatWasWritten) {
  TempDirectory dir;
  const Names names = {u"main", u"work", u"Åsa's"};
  SaveAccountList(dir.Dir(), names);
  EXPECT_EQ(ReadUnits(dir.File(kAccountListFileName)), Listed({u"main", u"work", u"Åsa's"}));
  EXPECT_EQ(LoadAccountList(dir.Dir(), u"work").names, names);
  EXPECT_FALSE(LoadAccountList(dir.Dir(), u"work").repaired);
  EXPECT_FALSE(Exists(dir.File(std::string(kAccountListFileName) + "t")));
}

TEST(AccountList, NamesThatCannotBeAccountsArePassedOver) {
  struct Case {
    const char* name;
    std::u16string units;
    Names expected;
  };
  const Case cases[] = {
      {"empty list", Header(), {}},
      {"last name cut by the end", Listed({u"main"}) + u"wor", {u"main"}},
      {"a path", Listed({u"../etc", u"a/b", u"a\\b", u"..", u".", u"main"}), {u"main"}},
      {"an empty name", Listed({u"", u"main"}), {u"main"}},
      {"a control character", Listed({u"ma\u0001in", u"work"}), {u"work"}},
      {"twice", Listed({u"main", u"work", u"main"}), {u"main", u"work"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseAccountList(c.units, "x"), c.expected) << c.name;
  for (const std::u16string& foreign :
       {std::u16string(u"FQ\1\0"), U({u'F', u'P', 2, 0}), std::u16string(u"FP")})
    EXPECT_THROW(ParseAccountList(foreign, "x"), SExceptionIO);
}

TEST(AccountList, TheCurrentAccountIsAlwaysListed) {
  TempDirectory dir;
  // No list yet (an installation from before it): the current account alone.
  EXPECT_EQ(LoadAccountList(dir.Dir(), u"main").names, Names{u"main"});
  EXPECT_FALSE(LoadAccountList(dir.Dir(), u"main").repaired);
  // A list without it: it comes first; one with it keeps its order.
  WriteUnits(dir.File(kAccountListFileName), Listed({u"work", u"home"}));
  EXPECT_EQ(LoadAccountList(dir.Dir(), u"main").names, (Names{u"main", u"work", u"home"}));
  EXPECT_EQ(LoadAccountList(dir.Dir(), u"home").names, (Names{u"work", u"home"}));
}

// A list that cannot be read is made again from the account files beside
// it, the current account first: no account goes missing.
TEST(AccountList, ADamagedListIsFoundFromTheAccountFiles) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> damage;
  };
  const Case cases[] = {
      {"cut inside the header", [](const std::string& path) { WriteUnits(path, u"FP"); }},
      {"a foreign file", [](const std::string& path) { WriteBytes(path, "main\nwork\n"); }},
      {"a foreign version",
       [](const std::string& path) {
         WriteUnits(path, U({u'F', u'P', 3, 0, u'x', 0}));
       }},
      {"larger than any list",
       [](const std::string& path) {
         WriteUnits(path, Listed({}) + std::u16string(kMaxAccountListUnits, u'a'));
       }},
      {"a folder in its place", [](const std::string& path) { std::filesystem::create_directory(path); }},
  };
  for (const Case& c : cases) {
    TempDirectory dir;
    for (const char* file : {"work.aci", "main.aci", "home.aci", "a/b.aci"}) {
      std::filesystem::create_directories(std::filesystem::path(dir.File(file)).parent_path());
      WriteUnits(dir.File(file), Header());
    }
    std::filesystem::create_directory(dir.File("folder.aci"));  // not an account file
    WriteUnits(dir.File("notes.txt"), Header());
    c.damage(dir.File(kAccountListFileName));
    const AccountList list = LoadAccountList(dir.Dir(), u"work");
    EXPECT_TRUE(list.repaired) << c.name;
    EXPECT_EQ(list.names, (Names{u"work", u"home", u"main"})) << c.name;
  }
}

}  // namespace
}  // namespace vellumite
