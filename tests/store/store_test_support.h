#pragma once
// Small helpers of the store tests: a private directory per test and raw
// access to files as units.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

namespace vellumite::test {

class TempDirectory {
 public:
  TempDirectory() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("vellumite-store-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  // The directory with its trailing "/", as the program directory is given.
  std::string Dir() const { return path_.string() + "/"; }
  std::string File(const std::string& name) const { return Dir() + name; }

 private:
  std::filesystem::path path_;
};

inline void WriteUnits(const std::string& path, std::u16string_view units) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (char16_t unit : units) {
    out.put(static_cast<char>(unit & 0xFF));
    out.put(static_cast<char>(unit >> 8));
  }
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::u16string ReadUnits(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::u16string units;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  }
  return units;
}

inline bool Exists(const std::string& path) {
  return std::filesystem::exists(std::filesystem::symlink_status(path));
}

}  // namespace vellumite::test

namespace vellumite::test {

// Units from a list (literals with an inner 0 would be cut by the
// char16_t* constructor).
inline std::u16string U(std::initializer_list<char16_t> units) { return std::u16string(units); }
// The accepted header "FP", 1, 0.
inline std::u16string Header() { return U({u'F', u'P', 1, 0}); }

}  // namespace vellumite::test

#include "addressbook/address_book.h"
#include "platform/fake/fake_secrets.h"
#include "store/account_address_book.h"
#include "text/language_file.h"
#include "text/program_directory.h"
#include "text/utf.h"

namespace vellumite::test {

// The captions of the standard folders, as the language file gives them.
inline const char16_t* const kStandardCaptions[] = {u"Outbox", u"Inbox", u"Sent", u"Drafts", u"Trash"};

// A program directory of its own with a language file holding the captions
// the store asks for, and the fake password protection.
class ProgramDirectoryFixture {
 public:
  ProgramDirectoryFixture() {
    SetProgramDirectory(dir.Dir());
    std::u16string text =
        u"\uFEFF[ShellWnd]\r\nFolderOutboxEng=Outbox\r\nFolderInboxEng=Inbox\r\n"
        u"FolderSendEng=Sent\r\nFolderDraftsEng=Drafts\r\nFolderTrashEng=Trash\r\n";
    WriteUnits(dir.File("vellumite.lng"), text);
    UnloadLanguageFileForTesting();
    SetSecrets(&secrets);
    SetAddressBookCreator([](std::u16string_view name, const std::string& directory) {
      AddressBook book(directory);
      book.Create(Utf16ToUtf8(name));
    });
  }
  ~ProgramDirectoryFixture() {
    SetAddressBookCreator({});
    SetSecrets(nullptr);
    UnloadLanguageFileForTesting();
    SetProgramDirectory("");
  }

  TempDirectory dir;
  FakeSecrets secrets;
};

}  // namespace vellumite::test
