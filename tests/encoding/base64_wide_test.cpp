// The wide base64 loops against the group-by-group ones: every byte value at
// every place of a block, and long texts with and without line breaks.
#include <gtest/gtest.h>

#include <string>

#include "encoding/base64.h"
#include "encoding/base64_blocks.h"

namespace vellumite {
namespace {

// AllowWideBase64 is a switch for the whole process. The helpers set it before every call, so the
// order of the comparisons does not matter, and TearDown turns it back on for the tests that
// follow.
class Base64Wide : public ::testing::Test {
 protected:
  void TearDown() override { AllowWideBase64(true); }

  static std::string Decoded(const std::string& text, bool wide) {
    AllowWideBase64(wide);
    return DecodeBase64(text);
  }
  static std::string Encoded(const std::string& bytes, bool breaks, bool wide) {
    AllowWideBase64(wide);
    return EncodeBase64Lines(bytes, breaks);
  }
};

TEST_F(Base64Wide, EveryByteAtEveryPlace) {
  // The whole alphabet once: 64 characters, or 48 bytes. One of them at a time is replaced, so
  // line breaks, '=', zero and foreign bytes each pass through all the places.
  const std::string valid = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int b = 0; b < 256; ++b) {
    for (size_t place = 0; place < valid.size(); ++place) {
      std::string text = valid;
      text[place] = static_cast<char>(b);
      ASSERT_EQ(Decoded(text, true), Decoded(text, false)) << "byte " << b << " at " << place;
    }
  }
}

TEST_F(Base64Wide, LongTextsAgree) {
  std::string bytes;
  // The i / 7 term keeps the pattern from simply repeating every 256 bytes.
  for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 131 + i / 7) & 0xFF));
  for (size_t length : {0u, 1u, 23u, 24u, 27u, 28u, 29u, 54u, 57u, 100u, 4999u, 5000u}) {
    const std::string part = bytes.substr(0, length);
    for (const bool breaks : {false, true}) {
      // The group-by-group result is the reference; both decoders then have to bring back the
      // original bytes from it.
      const std::string encoded = Encoded(part, breaks, false);
      EXPECT_EQ(Encoded(part, breaks, true), encoded) << length;
      EXPECT_EQ(Decoded(encoded, true), part) << length;
      EXPECT_EQ(Decoded(encoded, false), part) << length;
    }
  }
}

}  // namespace
}  // namespace vellumite
