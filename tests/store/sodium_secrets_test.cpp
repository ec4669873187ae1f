/*
 * Protects short texts with a key file and a machine id file and checks when they can be opened
 * again. Protect returns a printable form with a fixed prefix, and Unprotect returns the text, or
 * nothing if the form does not fit the key, the machine or the format. A bad key file is an
 * exception instead.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/posix/secrets_sodium.h"
#include "tests/store/store_test_support.h"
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
  std::u16string flipped = form;
  // Base64 padding takes at most the last two characters, so the third from the end is never
  // padding. Choosing B for an A and A for anything else makes sure that the character changes.
  flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == u'A' ? u'B' : u'A';
  const Row rows[] = {
      {"damaged", flipped},
      {"cut", form.substr(0, kProtectedPrefix.size() + 10)},
      {"not base64", std::u16string(kProtectedPrefix) + u"!!!"},
      {"plain", u"secret"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(here.Unprotect(row.form).has_value());
  }
  // A form is bound to both inputs. The first line keeps the key and changes the machine id, the
  // second keeps the id and changes the key, and either change alone must stop it from opening.
  EXPECT_FALSE(SodiumSecrets(dir.File("key"), dir.File("id-b")).Unprotect(form).has_value());
  EXPECT_FALSE(SodiumSecrets(dir.File("other-key"), dir.File("id-a")).Unprotect(form).has_value());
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
