/*
 * Checks which title and text a warning comes up with, by handing ShowWarning a presenter that
 * records the pair instead of showing it. The fixture makes a temporary folder the program
 * directory, and a test that wants a warnings.lng writes it there before the first ShowWarning.
 * Presenter and directory are settings outside the fixture, so TearDown resets both. The mapping
 * from numbers to keys is also tested alone, with no file.
 */
#include "text/warnings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "text/program_directory.h"

namespace vellumite {
namespace {

class WarningsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("vellumite-warnings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    SetProgramDirectory(dir_.string());
    SetWarningPresenter([this](const std::u16string& title, const std::u16string& text) {
      shown_.push_back({title, text});
    });
  }
  void TearDown() override {
    SetWarningPresenter({});
    std::filesystem::remove_all(dir_);
    SetProgramDirectory("");
  }
  void Write(const std::string& ascii) { std::ofstream(dir_ / "warnings.lng", std::ios::binary) << ascii; }

  std::filesystem::path dir_;
  std::vector<std::pair<std::u16string, std::u16string>> shown_;
};

TEST_F(WarningsTest, MissingFileGivesUndefinedTextAndWarningTitle) {
  ShowWarning(kTitleDeliveryMail, kWarningNoRecipient);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].first, u"Warning");
  EXPECT_EQ(shown_[0].second, u"Undefined Application Error");
}

TEST_F(WarningsTest, KeysFollowTheKinds) {
  // Keys carry the ending "Eng" here, which WarningKey leaves off: kind 3 is looked up as
  // Warning03Eng.
  Write(
      "[Warnings]\r\nWarning03Eng=No recipient\r\nWarning99Eng=Other\r\nWarning04Eng=\r\n"
      "[Titles]\r\nDeliveryMailEng=Send\r\nAddressBookEng=Book\r\n");
  ShowWarning(kTitleDeliveryMail, kWarningNoRecipient);
  // There is no warning 42, so its key is Warning99 and the text is "Other".
  ShowWarning(kTitleAddressBook, 42);
  ShowWarning(7, kWarningBadRecipient);
  ASSERT_EQ(shown_.size(), 3u);
  EXPECT_EQ(shown_[0], std::make_pair(std::u16string(u"Send"), std::u16string(u"No recipient")));
  EXPECT_EQ(shown_[1], std::make_pair(std::u16string(u"Book"), std::u16string(u"Other")));
  // An unknown title kind has no key in the file: the default title; an
  // empty text stays empty.
  EXPECT_EQ(shown_[2], std::make_pair(std::u16string(u"Warning"), std::u16string(u"")));
}

// Numbers 1 to 8 have keys of their own; 0 and 9, just outside, share Warning99. An unknown title
// gives a sentence in place of a key, which matches no entry of the file above and so leads to the
// default title.
TEST(WarningKeys, Table) {
  EXPECT_EQ(WarningKey(1), u"Warning01");
  EXPECT_EQ(WarningKey(5), u"Warning05");
  EXPECT_EQ(WarningKey(0), u"Warning99");
  EXPECT_EQ(WarningKey(6), u"Warning06");
  EXPECT_EQ(WarningKey(7), u"Warning07");
  EXPECT_EQ(WarningKey(8), u"Warning08");
  EXPECT_EQ(WarningKey(9), u"Warning99");
  EXPECT_EQ(WarningTitleKey(1), u"AddressBook");
  EXPECT_EQ(WarningTitleKey(2), u"DeliveryMail");
  EXPECT_EQ(WarningTitleKey(3), u"SaveLetter");
  EXPECT_EQ(WarningTitleKey(4), u"EditLetter");
  EXPECT_EQ(WarningTitleKey(5), u"Help");
  EXPECT_EQ(WarningTitleKey(0), u"Undefined Application Error");
}

}  // namespace
}  // namespace vellumite
