// Throughput of the mail codecs on 64 MiB: base64 both ways, quoted-printable
// both ways. Bytes per second are counted on the unencoded side.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "encoding/base64.h"
#include "encoding/quoted_printable.h"

namespace vellumite {
namespace {

// 67,108,864 bytes, a multiple of eight, which the filling loop in RandomBytes relies on to reach
// the last byte.
constexpr size_t kSize = 64u << 20;

// The fixed seed gives the same bytes in every run, so results can be compared. They are made on
// the first call and then shared by reference.
const std::string& RandomBytes() {
  static const std::string bytes = [] {
    std::string s(kSize, '\0');
    std::mt19937_64 random(7);
    for (size_t i = 0; i + 8 <= s.size(); i += 8) {
      const uint64_t v = random();
      // Takes the number apart by shifts, lowest byte first, so the data does not depend on the
      // byte order of the machine.
      for (int k = 0; k < 8; ++k) s[i + k] = static_cast<char>(v >> (8 * k));
    }
    return s;
  }();
  return bytes;
}

// Letter-like text: words of Latin letters, punctuation, one accented letter
// in forty, lines of about seventy characters.
const std::string& MailText() {
  static const std::string text = [] {
    std::string s;
    s.reserve(kSize);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> letter(0, 25), wordLength(1, 9), kind(0, 39);
    size_t column = 0;
    while (s.size() < kSize) {
      for (int k = wordLength(random); k > 0; --k) {
        const int pick = kind(random);
        // Of the forty values, 0 gives the byte E9, which quoted-printable has to write as "=E9",
        // 1 gives a comma, and the other 38 a letter from a to z.
        s += pick == 0 ? '\xE9' : pick == 1 ? ',' : static_cast<char>('a' + letter(random));
      }
      // Every word counts as ten columns whatever its length, so the line breaks after the eighth
      // word, when 80 exceeds 70.
      column += 10;
      if (column > 70) {
        s += "\r\n";
        column = 0;
      } else {
        s += ' ';
      }
    }
    // The last word or line break may run past the size; the cut makes it exact.
    s.resize(kSize);
    return s;
  }();
  return text;
}

// The output buffer is allocated once, before the loop, so that only the encoding is timed. The
// flag must be the same in the length and the encoding call, or the buffer may not fit.
void Base64Encode(benchmark::State& state) {
  const std::string& bytes = RandomBytes();
  std::vector<char> out(EncodeBase64LinesLength(bytes.size(), true));
  for (auto _ : state) benchmark::DoNotOptimize(EncodeBase64Lines(bytes, out, true));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void Base64Decode(benchmark::State& state) {
  const std::string encoded = EncodeBase64Lines(RandomBytes(), true);
  std::vector<char> out(DecodeBase64Length(encoded.size()));
  for (auto _ : state) benchmark::DoNotOptimize(DecodeBase64(encoded, out));
  // Counts the decoded bytes, not the longer base64 text, which keeps the figure comparable with
  // Base64Encode.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

// The length and the encoding both take the default options, so the buffer matches the output.
void QuotedPrintableEncode(benchmark::State& state, const std::string& bytes) {
  std::vector<char> out(EncodeQuotedPrintableLength(bytes.size(), {}));
  for (auto _ : state) benchmark::DoNotOptimize(EncodeQuotedPrintable(bytes, out, {}));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void QuotedPrintableDecode(benchmark::State& state, const std::string& bytes) {
  // Encoded ahead of the timed loop, with the same defaults as the encoding benchmark.
  const std::string encoded = EncodeQuotedPrintable(bytes, {});
  std::vector<char> out(DecodeQuotedPrintableLength(encoded.size()));
  for (auto _ : state) benchmark::DoNotOptimize(DecodeQuotedPrintable(encoded, out));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(Base64Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(Base64Decode)->Unit(benchmark::kMillisecond);
// The two inputs lie far apart: mail text passes mostly unchanged, while well over half of all
// random bytes have to be escaped as three characters.
BENCHMARK_CAPTURE(QuotedPrintableEncode, MailText, MailText())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QuotedPrintableEncode, RandomBytes, RandomBytes())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QuotedPrintableDecode, MailText, MailText())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QuotedPrintableDecode, RandomBytes, RandomBytes())->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellumite
