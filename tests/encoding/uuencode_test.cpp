/*
 * Checks the uuencoder: its data lines, the "begin" and "end" lines of files sent in several
 * parts, and the file name it writes. Nearly all output goes through the Encode helper, which also
 * compares the returned count and the predicted length with the text produced. A small decoder
 * written here reads random files back, so the result is judged by the format and not just by
 * fixed strings.
 */
#include "encoding/uuencode.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

namespace vellumite {
namespace {

using namespace std::string_literals;

std::string Encode(std::string_view path, std::string_view bytes, int part, int count) {
  std::string out;
  // The output string starts empty, so the count of characters written must equal its whole size.
  const size_t written = Uuencode(path, bytes, out, part, count);
  EXPECT_EQ(written, out.size());
  EXPECT_EQ(out.size(), UuencodeLength(path, bytes.size(), part, count));
  return out;
}

struct Row {
  const char* name;
  std::string bytes;
  std::string lines;  // the data lines only
};

class UuencodeTable : public ::testing::TestWithParam<Row> {};

// Part 2 of 3 is a middle part and has neither a "begin" nor an "end" line, which leaves just the
// data lines to compare.
TEST_P(UuencodeTable, Encodes) { EXPECT_EQ(Encode("f", GetParam().bytes, 2, 3), GetParam().lines); }

// "Cat" is 43 61 74 in hex, or 16, 54, 5 and 52 in groups of six bits. Adding 32 gives "0V%T", and
// the byte count 3 gives "#". A group of zero is written as a back quote instead of a space. Short
// groups drop their unused characters, so one byte takes two.
INSTANTIATE_TEST_SUITE_P(Rows, UuencodeTable,
                         ::testing::Values(Row{"Cat", "Cat", "#0V%T\r\n"},
                                           Row{"ZerosAsBackQuote", "\0\0\0"s, "#````\r\n"},
                                           Row{"OneByteTwoCharacters", "C", "!0P\r\n"},
                                           Row{"TwoBytesThreeCharacters", "Ca", "\"0V$\r\n"},
                                           Row{"Empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Uuencode, FortyFiveBytesALine) {
  // The classic full line: 45 bytes, length character "M", 60 characters.
  const std::string bytes = "The quick brown fox jumps over the lazy dog. 1";
  // One byte more than a full line, so the "1" (hex 31) lands alone on a second line as "!,0".
  ASSERT_EQ(bytes.size(), 46u);
  const std::string out = Encode("C:\\mail\\fox.txt", bytes, 1, 1);
  EXPECT_EQ(out,
            "begin 644 fox.txt\r\n"
            "M5&AE('%U:6-K(&)R;W=N(&9O>\"!J=6UP<R!O=F5R('1H92!L87IY(&1O9RX@\r\n"
            "!,0\r\n"
            "`\r\nend\r\n");
}

TEST(Uuencode, PartsCarryHeaderAndEndOnlyWhereTheyBelong) {
  // Part 0 of 0 gets both the header and the end, like a file sent in one piece.
  EXPECT_EQ(Encode("a.bin", "Cat", 0, 0), "begin 644 a.bin\r\n#0V%T\r\n`\r\nend\r\n");
  EXPECT_EQ(Encode("a.bin", "Cat", 1, 3), "begin 644 a.bin\r\n#0V%T\r\n");
  EXPECT_EQ(Encode("a.bin", "Cat", 2, 3), "#0V%T\r\n");
  EXPECT_EQ(Encode("a.bin", "Cat", 3, 3), "#0V%T\r\n`\r\nend\r\n");
}

TEST(Uuencode, AppendsToWhatIsThere) {
  std::string out = "X-Header: 1\r\n";
  Uuencode("a", "Cat", out, 2, 3);
  EXPECT_EQ(out, "X-Header: 1\r\n#0V%T\r\n");
}

TEST(UuencodeFileName, KeepsOnlyTheName) {
  EXPECT_EQ(UuencodeFileName("C:\\dir\\file.txt"), "file.txt");
  EXPECT_EQ(UuencodeFileName("/home/u/a b.pdf"), "a b.pdf");
  EXPECT_EQ(UuencodeFileName("disk:name"), "name");
  EXPECT_EQ(UuencodeFileName("plain"), "plain");
  // A path that ends in a separator leaves an empty name.
  EXPECT_EQ(UuencodeFileName("dir/"), "");
  // A line break in the name would end the "begin" line early.
  EXPECT_EQ(UuencodeFileName("a\r\nend\r\nb"), "a__end__b");
}

TEST(Uuencode, LengthIsExact) {
  for (size_t n = 0; n < 200; ++n) {
    const std::string bytes(n, '\x5A');
    // The comparisons are inside Encode. The part number runs through 0, 1 and 2 against a count
    // of 1.
    Encode("dir/name.bin", bytes, static_cast<int>(n % 3), 1);
  }
}

// Reads the data lines back by their length characters (the part has no
// decoder of its own; this one follows the format's definition).
std::string Uudecode(const std::string& text) {
  std::string bytes;
  std::istringstream lines(text);
  std::string line;
  // The mask turns the back quote into zero: 96 - 32 is 64, and 64 & 63 is 0.
  auto value = [](char c) { return static_cast<uint32_t>((c - 32) & 63); };
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // No data line is lost here: length characters lie between "!" and "M", so none starts with
    // "b", "e" or a back quote.
    if (line.empty() || line.rfind("begin ", 0) == 0 || line == "end" || line == "`") continue;
    const size_t count = value(line[0]);
    std::string decoded;
    for (size_t k = 1; k + 1 < line.size(); k += 4) {
      uint32_t v = 0;
      // Characters missing from a short last group count as zero bits.
      for (size_t j = 0; j < 4; ++j) v = (v << 6) | (k + j < line.size() ? value(line[k + j]) : 0);
      decoded += static_cast<char>(v >> 16);
      decoded += static_cast<char>(v >> 8);
      decoded += static_cast<char>(v);
    }
    // Cuts off the padding. "!0P" decodes to 43 00 00, and the length 1 keeps the 43.
    bytes += decoded.substr(0, count);
  }
  return bytes;
}

TEST(Uuencode, RandomBytesReadBack) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> length(0, 300), byte(0, 255);
  for (int round = 0; round < 200; ++round) {
    std::string bytes(length(random), '\0');
    for (char& c : bytes) c = static_cast<char>(byte(random));
    EXPECT_EQ(Uudecode(Encode("x.bin", bytes, 1, 1)), bytes);
  }
}

}  // namespace
}  // namespace vellumite
