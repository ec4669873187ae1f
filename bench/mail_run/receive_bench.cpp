// Receiving a mailbox of 1,000 and of 10,000 messages from Dovecot on the
// loopback address (POP3 without TLS, as loopback allows) into a new store,
// beside two plain references on the same mailbox and server:
//   BM_Receive          the client's run: every message stored whole and
//                       synced before its id is recorded (batches of 32)
//   BM_PoplibLoop       Python's poplib: RETR each message, write it to a file
//                       of its own and fsync that file
//   BM_Fetchmail        fetchmail keeping the messages on the server and
//                       writing them into one batch file (skipped when
//                       fetchmail is not installed)
// Run: build/bin/mail_run_bench --benchmark_filter=Receive\|Poplib\|Fetchmail (as root,
// the servers run as "nobody").

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench/mail_run/inline_host.h"
#include "platform/posix/code_pages_iconv.h"
#include "store/account.h"
#include "store/folder.h"
#include "store/store.h"
#include "tests/store/store_test_support.h"
#include "tests/transport/test_servers.h"
#include "text/utf.h"
#include "transport/transport_run.h"

namespace vellumite {
namespace {

namespace fs = std::filesystem;
using namespace test;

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

// One server with a mailbox of `count` messages, made once per size.
MailServers& ServerWith(int count) {
  static std::map<int, std::unique_ptr<MailServers>> servers;
  std::unique_ptr<MailServers>& made = servers[count];
  if (!made) {
    made = std::make_unique<MailServers>();
    for (int i = 1; i <= count; ++i) made->PutMessage("bob", std::to_string(i) + ".eml", Mail(i));
    made->StartPop3({{"bob", "bob-pass"}}, false);
    // The server indexes a mailbox at its first opening: done here, so that
    // no row pays it.
    std::system(("python3 -c 'import poplib; b = poplib.POP3(\"127.0.0.1\", " +
                 std::to_string(made->Pop3Port()) +
                 "); b.user(\"bob\"); b.pass_(\"bob-pass\"); b.uidl(); b.quit()'")
                    .c_str());
  }
  return *made;
}

void Report(benchmark::State& state, double seconds, int count) {
  state.counters["ms_per_message"] = 1000 * seconds / count;
  state.counters["messages_per_s"] = count / seconds;
  state.SetIterationTime(seconds);
}

void BM_Receive(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  MailServers& servers = ServerWith(count);
  IconvCodePages converter;
  ConnectionSettings settings;
  for (auto _ : state) {
    ProgramDirectoryFixture program;
    auto account = Account::CreateAccount(u"bob", program.dir.Dir());
    account->LoadAccount();
    account->SetIncomingServer(u"127.0.0.1");
    account->SetIncomingPort(Utf8ToUtf16(std::to_string(servers.Pop3Port())));
    account->SetIncomingUser(u"bob");
    account->SetIncomingPassword(u"bob-pass");
    account->SetIncomingOption(true);
    InlineHost host;
    std::atomic<bool> cancel{false};
    const auto start = std::chrono::steady_clock::now();
    const TransportResult result =
        RunTransport(TransportTask::Receive, *account, host, settings, cancel, converter);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result.error || result.received != static_cast<size_t>(count)) {
      state.SkipWithError("the run did not receive every message");
      return;
    }
    Report(state, seconds, count);
  }
}
BENCHMARK(BM_Receive)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr const char* kPoplibLoop = R"(
import os, poplib, sys
port, count, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
box = poplib.POP3("127.0.0.1", port)
box.user("bob")
box.pass_("bob-pass")
for n in range(1, count + 1):
    lines = box.retr(n)[1]
    fd = os.open(os.path.join(out, str(n)), os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    os.write(fd, b"\r\n".join(lines) + b"\r\n")
    os.fsync(fd)
    os.close(fd)
box.quit()
)";

// Runs a command line; its exit status.
int Shell(const std::string& command) { return std::system(command.c_str()); }

void BM_PoplibLoop(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  MailServers& servers = ServerWith(count);
  for (auto _ : state) {
    TempDirectory dir;
    std::ofstream(dir.File("loop.py")) << kPoplibLoop;
    fs::create_directories(dir.File("out"));
    const auto start = std::chrono::steady_clock::now();
    const int status = Shell("python3 " + dir.File("loop.py") + " " + std::to_string(servers.Pop3Port()) +
                             " " + std::to_string(count) + " " + dir.File("out"));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) {
      state.SkipWithError("the poplib loop failed");
      return;
    }
    Report(state, seconds, count);
  }
}
BENCHMARK(BM_PoplibLoop)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_Fetchmail(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  if (Shell("command -v fetchmail >/dev/null") != 0) {
    state.SkipWithError("fetchmail is not installed");
    return;
  }
  MailServers& servers = ServerWith(count);
  for (auto _ : state) {
    TempDirectory dir;
    const std::string rc = dir.File("fetchmailrc");
    std::ofstream(rc) << "set no syslog\npoll 127.0.0.1 protocol pop3 port " << servers.Pop3Port()
                      << " user \"bob\" password \"bob-pass\" keep fetchall no sslcertck bsmtp \""
                      << dir.File("out.bsmtp") << "\"\n";
    fs::permissions(rc, fs::perms::owner_read | fs::perms::owner_write);
    const auto start = std::chrono::steady_clock::now();
    const int status =
        Shell("HOME=" + dir.Dir() + " fetchmail -s -N -f " + rc + " >" + dir.File("log") + " 2>&1");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) {
      state.SkipWithError("fetchmail failed");
      return;
    }
    Report(state, seconds, count);
  }
}
BENCHMARK(BM_Fetchmail)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellumite
