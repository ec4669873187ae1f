// Writes onto a file system that runs full: a small tmpfs, where the system
// allows mounting one (the test is skipped elsewhere).

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>

#include "store/store.h"
#include "store/stored_file.h"
#include "tests/store/store_test_support.h"
#include "text/errors.h"

namespace vellumite {
namespace {

using namespace test;

// Mounts a file system of 256 KB for each test, writes something that fits and then something that
// does not. The second write has to raise SExceptionIO and leave the first file as it was.
class FullDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mountPoint_ = program.dir.File("small");
    std::filesystem::create_directory(mountPoint_);
    if (::mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0) {
      // Mounting needs rights that many systems withhold. The skip leaves SetUp with mounted_
      // still false, so TearDown unmounts nothing.
      GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    mounted_ = true;
  }
  void TearDown() override {
    // Detaching works even while a file in the mount is still open.
    if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
  }
  std::string Dir() const { return mountPoint_ + "/"; }

  ProgramDirectoryFixture program;
  std::string mountPoint_;
  bool mounted_ = false;
};

TEST_F(FullDiskTest, AWriteThatDoesNotFitKeepsTheOldFile) {
  const std::string path = Dir() + "big.fpf";
  const std::u16string old = Header() + std::u16string(40000, u'a');
  ASSERT_TRUE(SafeWrite(path, old));
  try {
    // At two bytes a unit the old file takes about 80 KB, and this one needs 400 KB, more than the
    // whole file system.
    SafeWrite(path, Header() + std::u16string(200000, u'b'));
    ADD_FAILURE() << "the write fitted";
  } catch (const SExceptionIO& error) {
    EXPECT_EQ(error.Code(), kErrorFileWrite);
  }
  EXPECT_EQ(ReadUnits(path), old);
  EXPECT_FALSE(Exists(TemporaryName(path)));
}

TEST_F(FullDiskTest, AMessageThatNoLongerFitsStaysAsLastSaved) {
  Store store;
  store.CreateStore(Dir(), u"main", u"<Untitled>");
  Message& message = store.Drafts().NewMessage();
  message.SetSubject(u"kept");
  message.SetBody(std::u16string(30000, u'k'));
  ASSERT_TRUE(message.SaveMessage());
  const std::u16string saved = ReadUnits(message.Path());
  // About 240 KB would nearly fit alone, but the old file of some 60 KB has to stay until the new
  // one is complete.
  message.SetBody(std::u16string(120000, u'z'));
  EXPECT_THROW(message.SaveMessage(), SExceptionIO);
  EXPECT_TRUE(message.Dirty());
  EXPECT_EQ(ReadUnits(message.Path()), saved);
  // Room again: the pending change is written.
  message.SetBody(std::u16string(1000, u'z'));
  EXPECT_TRUE(message.SaveMessage());
  EXPECT_FALSE(message.Dirty());
}

}  // namespace
}  // namespace vellumite
