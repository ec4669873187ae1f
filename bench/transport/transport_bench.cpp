// 1,000 letters, each with a fraction and a matrix, sent through the loopback
// SMTP server into a Dovecot Maildir and received again over POP3, both with
// STARTTLS. The figures include composing (formula pictures painted and
// encoded), the servers' own work and storing every message.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <mutex>

#include "platform/freetype/freetype_font_source.h"
#include "platform/posix/code_pages_iconv.h"
#include "render/metrics.h"
#include "store/account.h"
#include "store/folder.h"
#include "store/message.h"
#include "store/store.h"
#include "tests/store/store_test_support.h"
#include "tests/support/notation.h"
#include "tests/transport/test_servers.h"
#include "text/utf.h"
#include "transport/transport_run.h"

namespace vellumite {
namespace {

using namespace test;

// Number of letters in the timed exchange; the result check and all four rates below are based on
// it.
constexpr int kLetters = 1000;

// Work for the owner runs at once on the thread that asks for it and is done when RunOnOwner
// returns, so the benchmark needs no event loop of its own.
class InlineHost : public TransportHost {
 public:
  void RunOnOwner(const std::function<void()>& work) override { work(); }
  // Gives no password; the receiving account gets its password through its settings instead.
  std::optional<std::u16string> AskPassword(bool, std::u16string&) override { return std::nullopt; }
  void Progress(const TransportProgress&) override {}
};

void BM_SendAndReceive1000Letters(benchmark::State& state) {
  for (auto _ : state) {
    // Starting the servers, setting up both accounts and saving the letters are kept out of the
    // measured time.
    state.PauseTiming();
    ProgramDirectoryFixture program;
    FreeTypeFontSource font;
    // Declared after `font`, so it is destroyed first and never outlives the font it installs.
    ScopedFontSource scoped(font);
    IconvCodePages converter;
    MailServers servers;
    servers.StartPop3({{"bob", "bob-pass"}});
    servers.StartSmtp(true);
    ConnectionSettings settings;
    settings.caFile = servers.CaFile();
    auto sender = Account::CreateAccount(u"asa", program.dir.Dir());
    sender->LoadAccount();
    sender->SetOwnAddress(u"asa@example.org");
    sender->SetOutgoingServer(u"127.0.0.1");
    // The port is asked of the running server, so the servers must be started before the accounts
    // are configured.
    sender->SetOutgoingPort(Utf8ToUtf16(std::to_string(servers.SmtpPort())));
    auto receiver = Account::CreateAccount(u"bob", program.dir.Dir());
    receiver->LoadAccount();
    receiver->SetIncomingServer(u"127.0.0.1");
    receiver->SetIncomingPort(Utf8ToUtf16(std::to_string(servers.Pop3Port())));
    receiver->SetIncomingUser(u"bob");
    receiver->SetIncomingPassword(u"bob-pass");
    receiver->SetIncomingOption(true);
    Folder& outbox = sender->AccountStore().Outbox();
    for (int i = 0; i < kLetters; ++i) {
      Message& message = outbox.NewMessage();
      message.SetTo(u"bob@example.org");
      message.SetSubject(u"Letter " + Utf8ToUtf16(std::to_string(i)));
      // The number goes into the fraction too, so no two letters share the same fraction; the
      // matrix is the same in all of them.
      message.SetBody(Codes("Dear Bob,\nnumber " + std::to_string(i) + ": $(F(a+" + std::to_string(i) +
                            "|c)) and $(M[()](1,2;3,4)).\n"));
      message.SaveMessage();
    }
    // The index is written once for the whole outbox, after the last letter has been saved.
    outbox.SaveFolderIndex();
    InlineHost host;
    std::atomic<bool> cancel{false};
    state.ResumeTiming();

    // The framework's timer covers both runs together; these clock readings split it, with
    // receiveStart ending the sending and beginning the receiving.
    const auto sendStart = std::chrono::steady_clock::now();
    const TransportResult sent =
        RunTransport(TransportTask::Send, *sender, host, settings, cancel, converter);
    const auto receiveStart = std::chrono::steady_clock::now();
    const TransportResult received =
        RunTransport(TransportTask::Receive, *receiver, host, settings, cancel, converter);
    const auto end = std::chrono::steady_clock::now();

    state.PauseTiming();
    // A short count fails the benchmark even without an error, because the rates below divide by
    // kLetters and would be wrong for a partial run.
    if (sent.error || received.error || sent.sent != kLetters || received.received != kLetters)
      state.SkipWithError("the run did not send and receive every letter");
    const double sendSeconds = std::chrono::duration<double>(receiveStart - sendStart).count();
    const double receiveSeconds = std::chrono::duration<double>(end - receiveStart).count();
    // If sending took 20 seconds, this gives 50 letters per second, and send_ms_per_letter gives
    // 20.
    state.counters["send_letters_per_s"] = kLetters / sendSeconds;
    state.counters["receive_letters_per_s"] = kLetters / receiveSeconds;
    state.counters["send_ms_per_letter"] = 1000 * sendSeconds / kLetters;
    state.counters["receive_ms_per_letter"] = 1000 * receiveSeconds / kLetters;
    // Pairs with the pause above, so the timer is running again when the iteration ends.
    state.ResumeTiming();
  }
}
// One iteration is already a thousand letters. Wall time is used because waiting for the servers
// does not count as CPU time of this thread.
BENCHMARK(BM_SendAndReceive1000Letters)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vellumite

BENCHMARK_MAIN();
