// A child process works on the store and the address book in a loop and is
// killed with SIGKILL at random moments. After every kill the store must open,
// every file must read, and every message and contact whose save had returned
// must be there with its content. The child reports each finished save
// through a pipe.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "document/model/codes.h"
#include "store/account.h"
#include "tests/addressbook/address_book_crash_steps.h"
#include "tests/store/store_test_support.h"
#include "text/utf.h"

namespace vellumite {
namespace {

using namespace test;

constexpr int kKills = 150;

std::u16string BodyOf(const std::u16string& name, uint32_t version) {
  // A long body widens the window in which a kill lands inside a write.
  std::u16string body = Utf8ToUtf16(Utf16ToUtf8(name) + " v" + std::to_string(version) + " ");
  body.append(3000, u'x');
  body.push_back(static_cast<char16_t>(LineEnd));
  return body;
}

// The version a body carries, 0 when it is not one of ours.
uint32_t VersionOf(std::u16string_view body) {
  size_t v = body.find(u" v");
  if (v == std::u16string_view::npos) return 0;
  uint32_t version = 0;
  for (size_t i = v + 2; i < body.size() && body[i] >= u'0' && body[i] <= u'9'; ++i) {
    version = version * 10 + (body[i] - u'0');
  }
  return version;
}

void Report(int fd, const std::string& line) {
  std::string text = line + "\n";
  ssize_t ignored = ::write(fd, text.data(), text.size());
  (void)ignored;
}

// The child: never returns.
[[noreturn]] void Work(const std::string& directory, int reportFd, uint32_t seed) {
  try {
    // Numbered on from what the book holds: the last contact may have been
    // saved by a child killed before it could report it.
    uint32_t contact = 1;
    {
      AddressBook book(directory);
      if (StoredFileExists(directory + "main.fab")) {
        book.Open("main");
        contact = static_cast<uint32_t>(book.Records().size()) + 1;
      }
    }
    std::mt19937 random(seed);
    auto account = Account::OpenAccount(u"main", directory);
    Store& store = account->AccountStore();
    const size_t targets[] = {Store::kInbox, Store::kSent, Store::kDrafts};
    for (;;) {
      // The messages outside the trash, as the store lists them now.
      std::vector<Message*> messages;
      for (size_t f = 0; f < store.FolderCount(); ++f) {
        Folder& folder = store.FolderAt(f);
        if (store.InTrash(folder)) continue;
        for (size_t e = 0; e < folder.EntryCount(); ++e) {
          if (!folder.EntryAt(e).deleted) messages.push_back(folder.MessageAt(e));
        }
      }
      int what = static_cast<int>(random() % 10);
      if (what < 3 || messages.empty()) {
        Message& message = store.Drafts().NewMessage();
        message.SetDate(u"01.01.2026 10:00");
        message.SetSubject(u"s" + message.Name());
        message.SetBody(BodyOf(message.Name(), 1));
        if (message.SaveMessage()) Report(reportFd, "S " + Utf16ToUtf8(message.Name()) + " 1");
        continue;
      }
      Message& message = *messages[random() % messages.size()];
      const std::string name = Utf16ToUtf8(message.Name());
      if (what < 5) {
        uint32_t version = VersionOf(message.Body()) + 1;
        message.SetBody(BodyOf(message.Name(), version));
        if (message.SaveMessage()) Report(reportFd, "S " + name + " " + std::to_string(version));
      } else if (what < 7) {
        message.MoveMessage(store.FolderAt(targets[random() % 3]), true);
      } else if (what < 8) {
        Folder& folder = *message.GetFolder();
        folder.SetUnread(*message.GetEntry());
        folder.SaveFolderIndex();
      } else if (what < 9) {
        // Reported before: from here on the message may be gone.
        Report(reportFd, "D " + name);
        message.DeleteMessage(true);
        message.DeleteMessage(true);
      } else {
        crash_steps::AddContactAndSave(directory, "main", contact);
        Report(reportFd, "A " + std::to_string(contact));
        ++contact;
      }
    }
  } catch (const std::exception& error) {
    Report(reportFd, std::string("E ") + error.what());
  }
  ::_exit(1);
}

class StoreCrashTest : public ::testing::Test {
 protected:
  ProgramDirectoryFixture program;
};

TEST_F(StoreCrashTest, EverySaveThatReturnedSurvivesAKill) {
  Account::CreateAccount(u"main", program.dir.Dir());
  std::map<std::string, uint32_t> saved;  // message name -> last version whose save returned
  uint32_t contacts = 0;
  std::mt19937 random(20261218);

  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      Work(program.dir.Dir(), pipeFds[1], random());
    }
    ::close(pipeFds[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 120));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    std::string reports;
    char chunk[4096];
    ssize_t got;
    while ((got = ::read(pipeFds[0], chunk, sizeof chunk)) > 0)
      reports.append(chunk, static_cast<size_t>(got));
    ::close(pipeFds[0]);
    std::istringstream lines(reports);
    std::string kind;
    while (lines >> kind) {
      if (kind == "S") {
        std::string name;
        uint32_t version;
        lines >> name >> version;
        saved[name] = version;
      } else if (kind == "D") {
        std::string name;
        lines >> name;
        saved.erase(name);
      } else if (kind == "A") {
        lines >> contacts;
      } else {
        std::string rest;
        std::getline(lines, rest);
        FAIL() << "the child failed: " << kind << rest;
      }
    }

    // Everything on disk reads, and every save that returned is there.
    auto account = Account::OpenAccount(u"main", program.dir.Dir());
    Store& store = account->AccountStore();
    std::map<std::string, uint32_t> found;
    for (size_t f = 0; f < store.FolderCount(); ++f) {
      Folder& folder = store.FolderAt(f);
      for (size_t e = 0; e < folder.EntryCount(); ++e) {
        Message& message = *folder.MessageAt(e);
        std::u16string_view body = message.Body();
        found[Utf16ToUtf8(message.Name())] = VersionOf(body);
      }
    }
    for (auto& [name, version] : saved) {
      auto at = found.find(name);
      ASSERT_NE(at, found.end()) << "message " << name << " is lost";
      // The kill may land after a newer save reached the disk but before it
      // was reported; that newer save is then what the next round builds on.
      EXPECT_TRUE(at->second == version || at->second == version + 1)
          << "message " << name << " holds version " << at->second << ", saved " << version;
      version = at->second;
    }
    // What the interrupted write left beside the store went when it opened.
    for (const auto& entry : std::filesystem::directory_iterator(program.dir.File("main"))) {
      const std::string name = entry.path().filename().string();
      for (const char* copy : {".fpmt", ".fpmp", ".fpft", ".fpfp", ".fdbt", ".fdbp"})
        EXPECT_FALSE(name.ends_with(copy)) << name << " is left beside the store";
    }
    EXPECT_EQ(crash_steps::CheckAddressBookAfterCrash(program.dir.Dir(), "main", contacts), "");
    // A contact saved but not reported is what the next round builds on.
    if (StoredFileExists(program.dir.File("main.fab"))) {
      AddressBook book(program.dir.Dir());
      book.Open("main");
      contacts = static_cast<uint32_t>(book.Records().size());
    }
  }
  EXPECT_GT(saved.size(), 0u);
}

}  // namespace
}  // namespace vellumite
