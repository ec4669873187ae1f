/*
 * Seals passwords with libsodium's secret box and opens them again under a key held in key_. Both
 * directions go through EnsureKey, which builds that key once per object from the key file and the
 * machine id file and creates the key file when it can't be opened. The sealed bytes are nonce,
 * then authentication tag, then ciphertext, written as base64 behind kProtectedPrefix. Unprotect
 * answers nothing for text it can't open, while trouble with the key file is raised as an error.
 */
#include "platform/posix/secrets_sodium.h"

#include <fcntl.h>
#include <pwd.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "text/errors.h"
#include "text/file_descriptor.h"
#include "text/utf.h"

namespace vellumite {
namespace {

constexpr size_t kKeyFileBytes = 32;
constexpr int kBase64Variant = sodium_base64_VARIANT_ORIGINAL;

// True only for a file of exactly `size` bytes: a shorter one fails the first read, a longer one
// yields a byte to the second.
bool ReadExactly(int fd, unsigned char* data, size_t size) {
  if (ReadFull(fd, data, size) != static_cast<ssize_t>(size)) return false;
  // The key file holds the key and nothing else.
  unsigned char extra;
  return ReadFull(fd, &extra, 1) == 0;
}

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
  // sodium_init gives 1 when the library is already initialised, so only a negative result is a
  // failure.
  if (sodium_init() < 0) RaiseError(kErrorMemory);
  unsigned char fileKey[kKeyFileBytes];
  // With O_NOFOLLOW a symbolic link at this path fails to open, and O_EXCL in the other branch
  // then refuses it too, so a link ends in an error.
  if (FileDescriptor existing = FileDescriptor::Open(keyFile_, O_RDONLY | O_NOFOLLOW); existing.IsOpen()) {
    // A key file that others can read protects nothing: it is narrowed.
    ::fchmod(existing.Get(), 0600);
    const bool read = ReadExactly(existing.Get(), fileKey, sizeof fileKey);
    existing.Close();
    if (!read) RaiseFileError(kErrorFileFormat, keyFile_);
  } else {
    MakeDirectories(ParentOf(keyFile_));
    randombytes_buf(fileKey, sizeof fileKey);
    FileDescriptor created = FileDescriptor::Open(keyFile_, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (!created.IsOpen()) RaiseFileError(kErrorFileCreate, keyFile_);
    // The key counts as stored only after write, fsync and close all succeed; a password sealed
    // under a key that never reached the disk could not be opened again.
    bool written = WriteAll(created.Get(), fileKey, sizeof fileKey) && ::fsync(created.Get()) == 0;
    if (!created.Close()) written = false;
    // A partial file left here would be rejected as malformed on the next run, so it is removed.
    if (!written) {
      ::unlink(keyFile_.c_str());
      RaiseFileError(kErrorFileWrite, keyFile_);
    }
  }
  // The machine's identity binds the key to this machine: a copied key file
  // alone does not open the passwords elsewhere.
  std::string machineId;
  if (FileDescriptor id = FileDescriptor::Open(machineIdFile_, O_RDONLY); id.IsOpen()) {
    unsigned char chunk[256];
    const ssize_t got = ReadFull(id.Get(), chunk, sizeof chunk);
    if (got > 0) machineId.assign(reinterpret_cast<const char*>(chunk), static_cast<size_t>(got));
  }
  // A keyed hash: the file key is the hash key and the machine id the message. Without a readable
  // id the message is empty and the result depends on the file key alone.
  crypto_generichash(key_.data(), key_.size(), reinterpret_cast<const unsigned char*>(machineId.data()),
                     machineId.size(), fileKey, sizeof fileKey);
  sodium_memzero(fileKey, sizeof fileKey);
  // Set last, so a call that raised earlier leaves the flag false and the next one starts over.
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
  if (!IsProtectedForm(protectedForm)) return std::nullopt;
  std::u16string_view body = protectedForm.substr(kProtectedPrefix.size());
  std::string encoded;
  encoded.reserve(body.size());
  for (char16_t unit : body) {
    if (unit > 127) return std::nullopt;
    encoded.push_back(static_cast<char>(unit));
  }
  // Base64 never decodes to more bytes than it has characters, so this size is enough.
  std::vector<unsigned char> sealed(encoded.size());
  size_t sealedLength = 0;
  // No characters are ignored and no end pointer is passed, so the whole text must be valid
  // base64. The length test keeps the subtraction below from wrapping; exactly 40 bytes is an
  // empty password.
  if (sodium_base642bin(sealed.data(), sealed.size(), encoded.data(), encoded.size(), nullptr, &sealedLength,
                        nullptr, kBase64Variant) != 0 ||
      sealedLength < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
    return std::nullopt;
  }
  // Comes after the format checks, so malformed text never causes a key file to be created.
  EnsureKey();
  size_t plainLength = sealedLength - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES;
  std::string plain(plainLength, '\0');
  // The tag is verified as part of opening: altered text or another key gives nothing, not
  // garbage.
  if (crypto_secretbox_open_easy(
          reinterpret_cast<unsigned char*>(plain.data()), sealed.data() + crypto_secretbox_NONCEBYTES,
          sealedLength - crypto_secretbox_NONCEBYTES, sealed.data(), key_.data()) != 0) {
    return std::nullopt;
  }
  std::u16string password = Utf8ToUtf16(plain);
  sodium_memzero(plain.data(), plain.size());
  return password;
}

}  // namespace vellumite
