#include "platform/posix/secrets_sodium.h"

#include <fcntl.h>
#include <pwd.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "text/errors.h"
#include "text/file_bytes.h"
#include "text/file_descriptor.h"
#include "text/utf.h"

namespace vellumite {
namespace {

constexpr size_t kKeyFileBytes = 32;
constexpr int kBase64Variant = sodium_base64_VARIANT_ORIGINAL;
// /etc/machine-id is 33 bytes; anything longer is not one.
constexpr size_t kMachineIdBytes = 4096;

// Empty for a bare name and for an entry directly under the root, which is what ends the recursion
// in MakeDirectories.
std::string ParentOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

// Works from the top down: for "/a/b" it first makes sure of "/a", since mkdir creates one level
// only. EEXIST is accepted because another process may create the directory between stat and
// mkdir.
void MakeDirectories(const std::string& directory) {
  if (directory.empty()) return;
  struct stat status;
  if (::stat(directory.c_str(), &status) == 0) return;
  MakeDirectories(ParentOf(directory));
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) RaiseFileError(kErrorFileCreate, directory);
}

enum class KeyFile { Missing, Empty, Read };

// Reads the key file into `key`. An empty file is what a crash between
// making the file and writing the key left (earlier versions wrote it in
// place): it holds no key and is replaced like a missing one. A file of any
// other size is refused with 3005, never replaced: it may be the only copy.
KeyFile ReadKeyFile(const std::string& path, unsigned char* key) {
  const FileDescriptor existing = OpenRegularFileIfPresent(path);
  if (!existing.IsOpen()) return KeyFile::Missing;
  // A key file that others can read protects nothing: it is narrowed.
  ::fchmod(existing.Get(), 0600);
  std::string bytes = ReadOpenFile(existing, path, kKeyFileBytes);
  const size_t size = bytes.size();
  if (size == kKeyFileBytes) std::memcpy(key, bytes.data(), kKeyFileBytes);
  sodium_memzero(bytes.data(), bytes.size());
  if (size == 0) return KeyFile::Empty;
  if (size != kKeyFileBytes) RaiseFileError(kErrorFileFormat, path);
  return KeyFile::Read;
}

void SyncDirectoryOf(const std::string& path) {
  const std::string parent = ParentOf(path);
  const FileDescriptor directory =
      FileDescriptor::Open(parent.empty() ? "." : parent, O_RDONLY | O_DIRECTORY);
  if (directory.IsOpen()) ::fsync(directory.Get());
}

// Makes a new random key and puts it in place as the key file whole: it is
// written and synced under a temporary name first, so a crash leaves either
// no key file (or the empty one being replaced) or the whole key.
void MakeKeyFile(const std::string& path, unsigned char* key, bool replaceEmpty) {
  MakeDirectories(ParentOf(path));
  randombytes_buf(key, kKeyFileBytes);
  std::string temporary = path + ".new-XXXXXX";
  FileDescriptor created(::mkostemp(temporary.data(), O_CLOEXEC));  // mode 0600
  if (!created.IsOpen()) RaiseFileError(kErrorFileCreate, path);
  bool written = WriteAll(created.Get(), key, kKeyFileBytes) && ::fsync(created.Get()) == 0;
  if (!created.Close()) written = false;
  // A key that appeared meanwhile is never written over; only the empty file
  // found is.
  if (written)
    written = replaceEmpty ? ::rename(temporary.c_str(), path.c_str()) == 0
                           : ::link(temporary.c_str(), path.c_str()) == 0;
  ::unlink(temporary.c_str());
  if (!written) RaiseFileError(kErrorFileWrite, path);
  SyncDirectoryOf(path);
}

// The sealed bytes of a protected form (nonce, tag and cipher text); none
// when the form is damaged: nothing after the prefix, a unit that is not
// base64, or too few bytes for a nonce and a tag.
std::optional<std::vector<unsigned char>> SealedBytes(std::u16string_view protectedForm) {
  if (!IsProtectedForm(protectedForm)) return std::nullopt;
  const std::u16string_view body = protectedForm.substr(kProtectedPrefix.size());
  // Only the prefix: nothing to decode, and the library is never handed an
  // empty buffer.
  if (body.empty()) return std::nullopt;
  std::string encoded;
  encoded.reserve(body.size());
  for (char16_t unit : body) {
    if (unit > 127) return std::nullopt;
    encoded.push_back(static_cast<char>(unit));
  }
  std::vector<unsigned char> sealed(encoded.size());
  size_t sealedLength = 0;
  if (sodium_base642bin(sealed.data(), sealed.size(), encoded.data(), encoded.size(), nullptr, &sealedLength,
                        nullptr, kBase64Variant) != 0 ||
      sealedLength < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
    return std::nullopt;
  }
  sealed.resize(sealedLength);
  return sealed;
}

}  // namespace

