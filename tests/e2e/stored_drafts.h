#pragma once
// What the client left in the drafts of the account "main" of a program
// directory, read after it ended.

#include <string>
#include <vector>

#include "platform/api/secrets.h"
#include "platform/fake/fake_secrets.h"
#include "store/account.h"
#include "store/folder.h"
#include "store/message.h"
#include "text/language_file.h"
#include "text/program_directory.h"

namespace vellumite::e2e {

// The bodies of the drafts that are not deleted, in index order.
inline std::vector<std::u16string> DraftBodies(const std::string& dir) {
  FakeSecrets secrets;
  SetSecrets(&secrets);
  SetProgramDirectory(dir);
  std::vector<std::u16string> bodies;
  {
    auto account = Account::OpenAccount(u"main", dir);
    Folder& drafts = account->AccountStore().Drafts();
    drafts.LoadFolderIndex();
    for (size_t i = 0; i < drafts.EntryCount(); ++i)
      if (!drafts.EntryAt(i).deleted) bodies.emplace_back(drafts.MessageAt(i)->Body());
  }
  SetSecrets(nullptr);
  UnloadLanguageFileForTesting();
  SetProgramDirectory("");
  return bodies;
}

}  // namespace vellumite::e2e
