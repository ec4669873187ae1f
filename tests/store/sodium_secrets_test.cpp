#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/posix/secrets_sodium.h"
#include "tests/store/store_test_support.h"
#include "tests/support/fifo_watch.h"
#include "text/errors.h"

namespace vellumite {
namespace {

using test::TempDirectory;
using test::WriteBytes;

TEST(SodiumSecrets, RoundTripWithAPrivateKeyFile) {
  TempDirectory dir;
  const std::string keyFile = dir.File("config/vellumite/account.key");
  // No machine-id file is written in this test, and the round trip works all the same. The key
  // file is not written here either: it exists, 32 bytes long, once Protect has run.
  SodiumSecrets secrets(keyFile, dir.File("machine-id"));
  std::u16string form = secrets.Protect(u"pässwörd");
  EXPECT_TRUE(IsProtectedForm(form));
  EXPECT_EQ(form.find(u"pässwörd"), std::u16string::npos);
  EXPECT_NE(secrets.Protect(u"pässwörd"), form);  // a fresh nonce each time
  EXPECT_EQ(secrets.Unprotect(form), u"pässwörd");
  struct stat status;
  ASSERT_EQ(::stat(keyFile.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(status.st_size, 32);
  // Another instance over the same key file opens it too.
  EXPECT_EQ(SodiumSecrets(keyFile, dir.File("machine-id")).Unprotect(form), u"pässwörd");
}

TEST(SodiumSecrets, FormsDoNotOpenElsewhereOrDamaged) {
  TempDirectory dir;
  WriteBytes(dir.File("id-a"), "machine-a\n");
  WriteBytes(dir.File("id-b"), "machine-b\n");
  SodiumSecrets here(dir.File("key"), dir.File("id-a"));
  const std::u16string form = here.Protect(u"secret");
  struct Row {
    const char* name;
    std::u16string form;
  };
  // One character of the nonce changed: still base64, but it no longer opens.
  // (A change near the end could touch the padding and not decode at all.)
  std::u16string flipped = form;
  const size_t inside = kProtectedPrefix.size() + 4;
  flipped[inside] = flipped[inside] == u'A' ? u'B' : u'A';
  const Row rows[] = {
      {"damaged", flipped},
      {"cut", form.substr(0, kProtectedPrefix.size() + 10)},
      {"not base64", std::u16string(kProtectedPrefix) + u"!!!"},
      {"only the prefix", std::u16string(kProtectedPrefix)},
      {"too short for a nonce", std::u16string(kProtectedPrefix) + u"AAAA"},
      {"plain", u"secret"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(here.Unprotect(row.form).has_value());
  }
  // What cannot be decoded is lost for good; with a key of an earlier run, a
  // form that decodes but fails may be another machine's, and is not.
  SodiumSecrets later(dir.File("key"), dir.File("id-a"));
  EXPECT_TRUE(later.Lost(std::u16string(kProtectedPrefix)));
  EXPECT_TRUE(later.Lost(std::u16string(kProtectedPrefix) + u"!!!"));
  EXPECT_FALSE(later.Lost(flipped));
  EXPECT_FALSE(later.Lost(u"secret"));
  EXPECT_FALSE(later.KeyIsNew());
  EXPECT_FALSE(SodiumSecrets(dir.File("key"), dir.File("id-b")).Unprotect(form).has_value());
  EXPECT_FALSE(SodiumSecrets(dir.File("other-key"), dir.File("id-a")).Unprotect(form).has_value());
}

// The key file is made whole or not at all; an empty one (a crash between
// making it and writing it, in earlier versions) holds no key and is replaced
// as a missing one is. Either way, forms made with the old key are lost.
TEST(SodiumSecrets, MissingOrEmptyKeyFileGetsANewKeyAndOldFormsAreLost) {
  TempDirectory dir;
  const std::string keyFile = dir.File("config/vellumite/account.key");
  std::u16string form;
  {
    SodiumSecrets first(keyFile, dir.File("id"));
    form = first.Protect(u"secret");
    EXPECT_TRUE(first.KeyIsNew());
  }
  for (const char* damage : {"missing", "empty"}) {
    SCOPED_TRACE(damage);
    std::filesystem::remove(keyFile);
    if (std::string(damage) == "empty") WriteBytes(keyFile, "");
    SodiumSecrets secrets(keyFile, dir.File("id"));
    EXPECT_FALSE(secrets.Unprotect(form).has_value());
    EXPECT_TRUE(secrets.Lost(form));
    EXPECT_EQ(std::filesystem::file_size(keyFile), 32u);
    const std::u16string renewed = secrets.Protect(u"again");
    // The next run reads the key it made: nothing is new, nothing lost.
    SodiumSecrets next(keyFile, dir.File("id"));
    EXPECT_EQ(next.Unprotect(renewed), u"again");
    EXPECT_FALSE(next.Lost(renewed));
    EXPECT_FALSE(next.KeyIsNew());
  }
  // No temporary file stays beside the key.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.File("config/vellumite")))
    ++files;
  EXPECT_EQ(files, 1u);
}

TEST(SodiumSecrets, KeyFileThatIsNotAFileIsRefusedWithoutWaiting) {
  TempDirectory dir;
  FifoWatch fifo(dir.File("key"));
  ASSERT_TRUE(fifo.Made());
  EXPECT_THROW(SodiumSecrets(dir.File("key"), dir.File("id")).Protect(u"x"), SExceptionIO);
  EXPECT_FALSE(fifo.ReaderWaited());
  std::filesystem::create_symlink("/dev/zero", dir.File("zero"));
  EXPECT_THROW(SodiumSecrets(dir.File("zero"), dir.File("id")).Protect(u"x"), SExceptionIO);
  // A machine identity that never ends is refused too, not read without end.
  WriteBytes(dir.File("key2"), std::string(32, 'k'));
  EXPECT_THROW(SodiumSecrets(dir.File("key2"), dir.File("zero")).Protect(u"x"), SExceptionIO);
}

TEST(SodiumSecrets, ABrokenKeyFileIsRefusedNotReplaced) {
  TempDirectory dir;
  WriteBytes(dir.File("key"), "short");
  SodiumSecrets secrets(dir.File("key"), dir.File("id"));
  try {
    // The constructor accepts the five-byte key file, and the error comes on first use. A new key
    // in its place would leave forms made with the old key impossible to open.
    secrets.Protect(u"x");
    ADD_FAILURE();
  } catch (const SExceptionIO& error) {
    EXPECT_EQ(error.Code(), kErrorFileFormat);
  }
}

}  // namespace
}  // namespace vellumite
