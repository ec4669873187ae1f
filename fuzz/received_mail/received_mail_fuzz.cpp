// Any bytes as a received message, stored into a fresh account's inbox. The
// repairs must hold: the message is stored and reads back as stored, its
// files lie inside its own attachment directory, and nothing else of the
// store changes but the message file and the folder index.

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "attach/attachments.h"
#include "document/model/code_string.h"
#include "document/model/letter_limits.h"
#include "export/shown_letter.h"
#include "platform/fake/fake_secrets.h"
#include "platform/posix/code_pages_iconv.h"
#include "store/account.h"
#include "store/account_address_book.h"
#include "store/folder.h"
#include "store/message.h"
#include "store/store.h"
#include "text/program_directory.h"
#include "transport/mime_receive.h"

namespace {

using namespace vellumite;
namespace fs = std::filesystem;

// The setting of one fuzzing process, in one folder of a memory file system
// (where there is one) named by the process id: the program folder with the
// language file, and one account whose files are put back as they were
// after each input, in place, so that the store's directory stays the same
// one. The folder is removed when the process ends; those of processes that
// ended without removing theirs (a crash, a kill) are removed at the start.
struct Setting {
  Setting() {
    const std::string shm = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    RemoveFoldersOfEndedRuns(shm);
    base = shm + "/" + kPrefix + std::to_string(::getpid()) + "/";
    dir = base + "store/";
    fs::remove_all(base);
    fs::create_directories(dir);
    SetSecrets(&secrets);
    // The folder captions of a new store come from the language file.
    const std::string program = base + "program/";
    fs::create_directories(program);
    const std::u16string captions =
        u"\uFEFF[ShellWnd]\r\nFolderOutboxEng=Outbox\r\nFolderInboxEng=Inbox\r\n"
        u"FolderSendEng=Sent\r\nFolderDraftsEng=Drafts\r\nFolderTrashEng=Trash\r\n";
    std::string bytes;
    for (char16_t unit : captions) {
      bytes.push_back(static_cast<char>(unit & 0xFF));
      bytes.push_back(static_cast<char>(unit >> 8));
    }
    Put(program + "vellumite.lng", bytes);
    SetProgramDirectory(program);
    SetAddressBookCreator([](std::u16string_view, const std::string&) {});  // no address book is read here
    Account::CreateAccount(u"f", dir)->LoadAccount();
    for (const auto& item : fs::recursive_directory_iterator(dir)) {
      if (item.is_directory())
        folders.insert(item.path().string());
      else
        files[item.path().string()] = Read(item.path().string());
    }
  }
  ~Setting() {
    std::error_code ignored;
    fs::remove_all(base, ignored);
  }

  // The account's files as they were when it was made: what an input added
  // removed, what it changed written again.
  void PutBack() const {
    std::vector<fs::path> added;
    for (const auto& item : fs::recursive_directory_iterator(dir)) {
      const std::string path = item.path().string();
      if (item.is_directory() ? folders.count(path) == 0 : files.count(path) == 0)
        added.push_back(item.path());
    }
    for (const fs::path& path : added) fs::remove_all(path);
    for (const auto& [path, bytes] : files)
      if (Read(path) != bytes) Put(path, bytes);
  }

  static constexpr const char* kPrefix = "vellumite-mail-fuzz-";

  static void RemoveFoldersOfEndedRuns(const std::string& shm) {
    std::error_code ignored;
    for (const auto& item : fs::directory_iterator(shm, ignored)) {
      const std::string name = item.path().filename().string();
      if (!name.starts_with(kPrefix)) continue;
      // Also the program folders the target kept beside its stores before.
      std::string_view id = std::string_view(name).substr(std::string_view(kPrefix).size());
      if (id.starts_with("program-")) id.remove_prefix(8);
      char* end = nullptr;
      const std::string digits(id);
      const long pid = std::strtol(digits.c_str(), &end, 10);
      if (digits.empty() || *end != '\0' || pid <= 0) continue;
      if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(item.path(), ignored);
    }
  }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::string base;
  std::string dir;
  std::set<std::string> folders;
  std::map<std::string, std::string> files;
  FakeSecrets secrets;
  IconvCodePages converter;
};

std::set<std::string> Tree(const std::string& dir) {
  std::set<std::string> paths;
  for (const auto& item : fs::recursive_directory_iterator(dir)) {
    if (item.is_symlink()) std::abort();  // nothing here is ever a link
    paths.insert(item.path().string());
  }
  return paths;
}

bool Inside(const std::string& path, const std::string& directory) {
  const std::string prefix = directory.back() == '/' ? directory : directory + "/";
  return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
         path.find('/', prefix.size()) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setting setting;
  setting.PutBack();
  auto account = Account::OpenAccount(u"f", setting.dir);
  account->LoadAccount();
  Folder& inbox = account->AccountStore().FolderAt(Store::kInbox);
  const std::string work = account->AccountStore().Directory() + "incoming.tmp/";
  fs::create_directories(work);
  const std::string raw = work + "raw";
  std::ofstream(raw, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const std::set<std::string> before = Tree(setting.dir);

  ReceivedMail mail = ParseReceivedMail(raw, work, setting.converter);
  Message& message = StoreReceivedMail(mail, inbox);
  const std::string attachments = message.AttachmentDirectory();
  const std::u16string body(message.Body());
  std::set<std::string> stored;
  for (const auto& attachment : message.Attachments()) {
    if (!Inside(attachment->Path(), attachments)) std::abort();
    if (!fs::is_regular_file(attachment->Path())) std::abort();
    stored.insert(attachment->Path());
  }
  if (stored.size() != message.Attachments().size()) std::abort();  // two parts in one file
  if (!mail.problems.empty()) {
    // A repaired message keeps what arrived, byte for byte, as one of its
    // files ("original.eml", or a distinct name when a part took that one).
    const std::string arrived(reinterpret_cast<const char*>(data), size);
    bool kept = false;
    for (const std::string& path : stored) {
      kept = kept || Setting::Read(path) == arrived;
    }
    if (!kept) std::abort();
  }

  // The work files moved into the attachment directory; the rest of the
  // store is as it was, besides the message and the index.
  for (const std::string& path : Tree(setting.dir)) {
    if (before.count(path) != 0 || path == message.Path() || path == inbox.IndexPath() ||
        path + "/" == attachments || path == attachments || path.rfind(work, 0) == 0 ||
        stored.count(path) != 0)
      continue;
    std::fprintf(stderr, "written outside the message: %s\n", path.c_str());
    std::abort();
  }

  auto again = Account::OpenAccount(u"f", setting.dir);
  again->LoadAccount();
  Folder& reread = again->AccountStore().FolderAt(Store::kInbox);
  if (reread.EntryCount() != 1) std::abort();
  Message& loaded = *reread.MessageAt(0);
  if (std::u16string(loaded.Body()) != body) std::abort();
  if (loaded.Attachments().size() != stored.size()) std::abort();
  // What the letter was made from reads back, and the letter shown with its
  // TeX read is a letter of the grammar and the limits that leaves the
  // stored one as it was.
  if (loaded.Origin() != message.Origin()) std::abort();
  const std::u16string shown = ShownLetterCodes(loaded, MailTeX::Read);
  if (!LetterFits(shown) || RepairCodeString(shown) != shown) std::abort();
  if (std::u16string(loaded.Body()) != body) std::abort();
  return 0;
}
