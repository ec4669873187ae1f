// The first sync of a 10,000-message folder from Dovecot on the loopback
// address (STARTTLS on the test authority's certificate), headers then
// bodies, into a new store; mbsync (Debian isync) taking the same folder from
// the same server into a new Maildir in the same run; and a resync with
// nothing changed.
//   BM_ImapFirstSync   the client: headers listed (one command), then the
//                      bodies in runs of 100, each run's files synced together
//   BM_Mbsync          mbsync -a, pulling INBOX into an empty Maildir
//   BM_ImapResync      Sync() of the synced store, nothing changed on either side
// Run: build/bin/imap_bench (as root, the server runs as "nobody").

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/posix/code_pages_iconv.h"
#include "store/account.h"
#include "store/folder.h"
#include "store/store.h"
#include "tests/store/store_test_support.h"
#include "tests/transport/test_servers.h"
#include "transport/imap/imap_session.h"
#include "transport/imap/imap_sync.h"

namespace vellumite {
namespace {

namespace fs = std::filesystem;
using namespace test;

constexpr int kMessages = 10000;

// A message of about 3 KB of text, as much mail is.
std::string Mail(int n) {
  std::string body;
  for (int line = 0; line < 40; ++line)
    body +=
        "Line " + std::to_string(line) + " of message " + std::to_string(n) + ", some ordinary words.\r\n";
  return "From: Ada <ada@example.org>\r\nTo: bob@example.org\r\nSubject: Message " + std::to_string(n) +
         "\r\nDate: Mon, 04 Jan 2027 10:00:00 +0000\r\nMessage-ID: <m" + std::to_string(n) +
         "@example.org>\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + body;
}

struct Setup {
  MailServers servers;
  ConnectionSettings settings;
  std::atomic<bool> cancel{false};
  IconvCodePages converter;
  Setup() {
    // Written straight into the Maildir; the last one through PutMessage,
    // which gives the whole Maildir to the server's user once.
    fs::create_directories(servers.Maildir("bob") + "new");
    for (int i = 1; i < kMessages; ++i)
      std::ofstream(servers.Maildir("bob") + "new/" + std::to_string(i) + ".eml", std::ios::binary)
          << Mail(i);
    servers.PutMessage("bob", std::to_string(kMessages) + ".eml", Mail(kMessages));
    servers.StartImap({{"bob", "bob-pass"}});
    settings.caFile = servers.CaFile();
    // The server indexes the folder at its first opening: done here, so that
    // no row pays it.
    ImapSession session(Access(), settings, cancel);
    session.Select("INBOX", true);
    session.FetchFlags(0);
  }
  ServerAccess Access() const {
    ServerAccess access;
    access.host = "127.0.0.1";
    access.port = static_cast<uint16_t>(servers.ImapPort());
    access.user = "bob";
    access.password = "bob-pass";
    access.security = ConnectionSecurity::StartTls;
    return access;
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_ImapFirstSync(benchmark::State& state) {
  Setup& setup = Shared();
  double headers = 0, bodies = 0;
  for (auto _ : state) {
    ProgramDirectoryFixture program;
    auto account = Account::CreateAccount(u"bench", program.dir.Dir());
    account->LoadAccount();
    ImapSync sync(*account, setup.Access(), setup.settings, setup.cancel, setup.converter);
    const auto start = std::chrono::steady_clock::now();
    if (sync.Sync(false).headers != kMessages) state.SkipWithError("not every header came");
    const auto listed = std::chrono::steady_clock::now();
    if (sync.FetchBodies() != kMessages) state.SkipWithError("not every body came");
    headers += std::chrono::duration<double>(listed - start).count();
    bodies += Seconds(listed);
  }
  state.counters["headers_s"] = headers / static_cast<double>(state.iterations());
  state.counters["bodies_s"] = bodies / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ImapFirstSync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Mbsync(benchmark::State& state) {
  Setup& setup = Shared();
  TempDirectory dir;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dir.Dir() + "mail");
    fs::create_directories(dir.Dir() + "mail");
    fs::remove_all(dir.Dir() + "state");
    fs::create_directories(dir.Dir() + "state");
    std::ofstream(dir.Dir() + "mbsyncrc")
        << "IMAPAccount bench\nHost 127.0.0.1\nPort " << setup.servers.ImapPort()
        << "\nUser bob\nPass bob-pass\nSSLType STARTTLS\nCertificateFile " << setup.servers.CaFile()
        << "\n\nIMAPStore far\nAccount bench\n\nMaildirStore near\nPath " << dir.Dir() << "mail/\nInbox "
        << dir.Dir() << "mail/INBOX\n\nChannel bench\nFar :far:\nNear :near:\nPatterns INBOX\nCreate Near\n"
        << "SyncState " << dir.Dir() << "state/\n";
    state.ResumeTiming();
    if (std::system(("mbsync -q -c " + dir.Dir() + "mbsyncrc -a").c_str()) != 0)
      state.SkipWithError("mbsync failed");
  }
}
BENCHMARK(BM_Mbsync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ImapResync(benchmark::State& state) {
  Setup& setup = Shared();
  ProgramDirectoryFixture program;
  auto account = Account::CreateAccount(u"bench", program.dir.Dir());
  account->LoadAccount();
  ImapSync sync(*account, setup.Access(), setup.settings, setup.cancel, setup.converter);
  sync.Sync();
  sync.Sync();
  for (auto _ : state) {
    const ImapSyncReport report = sync.Sync();
    if (report.headers + report.bodies + report.pulledMarks + report.pushedMarks != 0)
      state.SkipWithError("something changed");
  }
}
BENCHMARK(BM_ImapResync)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vellumite
