/*
 * Checks that licence bytes are decoded to UTF-16 and that a licence file which can't be read
 * gives empty text.
 */
#include "setup/common/licence_text.h"
#include "setup_fixture.h"

namespace vellumite::setup::test {
namespace {

TEST(LicenceText, DecodesWindows1252AndDropsNuls) {
  EXPECT_EQ(LicenceText("Terms\r\n\x80 5, caf\xe9"), u"Terms\r\n\u20AC 5, caf\u00E9");
  EXPECT_EQ(LicenceText(std::string("a\0b", 3)), u"ab");
  // Windows-1252 leaves these bytes undefined; they become the code points of equal value.
  EXPECT_EQ(LicenceText("\x81\x8d"), u"\u0081\u008D");
  EXPECT_EQ(LicenceText(""), u"");
}

TEST_F(SetupFixture, LicenceFileMissingOrTooLong) {
  EXPECT_EQ(ReadLicence((root_ / "none.txt").string()), u"");
  EXPECT_EQ(ReadLicence(root_.string()), u"");  // a folder
  // Ten bytes beyond the limit are cut off, without an error.
  Spit(root_ / "long.txt", std::string(kMaxLicenceBytes + 10, 'a'));
  EXPECT_EQ(ReadLicence((root_ / "long.txt").string()).size(), kMaxLicenceBytes);
}

}  // namespace
}  // namespace vellumite::setup::test
