/*
 * Runs the base64 functions over published vectors, tables of damaged input and generated texts of
 * many lengths. Two families are held side by side: the plain forms, whose buffer versions throw
 * when the buffer is too small, and the bounded forms, which write what fits and return the count.
 * They also differ on bad input, where the plain decoder goes on and the bounded one stops. The
 * length functions are compared with the sizes really produced, since callers allocate by them.
 */
#include "encoding/base64.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vellumite {
namespace {

using namespace std::string_literals;

struct Vector {
  const char* name;
  std::string plain;
  std::string encoded;
};

// The test vectors of the base64 standard (RFC 4648, section 10).
const std::vector<Vector> kPublished = {
    {"Empty", "", ""},
    {"F", "f", "Zg=="},
    {"Fo", "fo", "Zm8="},
    {"Foo", "foo", "Zm9v"},
    {"Foob", "foob", "Zm9vYg=="},
    {"Fooba", "fooba", "Zm9vYmE="},
    {"Foobar", "foobar", "Zm9vYmFy"},
};

TEST(Base64, PublishedVectorsEncode) {
  for (const Vector& v : kPublished) {
    SCOPED_TRACE(v.name);
    EXPECT_EQ(EncodeBase64Lines(v.plain, false), v.encoded);
    // With breaks on, the last line is ended too, however short: "f" gives "Zg==" and CR LF. Empty
    // input has no line and so gets no break.
    EXPECT_EQ(EncodeBase64Lines(v.plain, true), v.plain.empty() ? "" : v.encoded + "\r\n");
    // Sized by the length function, then cut to the returned count, so that a short write shows up
    // as a mismatch.
    std::string out(EncodeBase64BoundedLength(v.plain.size(), false), '\0');
    out.resize(EncodeBase64Bounded(v.plain, out, false));
    EXPECT_EQ(out, v.encoded);
  }
}

TEST(Base64, PublishedVectorsDecode) {
  for (const Vector& v : kPublished) {
    SCOPED_TRACE(v.name);
    EXPECT_EQ(DecodeBase64(v.encoded), v.plain);
    // Room for exactly the plain bytes: the bounded decoder must not need extra space for a padded
    // group.
    std::string out(v.plain.size(), '\0');
    out.resize(DecodeBase64Bounded(out, v.encoded));
    EXPECT_EQ(out, v.plain);
  }
}

struct DecodeRow {
  // Becomes the name of the generated test, so it has to be unique in its table and made of
  // letters and digits.
  const char* name;
  std::string encoded;
  std::string expected;
};

class DecodeBase64Table : public ::testing::TestWithParam<DecodeRow> {};

TEST_P(DecodeBase64Table, Decodes) {
  const DecodeRow& row = GetParam();
  const std::string decoded = DecodeBase64(row.encoded);
  EXPECT_EQ(decoded, row.expected);
  // The length function knows only the number of characters, so it is an upper bound. The 13
  // characters of "LineBreaksSkipped" allow for 9 bytes but hold 6.
  EXPECT_LE(decoded.size(), DecodeBase64Length(row.encoded.size()));
}

// A cut group gives the bytes it has completed: three characters two bytes, two characters one,
// and one character none, as it carries just 6 bits. "!!!!" counts as four zero values and so
// gives three zero bytes. Padding does not end the decoding, so "Zg==Zg==" gives "ff". The s
// suffix keeps the zeros inside the literals, which would otherwise be cut there.
INSTANTIATE_TEST_SUITE_P(Rows, DecodeBase64Table,
                         ::testing::Values(DecodeRow{"OnePad", "QQ==", "A"},
                                           DecodeRow{"TwoPads", "QUI=", "AB"},
                                           DecodeRow{"LineBreaksSkipped", "Zm\r\n9v\nYmFy\r\n", "foobar"},
                                           DecodeRow{"OutsideAlphabetCountsAsZero", "Zm9v!!!!", "foo\0\0\0"s},
                                           DecodeRow{"StopsAtTheZero", "Zm9v\0Zm9v"s, "foo"},
                                           DecodeRow{"CutAfterThreeCharacters", "Zm9vYmE", "fooba"},
                                           DecodeRow{"CutAfterTwoCharacters", "Zm9vYg", "foob"},
                                           DecodeRow{"CutAfterOneCharacter", "Zm9vY", "foo"},
                                           DecodeRow{"CutPaddedGroup", "Zg=", "f"},
                                           DecodeRow{"LoneEquals", "=", ""},
                                           DecodeRow{"EqualsAtTheVeryEnd", "Zm9v=", "foo"},
                                           DecodeRow{"GroupsAfterPadding", "Zg==Zg==", "ff"},
                                           DecodeRow{"OnlyLineBreaks", "\r\n\r\n", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// A text of 'A's has no padding, breaks or foreign characters, so nothing is lost and the bound is
// reached. Seven characters, for example, give 3 + 2 = 5 bytes.
TEST(Base64, DecodeLengthIsTheExactWorstCase) {
  for (size_t n = 0; n < 64; ++n) {
    const std::string encoded(n, 'A');
    EXPECT_EQ(DecodeBase64(encoded).size(), DecodeBase64Length(n)) << n;
  }
}

TEST(Base64, BufferFormsRefuseTooSmallBuffers) {
  // Too small for both calls: decoding needs 3 bytes and encoding 4.
  char small[2];
  EXPECT_THROW(DecodeBase64("Zm9v", small), std::length_error);
  EXPECT_THROW(EncodeBase64Lines("foo", small, false), std::length_error);
}

struct BoundedRow {
  const char* name;
  size_t capacity;
  std::string encoded;
  std::string expected;
};

class DecodeBase64BoundedTable : public ::testing::TestWithParam<BoundedRow> {};

TEST_P(DecodeBase64BoundedTable, Decodes) {
  const BoundedRow& row = GetParam();
  // Four marker bytes lie behind the capacity. The span passed on ends before them, so a changed
  // marker proves a write past its end.
  std::vector<char> buffer(row.capacity + 4, '#');
  const size_t written = DecodeBase64Bounded(std::span<char>(buffer.data(), row.capacity), row.encoded);
  EXPECT_EQ(std::string(buffer.data(), written), row.expected);
  for (size_t k = row.capacity; k < buffer.size(); ++k)
    EXPECT_EQ(buffer[k], '#') << "written past the capacity";
}

// Unlike the plain decoder, this one ends at padding and at a character outside the alphabet.
// "Zm9" already gives "fo", because bytes are written as soon as their 8 bits are there and not
// only with the whole group.
INSTANTIATE_TEST_SUITE_P(Rows, DecodeBase64BoundedTable,
                         ::testing::Values(BoundedRow{"Whole", 10, "Zm9vYmFy", "foobar"},
                                           BoundedRow{"CapacityRespected", 2, "Zm9vYmFy", "fo"},
                                           BoundedRow{"ZeroCapacity", 0, "Zm9v", ""},
                                           BoundedRow{"StopsAtPadding", 10, "Zg==Zm9v", "f"},
                                           BoundedRow{"StopsOutsideAlphabet", 10, "Zm9v*Zm9v", "foo"},
                                           BoundedRow{"StopsAtTheZero", 10, "Zm9v\0Zm9v"s, "foo"},
                                           BoundedRow{"BytesAsSoonAsComplete", 10, "Zm9", "fo"},
                                           BoundedRow{"LineBreaksSkipped", 10, "Zm\r\n9v", "foo"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A line of 72 characters holds 54 bytes. The other 46 of the 100 fill 16 groups, the last one
// padded, which makes 64 characters.
TEST(Base64, LinesOfSeventyTwo) {
  const std::string bytes(100, 'x');
  const std::string encoded = EncodeBase64Lines(bytes, true);
  const size_t firstBreak = encoded.find("\r\n");
  EXPECT_EQ(firstBreak, 72u);
  EXPECT_EQ(encoded.size(), 72u + 2 + 64 + 2);
  EXPECT_EQ(encoded.substr(encoded.size() - 2), "\r\n");
  EXPECT_EQ(encoded.find("\r\n", firstBreak + 2), 72u + 2 + 64);
}

// The bounded encoder's lines are longer: 76 characters hold 57 bytes, and the remaining 43 need
// 15 groups, or 60 characters.
TEST(Base64, BoundedLinesOfSeventySix) {
  const std::string bytes(100, 'x');
  std::string out(EncodeBase64BoundedLength(bytes.size(), true), '\0');
  ASSERT_EQ(EncodeBase64Bounded(bytes, out, true), out.size());
  EXPECT_EQ(out.find("\r\n"), 76u);
  EXPECT_EQ(out.size(), 76u + 2 + 60 + 2);
}

TEST(Base64, EncodedLengthsAreExact) {
  // Covers each remainder of 3 and several full lines of both widths, including lengths such as 54
  // and 57, where the text ends just at a line's end.
  for (size_t n = 0; n < 300; ++n) {
    const std::string bytes(n, '\xA5');
    for (const bool breaks : {false, true}) {
      EXPECT_EQ(EncodeBase64Lines(bytes, breaks).size(), EncodeBase64LinesLength(n, breaks)) << n;
      std::string out(EncodeBase64BoundedLength(n, breaks), '\0');
      EXPECT_EQ(EncodeBase64Bounded(bytes, out, breaks), out.size()) << n;
    }
  }
}

TEST(Base64, BoundedEncodeWritesAPrefixOfTheWhole) {
  std::string bytes;
  // 37 is odd, so the 130 bytes are all different modulo 256 and a shifted or repeated piece
  // cannot pass for the right one.
  for (int i = 0; i < 130; ++i) bytes.push_back(static_cast<char>(i * 37));
  for (const bool breaks : {false, true}) {
    std::string whole(EncodeBase64BoundedLength(bytes.size(), breaks), '\0');
    EncodeBase64Bounded(bytes, whole, breaks);
    // Tries each cut, also inside a group and between the CR and the LF of a break. The encoder
    // must fill the space to the last byte and leave the next one alone.
    for (size_t capacity = 0; capacity <= whole.size(); ++capacity) {
      std::vector<char> buffer(capacity + 8, '#');
      const size_t written = EncodeBase64Bounded(bytes, std::span<char>(buffer.data(), capacity), breaks);
      ASSERT_EQ(written, capacity);
      EXPECT_EQ(std::string(buffer.data(), written), whole.substr(0, capacity));
      EXPECT_EQ(buffer[capacity], '#');
    }
  }
}

}  // namespace
}  // namespace vellumite
