#pragma once
// The account "main" made in a program folder before the real client starts
// there, as the first run would make it, with `settings` as its setup.inf.

#include <string>
#include <string_view>

#include "addressbook/address_book.h"
#include "platform/api/secrets.h"
#include "platform/fake/fake_secrets.h"
#include "shell/settings.h"
#include "store/account.h"
#include "store/account_address_book.h"
#include "text/language_file.h"
#include "text/program_directory.h"
#include "text/utf.h"

namespace vellumite::e2e {

// `programDir` ends in "/". True when the settings file was written.
inline bool MakeMainAccount(const std::string& programDir, Settings settings) {
  FakeSecrets secrets;
  SetSecrets(&secrets);
  SetProgramDirectory(programDir);
  SetAddressBookCreator([](std::u16string_view name, const std::string& directory) {
    AddressBook book(directory);
    book.Create(Utf16ToUtf8(name));
  });
  Account::CreateAccount(u"main", programDir);
  settings.path = programDir + "setup.inf";
  const bool saved = SaveSettingsFile(settings);
  SetAddressBookCreator({});
  SetSecrets(nullptr);
  UnloadLanguageFileForTesting();
  SetProgramDirectory("");
  return saved;
}

}  // namespace vellumite::e2e
