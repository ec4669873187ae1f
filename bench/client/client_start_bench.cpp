// The client started on a prepared program directory, ended as soon as its
// main window has been painted for the first time.
//
//   client_start_bench prepare DIR   makes DIR: the language files, the
//                                    account "main" with 10,000 messages in
//                                    the inbox (the inbox selected), once
//   client_start_bench start DIR     starts the client on DIR and ends after
//                                    the first paint; prints the milliseconds
//                                    from main() to the painted window
//   client_start_bench memory DIR    the same, then opens two letters of the
//                                    inbox in letter windows and prints the
//                                    resident memory (VmRSS, VmHWM) in MiB
//
// Needs a display (Xvfb will do) or QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "addressbook/address_book.h"
#include "bench/support/bench_letters.h"
#include "platform/posix/secrets_sodium.h"
#include "shell/application.h"
#include "shell/commands/letter_commands.h"
#include "shell/main_window/main_window.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "store/account.h"
#include "store/account_address_book.h"
#include "store/folder.h"
#include "store/message.h"
#include "text/language_file.h"
#include "text/program_directory.h"
#include "text/utf.h"

using namespace vellumite;

namespace {

const auto g_start = std::chrono::steady_clock::now();

int Prepare(const std::string& dir) {
  std::filesystem::create_directories(dir);
  const std::string bin = ExecutableDirectory();
  for (const char* name : {"vellumite.lng", "errors.lng", "warnings.lng"})
    std::filesystem::copy_file(bin + name, dir + name, std::filesystem::copy_options::overwrite_existing);
  SetProgramDirectory(dir);
  SodiumSecrets secrets(dir + "bench.key");
  SetSecrets(&secrets);
  SetAddressBookCreator([](std::u16string_view name, const std::string& directory) {
    AddressBook book(directory);
    book.Create(Utf16ToUtf8(name));
  });
  {
    auto account = Account::CreateAccount(u"main", dir);
    Folder& inbox = account->AccountStore().FolderAt(Store::kInbox);
    inbox.LoadFolderIndex();
    const std::u16string page = BenchLetterCodes(kBenchPage);
    const std::u16string shortLetter = BenchLetterCodes(6, 2);
    for (int i = inbox.EntryCount(); i < 10000; ++i) {
      Message& m = inbox.NewMessage();
      m.SetFrom(u"Correspondent " + Utf8ToUtf16(std::to_string(i % 97)) + u" <someone@example.org>");
      m.SetTo(u"me@example.org");
      m.SetSubject(u"Letter number " + Utf8ToUtf16(std::to_string(i)));
      m.SetDate(u"18.12.2026 09:30");
      m.SetBody(i % 10 == 0 ? page : shortLetter);
      m.SaveMessage();
      if (i % 3 == 0) inbox.SetUnread(*m.GetEntry());
    }
    inbox.SetCurrentMessage(inbox.EntryAt(0).name);
    inbox.SaveFolderIndex();
    Settings settings;
    settings.path = dir + kSettingsFileName;
    settings.width = 1000;
    settings.height = 700;
    settings.selectedFolder = u"inbox";
    settings.selectedMessage = inbox.EntryAt(0).name;
    settings.topMessage = inbox.EntryAt(0).name;
    SaveSettingsFile(settings);
  }
  std::filesystem::create_directories(dir + "lock");
  std::filesystem::permissions(dir + "lock", std::filesystem::perms::owner_all);
  std::printf("prepared %s\n", dir.c_str());
  return 0;
}

double MiB(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: client_start_bench prepare|start|memory DIR\n");
    return 2;
  }
  const std::string mode = argv[1];
  std::string dir = argv[2];
  if (dir.back() != '/') dir.push_back('/');
  if (mode == "prepare") return Prepare(dir);
  ClientOptions options;
  options.programDirectory = dir;
  options.lockDirectory = dir + "lock";
  options.afterFirstPaint = [mode](MainWindow& window) {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_start).count();
    if (mode == "memory") {
      Folder& inbox = App().currentAccount->AccountStore().FolderAt(Store::kInbox);
      OpenLetterWindow(window.Target(), *inbox.MessageAt(0));
      OpenLetterWindow(window.Target(), *inbox.MessageAt(10));
      for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
      std::printf("resident %.1f MiB, peak %.1f MiB (10,000-message inbox, two letter windows)\n",
                  MiB("VmRSS:"), MiB("VmHWM:"));
    } else {
      std::printf("first paint %.1f ms\n", ms);
    }
    std::fflush(stdout);
    window.ShutDown();
  };
  return RunClient(argc, argv, options);
}
