/*
 * Checks how a charset name is turned into a code page number. The name is first normalised, with
 * separators dropped and capitals lowered, and then looked up; names that are not found give 1252.
 * The tests cover a table of names, lookups in an order that would expose a wrong cached answer,
 * and the normalised form itself.
 */
#include "encoding/charset_code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace vellumite {
namespace {

struct Row {
  const char* name;
  std::string charset;
  uint32_t codePage;
};

class CharsetCodePageTable : public ::testing::TestWithParam<Row> {};

TEST_P(CharsetCodePageTable, LooksUp) { EXPECT_EQ(CharsetCodePage(GetParam().charset), GetParam().codePage); }

// Several names may share a page: the three Japanese encodings all give 932. " w.i.n.d.o.w.s 1250
// " is reduced to "windows1250". "LongestName" has 39 letters without its underscores, which fits
// the 41 characters kept. "UTF-8" and the empty name get the fallback 1252.
INSTANTIATE_TEST_SUITE_P(
    Rows, CharsetCodePageTable,
    ::testing::Values(Row{"Iso88591", "ISO-8859-1", 1252}, Row{"IsoUnderscore", "iso_8859-1", 1252},
                      Row{"Latin1", "Latin1", 1252}, Row{"EucJp", "EUC-JP", 932},
                      Row{"Iso2022Jp", "ISO-2022-JP", 932}, Row{"ShiftJis", "Shift_JIS", 932},
                      Row{"Unknown", "x-unknown-set", 1252}, Row{"Windows1258", "windows-1258", 1258},
                      Row{"Koi8r", "KOI8-R", 20866}, Row{"Gb2312", "GB2312", 936},
                      Row{"EucKr", "euc-kr", 949}, Row{"Big5", "Big5", 950},
                      Row{"Latin2", "ISO-8859-2", 28592}, Row{"Hebrew", "ISO_8859-8:1988", 1252},
                      Row{"HebrewName", "hebrew", 1255}, Row{"Cyrillic", "windows-1251", 1251},
                      Row{"Thai", "windows-874", 874}, Row{"SpacesAndDots", " w.i.n.d.o.w.s 1250 ", 1250},
                      Row{"LongestName", "Extended_UNIX_Code_Packed_Format_for_Japanese", 932},
                      Row{"Empty", "", 1252}, Row{"UpperCaseUtf8", "UTF-8", 1252}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CharsetCodePage, CacheAnswersForTheRightName) {
  // Alternating names must not be answered from the other's cache entry.
  EXPECT_EQ(CharsetCodePage("koi8-r"), 20866u);
  // The same name twice running, which a cache may answer; the later change to "big5" and back
  // must not get that stored number.
  EXPECT_EQ(CharsetCodePage("koi8-r"), 20866u);
  EXPECT_EQ(CharsetCodePage("KOI8_R"), 20866u);  // same normalised form
  EXPECT_EQ(CharsetCodePage("big5"), 950u);
  EXPECT_EQ(CharsetCodePage("koi8-r"), 20866u);
}

TEST(CharsetCodePage, VeryLongNames) {
  EXPECT_EQ(CharsetCodePage(std::string(1000, 'x')), 1252u);
  // The normalised form keeps 41 characters, so padding past them is ignored.
  EXPECT_EQ(NormaliseCharsetName(std::string(1000, 'A')), std::string(41, 'a'));
  // The dashes are separators and leave nothing behind, so this is looked up as "koi8r".
  EXPECT_EQ(CharsetCodePage("koi8r" + std::string(1000, '-')), 20866u);
}

TEST(NormaliseCharsetName, DropsSeparatorsAndLowers) {
  EXPECT_EQ(NormaliseCharsetName("ISO_8859-1.x y"), "iso88591xy");
  // Bytes above ASCII are kept as they are. The expected literal is in two pieces because the 'a'
  // would otherwise be read as part of the hex escape.
  EXPECT_EQ(NormaliseCharsetName("\xC4-A"),
            "\xC4"
            "a");
}

}  // namespace
}  // namespace vellumite
