// Sending 1,000 letters, each with a fraction and a matrix, through the
// loopback SMTP server of the transport tests (STARTTLS, delivering into a
// Maildir), beside curl sending the same letters, composed beforehand, over
// one connection. The run's figure includes composing every letter (its
// formula pictures painted and encoded) and moving it to Sent; the two rows
// share the server, so their ratio is what the client adds.
//
// Run: build/bin/mail_run_bench --benchmark_filter=Send

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "bench/mail_run/inline_host.h"
#include "platform/freetype/freetype_font_source.h"
#include "platform/posix/code_pages_iconv.h"
#include "render/metrics.h"
#include "store/account.h"
#include "store/folder.h"
#include "store/message.h"
#include "store/message_id.h"
#include "store/store.h"
#include "tests/store/store_test_support.h"
#include "tests/support/notation.h"
#include "tests/transport/test_servers.h"
#include "text/utf.h"
#include "transport/mime_compose.h"
#include "transport/transport_run.h"

namespace vellumite {
namespace {

using namespace test;

constexpr int kLetters = 1000;

std::string Notation(int i) {
  return "Dear Bob,\nnumber " + std::to_string(i) + ": $(F(a+" + std::to_string(i) +
         "|c)) and $(M[()](1,2;3,4)).\n";
}

// What both rows share: a program directory, the font, the servers.
struct SendSetup {
  ProgramDirectoryFixture program;
  FreeTypeFontSource font;
  ScopedFontSource scoped{font};
  IconvCodePages converter;
  MailServers servers;
  SendSetup() {
    servers.StartPop3({{"bob", "bob-pass"}});  // makes Bob's Maildir
    servers.StartSmtp(true);
  }
};

void ReportRate(benchmark::State& state, double seconds) {
  state.counters["letters_per_s"] = kLetters / seconds;
  state.counters["ms_per_letter"] = 1000 * seconds / kLetters;
}

void BM_SendRunThousandLetters(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    SendSetup setup;
    ConnectionSettings settings;
    settings.caFile = setup.servers.CaFile();
    auto sender = Account::CreateAccount(u"asa", setup.program.dir.Dir());
    sender->LoadAccount();
    sender->SetOwnAddress(u"asa@example.org");
    sender->SetOutgoingServer(u"127.0.0.1");
    sender->SetOutgoingPort(Utf8ToUtf16(std::to_string(setup.servers.SmtpPort())));
    Folder& outbox = sender->AccountStore().Outbox();
    for (int i = 0; i < kLetters; ++i) {
      Message& message = outbox.NewMessage();
      message.SetTo(u"bob@example.org");
      message.SetSubject(u"Letter " + Utf8ToUtf16(std::to_string(i)));
      message.SetBody(Codes(Notation(i)));
      message.SetMessageId(NewMessageId(u"asa@example.org"));  // as the letter enters the outbox
      message.SaveMessage();
    }
    outbox.SaveFolderIndex();
    InlineHost host;
    std::atomic<bool> cancel{false};
    state.ResumeTiming();

    const auto start = std::chrono::steady_clock::now();
    const TransportResult sent =
        RunTransport(TransportTask::Send, *sender, host, settings, cancel, setup.converter);
    const auto end = std::chrono::steady_clock::now();

    state.PauseTiming();
    if (sent.error || sent.sent != kLetters) {
      state.SkipWithError(
          ("the run sent " + std::to_string(sent.sent) + " letters\n" + sent.dialogue).c_str());
      break;
    }
    ReportRate(state, std::chrono::duration<double>(end - start).count());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SendRunThousandLetters)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// curl's command line tool, given every letter in one configuration file:
// its transfers share one connection (one STARTTLS, one EHLO).
void BM_CurlSendsTheSameLettersOverOneConnection(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    SendSetup setup;
    const std::string dir = setup.program.dir.Dir() + "letters/";
    std::filesystem::create_directories(dir);
    std::ofstream config(dir + "curl.conf");
    config << "ssl-reqd\ncacert = \"" << setup.servers.CaFile() << "\"\nsilent\nshow-error\n"
           << "mail-from = \"asa@example.org\"\nmail-rcpt = \"bob@example.org\"\n";
    for (int i = 0; i < kLetters; ++i) {
      MailDraft draft;
      draft.ownAddress = u"asa@example.org";
      draft.to = u"bob@example.org";
      draft.subject = u"Letter " + Utf8ToUtf16(std::to_string(i));
      draft.codes = Codes(Notation(i));
      draft.when = 1800000000;
      const std::string path = dir + std::to_string(i) + ".eml";
      std::ofstream(path, std::ios::binary) << ComposeMail(draft).bytes;
      config << "url = \"smtp://127.0.0.1:" << setup.servers.SmtpPort() << "\"\nupload-file = \"" << path
             << "\"\n";
    }
    config.close();
    state.ResumeTiming();

    const auto start = std::chrono::steady_clock::now();
    const int status = RunCommand({"/usr/bin/curl", "--config", dir + "curl.conf"}, dir + "curl.log");
    const auto end = std::chrono::steady_clock::now();

    state.PauseTiming();
    if (status != 0 || setup.servers.MaildirFiles("bob").size() != kLetters) {
      state.SkipWithError(("curl did not send every letter: " + ReadText(dir + "curl.log")).c_str());
      break;
    }
    ReportRate(state, std::chrono::duration<double>(end - start).count());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CurlSendsTheSameLettersOverOneConnection)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace vellumite
