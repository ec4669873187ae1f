// The wide loops against the byte-by-byte ones: base64 with every byte value
// at every place of a block and long texts with and without line breaks;
// quoted-printable bodies with every byte value inside long literal runs.
#include "encoding/wide_loops.h"

#include <gtest/gtest.h>

#include <string>

#include "encoding/base64.h"
#include "encoding/quoted_printable.h"

namespace vellumite {
namespace {

class WideLoops : public ::testing::Test {
 protected:
  // The switch outlives the test that sets it, so it is turned back on here, also after a failed
  // ASSERT.
  void TearDown() override { AllowWideLoops(true); }

  static std::string Decoded(const std::string& text, bool wide) {
    // Set on each call, so two results can be compared in one expression whatever order they are
    // evaluated in.
    AllowWideLoops(wide);
    return DecodeBase64(text);
  }
  static std::string Encoded(const std::string& bytes, bool breaks, bool wide) {
    AllowWideLoops(wide);
    return EncodeBase64Lines(bytes, breaks);
  }
};

TEST_F(WideLoops, EveryByteAtEveryPlace) {
  // All 64 base64 characters once. Each run replaces one of them, so characters outside the
  // alphabet are met at each place as well.
  const std::string valid = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int b = 0; b < 256; ++b) {
    for (size_t place = 0; place < valid.size(); ++place) {
      std::string text = valid;
      text[place] = static_cast<char>(b);
      ASSERT_EQ(Decoded(text, true), Decoded(text, false)) << "byte " << b << " at " << place;
    }
  }
}

TEST_F(WideLoops, EveryByteAtEveryPlaceOfBrokenLines) {
  std::string bytes;
  for (int i = 0; i < 200; ++i) bytes.push_back(static_cast<char>(i * 89));
  // Made with the wide loops off, so the input does not depend on the code being compared.
  std::string crLf = Encoded(bytes, true, false);
  std::string lf;
  for (const char c : crLf)
    if (c != '\r') lf += c;
  for (const std::string& lines : {crLf, lf}) {
    for (int b = 0; b < 256; ++b) {
      // 200 bytes give 268 base64 characters before any line breaks, so 230 places stay inside
      // both texts.
      for (size_t place = 0; place < 230; ++place) {
        std::string text = lines;
        text[place] = static_cast<char>(b);
        ASSERT_EQ(Decoded(text, true), Decoded(text, false)) << "byte " << b << " at " << place;
      }
    }
  }
}

TEST_F(WideLoops, LongTextsAgree) {
  std::string bytes;
  // The i / 7 term shifts the pattern, so it does not simply repeat every 256 bytes.
  for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 131 + i / 7) & 0xFF));
  // Short lengths lie on and beside block edges: 24 bytes make 32 characters, and 57 make 76.
  for (size_t length : {0u, 1u, 23u, 24u, 27u, 28u, 29u, 54u, 57u, 100u, 4999u, 5000u}) {
    const std::string part = bytes.substr(0, length);
    for (const bool breaks : {false, true}) {
      // The byte-by-byte result is the reference for the wide encoder and the input for both
      // decoders.
      const std::string encoded = Encoded(part, breaks, false);
      EXPECT_EQ(Encoded(part, breaks, true), encoded) << length;
      EXPECT_EQ(Decoded(encoded, true), part) << length;
      EXPECT_EQ(Decoded(encoded, false), part) << length;
    }
  }
}

TEST_F(WideLoops, QuotedPrintableBodiesAgree) {
  for (int b = 0; b < 256; ++b) {
    for (const size_t place : {0u, 5u, 31u, 32u, 40u, 63u, 70u, 74u, 75u, 76u, 100u}) {
      // 150 letters that need no escape form long literal runs, which the one changed byte
      // interrupts near block and line edges.
      std::string text(150, 'k');
      text[place] = static_cast<char>(b);
      for (const bool plain : {false, true}) {
        for (const bool eightBit : {false, true}) {
          AllowWideLoops(true);
          const std::string wide = EncodeQuotedPrintable(text, {.plain = plain, .eightBit = eightBit});
          // Measured before the switch goes off, so the wide length is compared with the wide text
          // below.
          const size_t wideLength = QuotedPrintableLength(text, {.plain = plain, .eightBit = eightBit});
          AllowWideLoops(false);
          ASSERT_EQ(wide, EncodeQuotedPrintable(text, {.plain = plain, .eightBit = eightBit}))
              << b << " at " << place;
          ASSERT_EQ(wideLength, wide.size());
        }
      }
    }
  }
}

}  // namespace
}  // namespace vellumite