SodiumSecrets::SodiumSecrets(std::string keyFile, std::string machineIdFile)
    : keyFile_(std::move(keyFile)), machineIdFile_(std::move(machineIdFile)) {}

SodiumSecrets::~SodiumSecrets() { sodium_memzero(key_.data(), key_.size()); }

std::string SodiumSecrets::DefaultKeyFile() {
  struct passwd entry;
  struct passwd* found = nullptr;
  // getpwuid_r keeps the strings of the entry in this buffer, so pw_dir has to be copied out
  // before the buffer goes.
  std::vector<char> buffer(16384);
  std::string home;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    home = found->pw_dir;
  }
  if (home.empty()) home = "/tmp";
  return home + "/.config/vellumite/account.key";
}

void SodiumSecrets::EnsureKey() {
  if (haveKey_) return;
  if (sodium_init() < 0) RaiseError(kErrorMemory);
  unsigned char fileKey[kKeyFileBytes];
  const KeyFile found = ReadKeyFile(keyFile_, fileKey);
  if (found != KeyFile::Read) {
    MakeKeyFile(keyFile_, fileKey, found == KeyFile::Empty);
    keyIsNew_ = true;
  }
  // The machine's identity binds the key to this machine: a copied key file
  // alone does not open the passwords elsewhere.
  std::string machineId;
  if (const FileDescriptor id = OpenRegularFileIfPresent(machineIdFile_); id.IsOpen())
    machineId = ReadOpenFile(id, machineIdFile_, kMachineIdBytes);
  crypto_generichash(key_.data(), key_.size(), reinterpret_cast<const unsigned char*>(machineId.data()),
                     machineId.size(), fileKey, sizeof fileKey);
  sodium_memzero(fileKey, sizeof fileKey);
  haveKey_ = true;
}

std::u16string SodiumSecrets::Protect(std::u16string_view password) {
  static_assert(crypto_secretbox_KEYBYTES == 32);
  EnsureKey();
  std::string plain = Utf16ToUtf8(password);
  // Five ASCII characters give 24 + 16 + 5 = 45 bytes, which become 60 base64 characters.
  std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
  unsigned char* nonce = sealed.data();
  // A fresh nonce for every call, so the same password sealed twice gives different text; the
  // nonce isn't secret and travels in front.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                        key_.data());
  sodium_memzero(plain.data(), plain.size());
  std::string encoded(sodium_base64_ENCODED_LEN(sealed.size(), kBase64Variant), '\0');
  sodium_bin2base64(encoded.data(), encoded.size(), sealed.data(), sealed.size(), kBase64Variant);
  // The encoded length includes the terminating zero, which must not end up in the protected form.
  encoded.resize(std::char_traits<char>::length(encoded.c_str()));
  std::u16string form(kProtectedPrefix);
  form.append(encoded.begin(), encoded.end());
  return form;
}

std::optional<std::u16string> SodiumSecrets::Unprotect(std::u16string_view protectedForm) {
  const std::optional<std::vector<unsigned char>> sealed = SealedBytes(protectedForm);
  if (!sealed) return std::nullopt;
  EnsureKey();
  const size_t plainLength = sealed->size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES;
  std::string plain(plainLength, '\0');
  if (crypto_secretbox_open_easy(
          reinterpret_cast<unsigned char*>(plain.data()), sealed->data() + crypto_secretbox_NONCEBYTES,
          sealed->size() - crypto_secretbox_NONCEBYTES, sealed->data(), key_.data()) != 0) {
    return std::nullopt;
  }
  std::u16string password = Utf8ToUtf16(plain);
  sodium_memzero(plain.data(), plain.size());
  return password;
}

bool SodiumSecrets::Lost(std::u16string_view protectedForm) {
  if (!IsProtectedForm(protectedForm)) return false;
  if (!SealedBytes(protectedForm)) return true;
  // A form made with a key that is gone opens nowhere any more; one that
  // only fails here may be another machine's and opens there.
  return KeyIsNew() && !Unprotect(protectedForm);
}

bool SodiumSecrets::KeyIsNew() {
  EnsureKey();
  return keyIsNew_;
}

}  // namespace vellumite
