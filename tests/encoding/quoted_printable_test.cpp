/*
 * Checks the quoted-printable decoder, the encoder, their length functions and the test for
 * whether a text needs encoding at all. Tables of rows drive parameterized tests, and each encoder
 * row is also measured against the exact length and the upper bound. Three option flags select the
 * rules: header for encoded words, plain for bodies that escape little, and eightBit for bodies
 * that may keep high bytes. Loops over generated text then cover line lengths and the worst case.
 */
#include "encoding/quoted_printable.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace vellumite {
namespace {

using namespace std::string_literals;

struct DecodeRow {
  const char* name;
  // Both texts are std::string because rows hold zero bytes: one decoded from "=00", one raw in
  // the input.
  std::string encoded;
  std::string expected;
};

class DecodeQuotedPrintableTable : public ::testing::TestWithParam<DecodeRow> {};

TEST_P(DecodeQuotedPrintableTable, Decodes) {
  const DecodeRow& row = GetParam();
  const std::string decoded = DecodeQuotedPrintable(row.encoded);
  EXPECT_EQ(decoded, row.expected);
  // The bound is computed from the encoded size alone, before the content is known, so it has to
  // hold for each row whatever its escapes and soft breaks.
  EXPECT_LE(decoded.size(), DecodeQuotedPrintableLength(row.encoded.size()));
}

// An equals sign counts as an escape before two hex digits and as a soft break before a CR, with
// or without an LF. Otherwise it stays as text: "=4G=G4" comes back unchanged, and so does
// "a=\nb". A raw zero ends the input, so "=41" behind it is not decoded, while an encoded "=00"
// yields a zero byte and decoding goes on.
INSTANTIATE_TEST_SUITE_P(
    Rows, DecodeQuotedPrintableTable,
    ::testing::Values(
        // The soft line breaks of the quoted-printable standard (RFC 2045, section 6.7, rule 5).
        DecodeRow{"PublishedSoftBreaks",
                  "Now's the time =\r\nfor all folk to come=\r\n to the aid of their country.",
                  "Now's the time for all folk to come to the aid of their country."},
        DecodeRow{"PublishedEquals", "a=3Db", "a=b"}, DecodeRow{"LowerCaseHex", "=e9=3d", "\xE9="},
        DecodeRow{"EncodedZero", "a=00b", "a\0b"s}, DecodeRow{"SoftBreakWithoutLf", "ab=\rcd", "abcd"},
        DecodeRow{"HardBreaksKept", "a\r\nb", "a\r\nb"}, DecodeRow{"EqualsAtTheVeryEnd", "abc=", "abc="},
        DecodeRow{"OneDigitAtTheEnd", "abc=4", "abc=4"}, DecodeRow{"NotHex", "=4G=G4", "=4G=G4"},
        DecodeRow{"SoftBreakAtTheVeryEnd", "abc=\r", "abc"},
        DecodeRow{"EqualsBeforeBareLf", "a=\nb", "a=\nb"}, DecodeRow{"StopsAtTheZero", "ab\0=41"s, "ab"},
        DecodeRow{"UnderscoreKeptInBodies", "a_b", "a_b"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeQuotedPrintableWord, UnderscoreIsSpace) {
  const std::string word = "Keld_J=F8rn_Simonsen";
  // A buffer as long as the word is enough, since a decoded byte uses up at least one character.
  // Here 20 characters give 18 bytes, and the returned count trims the rest.
  std::string out(word.size(), '\0');
  out.resize(DecodeQuotedPrintableWord(word, out));
  EXPECT_EQ(out, "Keld J\xF8rn Simonsen");
}

struct EncodeRow {
  const char* name;
  std::string bytes;
  // The three flags are handed over as the encoder's options of the same names.
  bool header;
  bool plain;
  bool eightBit;
  std::string expected;
};

class EncodeQuotedPrintableTable : public ::testing::TestWithParam<EncodeRow> {};

TEST_P(EncodeQuotedPrintableTable, Encodes) {
  const EncodeRow& row = GetParam();
  const std::string encoded =
      EncodeQuotedPrintable(row.bytes, {.header = row.header, .plain = row.plain, .eightBit = row.eightBit});
  EXPECT_EQ(encoded, row.expected);
  // The exact length depends on the content and must equal what the encoder wrote.
  EXPECT_EQ(
      QuotedPrintableLength(row.bytes, {.header = row.header, .plain = row.plain, .eightBit = row.eightBit}),
      encoded.size());
  // The bound knows just the byte count and the header flag, so it must hold for any content and
  // for both settings of plain and eightBit.
  EXPECT_LE(encoded.size(), EncodeQuotedPrintableLength(row.bytes.size(), {.header = row.header}));
}

// A broken line holds up to 75 characters plus the "=" of its soft break, 76 in all, so 100
// letters split into 75 and 25. A last line of 72 characters also gets a soft break, one of 71
// does not. In bodies LF becomes CR LF and CR is dropped, but in header words both are data and
// come out as "=0D=0A". A space is escaped at the end of a line or of the text, even with plain
// set.
INSTANTIATE_TEST_SUITE_P(
    Rows, EncodeQuotedPrintableTable,
    ::testing::Values(
        EncodeRow{"HeaderWord", "Keld J\xF8rn_a=b?", true, false, false, "Keld_J=F8rn=5Fa=3Db=3F"},
        EncodeRow{"HeaderKeepsItsLiterals", "a!*+-/9", true, false, false, "a!*+-/9"},
        EncodeRow{"HeaderEncodesLineBreaks", "a\r\n", true, false, false, "a=0D=0A"},
        EncodeRow{"BodyLfBecomesCrLf", "a\nb\r\nc", false, false, false, "a\r\nb\r\nc"},
        EncodeRow{"BodyDropsCr", "a\rb", false, false, false, "ab"},
        EncodeRow{"SpaceBeforeLineEnd", "a \nb ", false, false, false, "a=20\r\nb=20"},
        EncodeRow{"SpaceInsideKept", "a b", false, false, false, "a b"},
        EncodeRow{"BodySpecials", "=?!\"#$@[\\]^`{|}~\x7F\t", false, false, false,
                  "=3D=3F=21=22=23=24=40=5B=5C=5D=5E=60=7B=7C=7D=7E=7F=09"},
        EncodeRow{"BodyEightBitEncoded", "caf\xE9", false, false, false, "caf=E9"},
        EncodeRow{"BodyEightBitAllowed", "caf\xE9", false, false, true, "caf\xE9"},
        EncodeRow{"PlainEncodesOnlyZeroAndEquals", "a=b\0c!\xE9\t"s, false, true, false, "a=3Db=00c!\xE9\t"},
        EncodeRow{"PlainStillEncodesTrailingSpace", "a ", false, true, false, "a=20"},
        EncodeRow{"LastLineOf72GetsSoftBreak", std::string(72, 'a'), false, false, false,
                  std::string(72, 'a') + "=\r\n"},
        EncodeRow{"LastLineOf71Stays", std::string(71, 'a'), false, false, false, std::string(71, 'a')},
        EncodeRow{"LongLineBroken", std::string(100, 'a'), false, false, false,
                  std::string(75, 'a') + "=\r\n" + std::string(25, 'a')},
        EncodeRow{"EncodedBytesNotSplit", std::string(26, '='), false, false, false,
                  [] {
                    std::string s;
                    // 25 escapes of three characters fill exactly 75 places, so the 26th has to
                    // move whole to the next line.
                    for (int i = 0; i < 25; ++i) s += "=3D";
                    return s + "=\r\n=3D";
                  }()},
        EncodeRow{"Empty", "", false, false, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EncodeQuotedPrintable, NoEncodedLineLongerThan76) {
  std::string text;
  // 251 is prime and does not divide 7919, so any 251 neighbouring values run through 0 to 250
  // once each in a scattered order. Spaces, CR, LF and "=" thus fall at many different columns.
  for (int i = 0; i < 3000; ++i) text.push_back(static_cast<char>((i * 7919) % 251));
  for (const bool plain : {false, true}) {
    const std::string encoded = EncodeQuotedPrintable(text, {.plain = plain});
    std::istringstream lines(encoded);
    std::string line;
    // getline takes off the LF but leaves the CR, which accounts for the one character above 76.
    while (std::getline(lines, line))
      EXPECT_LE(line.size(), 77u) << "a line of " << line.size();  // with its CR
  }
}

TEST(EncodeQuotedPrintable, WorstCaseLengthIsExact) {
  for (size_t n = 0; n < 200; ++n) {
    // An equals sign is escaped under all options, so each byte takes its full three characters.
    // For 26 of them a body needs 78 characters plus 3 for one soft break, 81 in all.
    const std::string allEncoded(n, '=');
    EXPECT_EQ(EncodeQuotedPrintable(allEncoded, {}).size(), EncodeQuotedPrintableLength(n, {})) << n;
    EXPECT_EQ(EncodeQuotedPrintable(allEncoded, {.header = true}).size(),
              EncodeQuotedPrintableLength(n, {.header = true}))
        << n;
  }
}

struct NeedsRow {
  const char* name;
  std::string bytes;
  bool header;
  bool plain;
  bool eightBit;
  bool expected;
};

class NeedsEncodingTable : public ::testing::TestWithParam<NeedsRow> {};

TEST_P(NeedsEncodingTable, Answers) {
  const NeedsRow& row = GetParam();
  EXPECT_EQ(NeedsEncoding(row.bytes, {.header = row.header, .plain = row.plain, .eightBit = row.eightBit}),
            row.expected);
}

// For a header, "=" and "?" alone do not call for encoding, although the encoder escapes them once
// it runs. High bytes do, even with eightBit set. For a body, a space before a line break or at
// the end is enough by itself, also with plain and eightBit both on.
INSTANTIATE_TEST_SUITE_P(
    Rows, NeedsEncodingTable,
    ::testing::Values(NeedsRow{"HeaderAscii", "Hello = ?", true, false, false, false},
                      NeedsRow{"HeaderControl", "a\tb", true, false, false, true},
                      NeedsRow{"HeaderDelete", "a\x7F", true, false, false, true},
                      NeedsRow{"HeaderEightBit", "caf\xE9", true, false, true, true},
                      NeedsRow{"BodyPlainText", "Hello, world.\r\nBye.", false, false, false, false},
                      NeedsRow{"BodyTrailingSpace", "a \r\nb", false, true, true, true},
                      NeedsRow{"BodySpaceAtTheEnd", "a ", false, true, true, true},
                      NeedsRow{"BodySpecial", "a@b", false, false, false, true},
                      NeedsRow{"PlainAllowsSpecials", "a@b{}", false, true, false, false},
                      NeedsRow{"PlainEquals", "a=b", false, true, false, true},
                      NeedsRow{"PlainZero", "a\0b"s, false, true, false, true},
                      NeedsRow{"EightBitNotAllowed", "caf\xE9", false, true, false, true},
                      NeedsRow{"EightBitAllowed", "caf\xE9", false, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellumite
