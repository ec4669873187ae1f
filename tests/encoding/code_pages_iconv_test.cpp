/*
 * Decodes bytes to UTF-16 through IconvCodePages, chosen either by page number or by charset name,
 * and compares the result with fixed text. Input that cannot be decoded becomes U+FFFD and the
 * rest is still read, while an unknown page or a refused name gives no result at all. The last
 * test uses a text long enough to be converted in several pieces.
 */
#include "platform/posix/code_pages_iconv.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace vellumite {
namespace {

struct Row {
  const char* name;
  uint32_t codePage;
  std::string bytes;
  std::u16string expected;
};

class IconvCodePageTable : public ::testing::TestWithParam<Row> {};

TEST_P(IconvCodePageTable, Decodes) {
  IconvCodePages pages;
  EXPECT_EQ(pages.DecodeCodePage(GetParam().codePage, GetParam().bytes), GetParam().expected);
}

// In "UndecodableGoesOn" the bytes 85 40 form no character: 85 alone is replaced, and 40 is read
// afresh as '@'. A lead byte cut off at the end also gives one U+FFFD. Page 1252 maps its
// undefined bytes 81 and 9D to the control characters of the same number and does not replace
// them.
INSTANTIATE_TEST_SUITE_P(
    Rows, IconvCodePageTable,
    ::testing::Values(Row{"Japanese", 932, "a\x82\xA0", u"a\u3042"},
                      Row{"Chinese", 936, "\xC4\xE3", u"\u4F60"}, Row{"Korean", 949, "\xB0\xA1", u"\uAC00"},
                      Row{"Traditional", 950, "\xA4\x40", u"\u4E00"},
                      Row{"Koi8r", 20866, "\xC1\xE1", u"\u0430\u0410"},
                      Row{"Latin2", 28592, "\xB1", u"\u0105"}, Row{"Thai", 874, "\xA1", u"\u0E01"},
                      Row{"CentralEurope", 1250, "\x8A", u"\u0160"}, Row{"Cyrillic", 1251, "\xC0", u"\u0410"},
                      Row{"WesternOwnTable", 1252, "\x80\x81\x9D", u"\u20AC\u0081\u009D"},
                      Row{"Greek", 1253, "\xC1", u"\u0391"}, Row{"Turkish", 1254, "\xD0", u"\u011E"},
                      Row{"Hebrew", 1255, "\xE0", u"\u05D0"}, Row{"Arabic", 1256, "\xC7", u"\u0627"},
                      Row{"Baltic", 1257, "\xC0", u"\u0104"},
                      // The composing pages hold the last letter back until the end flushes it.
                      Row{"VietnameseLastLetterKept", 1258, "ab", u"ab"},
                      Row{"HebrewLastLetterKept", 1255, "\xE0\xE1", u"\u05D0\u05D1"},
                      Row{"UndecodableGoesOn", 932,
                          "a\x85\x40"
                          "b",
                          u"a\uFFFD@b"},
                      Row{"CutAtTheEnd", 932, "a\x82", u"a\uFFFD"}, Row{"Empty", 1251, "", u""},
                      Row{"ZeroBytesKept", 1251, "a\0b"s, u"a\0b"s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IconvCodePages, NamesIconvKnows) {
  IconvCodePages pages;
  EXPECT_EQ(pages.DecodeNamed("UTF-8", "caf\xC3\xA9"), std::u16string(u"caf\u00E9"));
  // FF can never occur in UTF-8 and gives one U+FFFD. E2 82 is the start of a three-byte
  // character, and its two bytes together give just one.
  EXPECT_EQ(pages.DecodeNamed("utf-8",
                              "a\xFF"
                              "b\xE2\x82"),
            std::u16string(u"a\uFFFDb\uFFFD"));
  EXPECT_EQ(pages.DecodeNamed("EUC-JP", "\xA4\xA2"), std::u16string(u"\u3042"));
  // This encoding has states: ESC $ B switches to two-byte characters and ESC ( B back to ASCII.
  // The escapes themselves leave nothing in the text.
  EXPECT_EQ(pages.DecodeNamed("ISO-2022-JP", "\x1B$B$\"\x1B(B"), std::u16string(u"\u3042"));
  EXPECT_EQ(pages.DecodeNamed("koi8-u", "\xA4"), std::u16string(u"\u0454"));
}

TEST(IconvCodePages, UnknownOrUnsafeNamesRefused) {
  IconvCodePages pages;
  EXPECT_FALSE(pages.DecodeNamed("no-such-charset", "a"));
  EXPECT_FALSE(pages.DecodeNamed("", "a"));
  // For glibc's iconv these suffixes change what happens to characters it cannot convert, which
  // would upset the rule of one U+FFFD for undecodable input. So a name carrying one is refused,
  // although "UTF-8" itself is known.
  EXPECT_FALSE(pages.DecodeNamed("UTF-8//IGNORE", "a"));
  EXPECT_FALSE(pages.DecodeNamed("UTF-8//TRANSLIT", "a"));
  EXPECT_FALSE(pages.DecodeNamed("../../tmp/x", "a"));
  EXPECT_FALSE(pages.DecodeNamed("UTF-8\nx", "a"));
  EXPECT_FALSE(pages.DecodeNamed(std::string(1000, 'a'), "a"));
  // A page number without a known charset is refused in the same way and does not fall back to
  // another page.
  EXPECT_FALSE(pages.DecodeCodePage(12345, "a"));
}

TEST(IconvCodePages, LongInputCrossesChunks) {
  IconvCodePages pages;
  std::string bytes;
  std::u16string expected;
  for (int i = 0; i < 5000; ++i) {
    bytes += "\xD0\xB6";
    expected += u'\u0436';
    // Six stray bytes are spread over the text. Each moves the following two-byte characters by
    // one, so that they meet the edges of the pieces at both even and odd positions.
    if (i % 997 == 0) {
      bytes += '\xFF';
      expected += u'\uFFFD';
    }
  }
  EXPECT_EQ(pages.DecodeNamed("UTF-8", bytes), expected);
}

}  // namespace
}  // namespace vellumite
