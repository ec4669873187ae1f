// Random byte strings through each encoder and back through its decoder.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "encoding/base64.h"
#include "encoding/quoted_printable.h"

namespace vellumite {
namespace {

class RoundTrip : public ::testing::Test {
 protected:
  // Lengths around the group and line sizes, bytes from the full range or
  // biased towards the characters with their own rules.
  std::string RandomBytes(bool biased) {
    // Zero is included, so empty input goes through each round trip too.
    std::uniform_int_distribution<int> length(0, 400);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> pick(0, 9);
    std::string bytes(length(random_), '\0');
    for (char& c : bytes) {
      const char special[] = {' ', '\r', '\n', '=', '_', '?', '\0', '\t', 'a', '\xFF'};
      // The range of pick matches the ten entries of the array and has to change along with it.
      c = biased ? special[pick(random_)] : static_cast<char>(byte(random_));
    }
    return bytes;
  }
  // A fixed seed makes a failure repeatable. GoogleTest builds a new fixture for each test, so
  // both tests start from the same sequence.
  std::mt19937 random_{20240611};
};

TEST_F(RoundTrip, Base64) {
  for (int round = 0; round < 500; ++round) {
    const std::string bytes = RandomBytes(round % 2 == 1);
    for (const bool breaks : {false, true}) {
      const std::string lines = EncodeBase64Lines(bytes, breaks);
      EXPECT_EQ(lines.size(), EncodeBase64LinesLength(bytes.size(), breaks));
      EXPECT_EQ(DecodeBase64(lines), bytes);
      std::string bounded(EncodeBase64BoundedLength(bytes.size(), breaks), '\0');
      bounded.resize(EncodeBase64Bounded(bytes, bounded, breaks));
      EXPECT_EQ(DecodeBase64(bounded), bytes);
      // Exactly the size of the original, so the bounded decoder gets no spare room. It takes its
      // output first, unlike the bounded encoder above.
      std::string decoded(bytes.size(), '\0');
      decoded.resize(DecodeBase64Bounded(decoded, bounded));
      EXPECT_EQ(decoded, bytes);
    }
  }
}

// The body encoding writes line ends as CR LF and drops a lone CR.
std::string AsBodyLines(const std::string& bytes) {
  // For example "a\r\nb\rc\n" becomes "a\r\nbc\r\n": the CR already there is skipped and a new one
  // is written before each LF.
  std::string out;
  for (const char c : bytes) {
    if (c == '\r') continue;
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST_F(RoundTrip, QuotedPrintable) {
  for (int round = 0; round < 500; ++round) {
    const std::string bytes = RandomBytes(round % 2 == 1);
    for (const bool plain : {false, true}) {
      for (const bool eightBit : {false, true}) {
        const std::string encoded = EncodeQuotedPrintable(bytes, {.plain = plain, .eightBit = eightBit});
        EXPECT_EQ(encoded.size(), QuotedPrintableLength(bytes, {.plain = plain, .eightBit = eightBit}));
        EXPECT_LE(encoded.size(), EncodeQuotedPrintableLength(bytes.size(), {}));
        // Zero bytes survive although the decoder stops at a raw zero, because the encoder writes
        // them as "=00" even with plain set.
        EXPECT_EQ(DecodeQuotedPrintable(encoded), AsBodyLines(bytes));
      }
    }
    const std::string word = EncodeQuotedPrintable(bytes, {.header = true});
    EXPECT_EQ(word.size(), QuotedPrintableLength(bytes, {.header = true}));
    std::string decoded(word.size(), '\0');
    decoded.resize(DecodeQuotedPrintableWord(word, decoded));
    // Compared with the bytes themselves, not with AsBodyLines, since a header word escapes CR and
    // LF instead of rewriting them.
    EXPECT_EQ(decoded, bytes);
  }
}

}  // namespace
}  // namespace vellumite
