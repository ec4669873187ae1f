/*
 * Opens a small account of which one file has been replaced by the input, then walks its folders
 * and messages. The first byte picks the file and the rest becomes its whole content. The valid
 * bytes are built once and written back before each run, so no run depends on the one before. An
 * SExceptionIO counts as a normal refusal; any other exception escapes and stops the fuzzer.
 */
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fake/fake_secrets.h"
#include "store/account.h"
#include "store/stored_file.h"
#include "text/errors.h"

namespace {

using namespace vellumite;

// Splits each unit by shifts, low byte first, so the files come out the same whatever the byte
// order of the machine.
std::string Bytes(const std::u16string& units) {
  std::string bytes;
  for (char16_t unit : units) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

// Truncating matters because the paths are reused: the tail of a longer earlier file would
// otherwise remain. The stream closes before the function returns, so the bytes can be read back
// at once.
void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A small valid account with its store; the fuzzed bytes then replace one of
// its files.
struct Files {
  Files() {
    // A memory file system where there is one: the account's repair of a
    // plain password writes, and a disk's sync would slow every run.
    const std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    // The process id gives each fuzzer process its own directory.
    dir = base + "/vellumite-store-fuzz-" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(dir + "main");
    UnitWriter account;
    account.Header();
    // These fields are written without names, so the number and order of the calls are what place
    // each value.
    for (int i = 0; i < 13; ++i) account.Text(u"");
    account.Text(u"main");
    account.Unit(0);
    account.Unit(0);
    account.Unit(0);
    account.Text(u"main");
    account.Unit(0);
    pristine[0] = Bytes(account.Units());

    UnitWriter list;
    list.Header();
    list.Unit(5);
    list.Unit(1);
    list.Number32(2);
    list.Number32(0);
    list.Text(u"<Untitled>");
    // "inbox" is also the stem of the index file in paths[2]; the other four names are those whose
    // index files are written at the start of each run.
    for (const char16_t* name : {u"outbox", u"inbox", u"sent", u"drafts", u"trash"}) list.Text(name);
    for (int i = 0; i < 5; ++i) list.Text(u"");
    pristine[1] = Bytes(list.Units());

    UnitWriter index;
    index.Header();
    index.Number32(1);
    // The same "1" names the message file in paths[3], so the two have to change together.
    index.Text(u"1");
    index.Text(u"Inbox");
    index.Unit(1001);
    index.Text(u"05.03.2004 09:07");
    index.Text(u"a@example.org");
    index.Text(u"Subject");
    index.Text(u"1");
    pristine[2] = Bytes(index.Units());

    UnitWriter message;
    message.Header();
    message.Unit(0);
    message.Unit(1);
    message.Raw(u"From:");
    message.Text(u"a@example.org");
    message.Raw(u"Body:");
    message.Unit(u'x');
    message.Unit(62004);
    message.Unit(0);
    pristine[3] = Bytes(message.Units());

    // In the same order as pristine, since one number indexes both arrays.
    paths[0] = dir + "main.aci";
    paths[1] = dir + "main/main.fdb";
    paths[2] = dir + "main/inbox.fpf";
    paths[3] = dir + "main/1.fpm";
    // Hands out a pointer to a member, so this object must outlive every account opened; the fuzz
    // function keeps it static.
    SetSecrets(&secrets);
  }
  std::string dir;
  std::string pristine[4];
  std::string paths[4];
  FakeSecrets secrets;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Files files;
  if (size == 0) return 0;
  const size_t which = data[0] % 4;
  // All four are restored, not just the one replaced last time, because opening an account can
  // itself write.
  for (size_t i = 0; i < 4; ++i) Put(files.paths[i], files.pristine[i]);
  for (const char* other : {"outbox", "sent", "drafts", "trash"}) {
    Put(files.dir + "main/" + other + ".fpf", Bytes(std::u16string{u'F', u'P', 1, 0, 0, 0, 0, 0}));
  }
  // Must follow the restoring loop, which would overwrite it. An input of one byte leaves the
  // chosen file empty.
  Put(files.paths[which], std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  try {
    auto account = Account::OpenAccount(u"main", files.dir);
    Store& store = account->AccountStore();
    for (size_t f = 0; f < store.FolderCount(); ++f) {
      Folder& folder = store.FolderAt(f);
      (void)folder.Caption();
      // The texts are fetched and dropped; the walk is there to run the reading code on every
      // entry the damaged files still yield.
      for (size_t e = 0; e < folder.EntryCount(); ++e) {
        Message& message = *folder.MessageAt(e);
        (void)message.Body();
        (void)message.QuotedText();
        (void)store.InTrash(folder);
      }
    }
  } catch (const SExceptionIO&) {
    // A refused file is the expected answer to most inputs.
  }
  return 0;
}
