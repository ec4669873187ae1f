/*
 * Builds and tears down a temporary program directory with one account, and reads saved messages
 * back from disk. The constructor points process-wide settings at the fixture's own directory and
 * objects, and the destructor clears them again. A test makes a message, opens a window on it,
 * acts, and compares the file with what it expects. The reading helpers split the raw file into
 * header and body; they differ in whether queued events run first.
 */
#include "tests/ui/editor/letter_fixture.h"

#include <QApplication>
#include <cstdlib>

#include "addressbook/address_book.h"
#include "platform/api/secrets.h"
#include "store/account_address_book.h"
#include "store/stored_file.h"
#include "tests/support/notation.h"
#include "text/language_file.h"
#include "text/program_directory.h"
#include "text/utf.h"

namespace vellumite::test {
namespace {

// The events queued, then what they started (a key's save waits for the
// keys queued with it).
void RunQueuedEvents() {
  QApplication::processEvents();
  QApplication::processEvents();
}

}  // namespace

LetterWindowTest::LetterWindowTest() {
  // mkdtemp writes the unique name over the X's in place, so it needs this writable string and not
  // a literal.
  std::string pattern = (std::filesystem::temp_directory_path() / "letter-window-XXXXXX").string();
  dir = mkdtemp(pattern.data());
  // A program directory of its own, with the language files beside it.
  for (const char* name : {"vellumite.lng", "errors.lng", "warnings.lng"})
    std::filesystem::copy_file(std::filesystem::path(VELLUMITE_RUNTIME_DIR) / name, dir / name);
  SetProgramDirectory(dir.string() + "/");
  UnloadLanguageFileForTesting();
  SetSecrets(&secrets);
  SetAddressBookCreator([](std::u16string_view name, const std::string& directory) {
    AddressBook book(directory);
    book.Create(Utf16ToUtf8(name));
  });
  account = Account::CreateAccount(u"Main", dir.string() + "/");
}

LetterWindowTest::~LetterWindowTest() {
  // The windows go first, while the account, the store and the host they refer to still exist; the
  // events that their closing queued run before the account goes too.
  windows.clear();
  QApplication::processEvents();
  account->AccountStore().RemoveListener(host);
  account.reset();
  SetAddressBookCreator({});
  SetSecrets(nullptr);
  UnloadLanguageFileForTesting();
  SetProgramDirectory("");
  std::filesystem::remove_all(dir);
}

Message& LetterWindowTest::NewMessage(std::string_view notation, std::u16string subject) {
  Message& message = account->AccountStore().Drafts().NewMessage();
  // An empty notation or subject leaves what the new message already has. The save happens either
  // way, so there is a file to read before the first key.
  if (!notation.empty()) message.SetBody(Codes(notation));
  if (!subject.empty()) message.SetSubject(subject);
  message.SaveMessage();
  return message;
}

LetterWindow& LetterWindowTest::Open(Message& message, int width, int height) {
  account->AccountStore().AddListener(host);
  // Each window is held by pointer, so the reference returned stays good when a later call makes
  // the vector grow.
  windows.push_back(std::make_unique<LetterWindow>(host));
  LetterWindow& window = *windows.back();
  EXPECT_TRUE(window.OpenWindow(*account, message, 10, 10, width, height));
  QApplication::processEvents();
  return window;
}

std::u16string LetterWindowTest::BodyOnDisk(const Message& message) const {
  RunQueuedEvents();
  return BodyOnDiskNow(message);
}

std::u16string LetterWindowTest::BodyOnDiskNow(const Message& message) const {
  const std::u16string units = ReadWholeFile(message.Path());
  const MessageFileParts parts = PartsOfMessageUnits(units);
  // substr throws when its start lies past the end, so the header length is held to the file's
  // size and a short file gives an empty body.
  std::u16string body = units.substr(std::min(parts.headerLength, units.size()));
  if (!body.empty() && body.back() == 0) body.pop_back();
  return body;
}

std::u16string LetterWindowTest::FieldOnDisk(const Message& message, std::u16string_view key) const {
  RunQueuedEvents();
  const std::u16string units = ReadWholeFile(message.Path());
  const MessageFileParts parts = PartsOfMessageUnits(units);
  const std::u16string_view header = std::u16string_view(units).substr(0, parts.headerLength);
  const size_t at = header.find(key);
  // A missing field must not look like an empty one, which returns an empty string.
  if (at == std::u16string_view::npos) return u"<none>";
  // The value starts straight after the key, with no blank skipped: in "Subject:Hi" it runs from 8
  // up to 10.
  const size_t start = at + key.size();
  size_t end = start;
  while (end < header.size() && header[end] != 0 && header[end] != u'\r' && header[end] != u'\n') ++end;
  return std::u16string(header.substr(start, end - start));
}

}  // namespace vellumite::test
