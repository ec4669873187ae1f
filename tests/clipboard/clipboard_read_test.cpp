/*
 * Checks how clipboard content becomes letter codes and how codes are put out, by setting or
 * inspecting the optional formats of a FakeClipboard directly. Reading takes the first format
 * present, private codes before Unicode text before narrow text, then repairs private codes or
 * filters plain text. Many expected values are written in the test notation, which Codes turns
 * into codes and Notation turns back, so a failed comparison prints readable text.
 */
#include <gtest/gtest.h>

#include <string>

#include "document/edit/clipboard_exchange.h"
#include "document/model/code_string.h"
#include "platform/fake/fake_clipboard.h"
#include "tests/support/notation.h"

namespace vellumite {
namespace {

struct TextRow {
  const char* name;
  std::u16string text;
  // A backslash keeps $, \, { and } literal; {60000} gives a code by its decimal number, 0xEA60 in
  // the text.
  std::string codes;  // notation
};

TEST(PlainTextCodes, KeepsTextAndSplitsLines) {
  const std::vector<TextRow> rows = {
      {"carriage return dropped, line feed a line end", u"a\r\nb", "a\nb"},
      {"lone carriage return dropped", u"a\rb", "ab"},
      {"two line feeds", u"a\n\nb", "a\n\nb"},
      {"TeX source is ordinary text", u"$\\frac{1}{2}$", "\\$\\\\frac\\{1\\}\\{2\\}\\$"},
      {"tab and Greek kept", u"\t\u03b1", "\t\u03b1"},
      {"NUL dropped", std::u16string(u"a\0b", 3), "ab"},
      {"placeholder code dropped", u"a\u0001b", "ab"},
      {"structure markers dropped", u"a\uEBF1\uEBF2x\uEFDA\uF03E\uF234b", "axb"},
      {"codes above the private ones dropped", u"a\uFFFD\uFEFFb", "ab"},
      {"last ordinary code kept", u"\uEA60", "{60000}"},
      {"empty", u"", ""},
  };
  for (const TextRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Notation(PlainTextCodes(row.text)), Notation(Codes(row.codes)));
  }
}

TEST(PlainTextCodes, MegabytesOfTextArriveWhole) {
  std::u16string text;
  for (int i = 0; i < 100000; ++i) text += u"line of text\r\n";
  const std::u16string codes = PlainTextCodes(text);
  // Each line is 12 characters plus CR and LF: 14 units go in and 13 codes come out, because the
  // CR is dropped.
  EXPECT_EQ(codes.size(), 100000u * 13);
  EXPECT_EQ(codes.back(), LineEnd);
}

TEST(PrivateBlock, HoldsTheCodesAsLittleEndianUnitsWithTheirZero) {
  const std::string block = PrivateBlock(u"a\uEBF1");
  // Low byte first: 'a' is 61 00, U+EBF1 is F1 EB, and the closing zero unit adds 00 00. The
  // explicit length 6 keeps the embedded zeros.
  EXPECT_EQ(block, std::string("a\0\xF1\xEB\0\0", 6));
  EXPECT_EQ(PrivateBlockCodes(block), u"a\uEBF1");
}

struct BlockRow {
  const char* name;
  std::string block;
  std::u16string codes;
};

TEST(PrivateBlock, ReadsWhatAnyProgramPutThere) {
  const std::vector<BlockRow> rows = {
      {"empty block", "", u""},
      {"only the terminator", std::string("\0\0", 2), u""},
      {"no terminator", std::string("a\0b\0", 4), u"ab"},
      {"odd last byte dropped", std::string("a\0b", 3), u"a"},
      {"one byte", "x", u""},
      {"the first zero ends the codes", std::string("a\0\0\0b\0", 6), u"a"},
  };
  for (const BlockRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(PrivateBlockCodes(row.block), row.codes);
  }
}

TEST(ReadClipboardCodes, PrefersPrivateThenUnicodeThenNarrow) {
  FakeClipboard clipboard;
  EXPECT_EQ(ReadClipboardCodes(clipboard), u"");  // nothing on it

  clipboard.narrowText = "caf\xE9\r\nx";
  EXPECT_EQ(Notation(ReadClipboardCodes(clipboard)), Notation(Codes("café\nx")));

  clipboard.text = u"uni";
  EXPECT_EQ(ReadClipboardCodes(clipboard), u"uni");

  clipboard.codes = Codes("$(F(1|2))");
  EXPECT_EQ(Notation(ReadClipboardCodes(clipboard)), "$(F(1|2))");

  // Presence decides, not content: the Unicode and narrow texts are still set, yet neither serves
  // as a fallback.
  clipboard.codes = u"";  // an empty private block wins, and gives nothing
  EXPECT_EQ(ReadClipboardCodes(clipboard), u"");
}

TEST(ReadClipboardCodes, NarrowTextGoesOnPastANul) {
  FakeClipboard clipboard;
  // Zeros in plain text are dropped, unlike in a private block, where the first one ends the
  // codes.
  clipboard.narrowText = std::string("a\0b\r\n\0\xE9", 7);
  EXPECT_EQ(Notation(ReadClipboardCodes(clipboard)), Notation(Codes("ab\n\u00e9")));
}

TEST(ReadClipboardCodes, RepairsABrokenPrivateBlock) {
  FakeClipboard clipboard;
  clipboard.text = u"fallback";
  // A fraction cut after its numerator, outside any zone.
  clipboard.codes = std::u16string{FractionOpen, NumeratorOpen, u'1', NumeratorClose};
  const std::u16string codes = ReadClipboardCodes(clipboard);
  // Repairing the result again changes nothing, so the codes were already well formed when they
  // were returned.
  EXPECT_EQ(RepairCodeString(codes), codes);
  EXPECT_NE(codes.find(FractionClose), std::u16string::npos) << Notation(codes);
  // The numerator's digit survives the repair; it also shows that "fallback", which has no 1, was
  // not used instead.
  EXPECT_NE(codes.find(u'1'), std::u16string::npos) << Notation(codes);
}

TEST(PutCodesOnClipboard, PutsCodesTeXAndNarrowTeX) {
  FakeClipboard clipboard;
  PutCodesOnClipboard(clipboard, Codes("é $(x^(2))"));
  EXPECT_EQ(Notation(*clipboard.codes), "é $(x^(2))");
  EXPECT_EQ(*clipboard.text, u"\u00e9 $x^{2}$");
  EXPECT_EQ(*clipboard.narrowText, "\xE9 $x^{2}$");
}

TEST(PutCodesOnClipboard, StopsAtTheFirstZero) {
  FakeClipboard clipboard;
  PutCodesOnClipboard(clipboard, Letter("ab"));  // a code string with its 0
  EXPECT_EQ(Notation(*clipboard.codes), "ab\n");
  // The single line end in the codes becomes two CR LF pairs in the TeX text.
  EXPECT_EQ(*clipboard.text, u"ab\r\n\r\n");
}

TEST(PutCodesOnClipboard, EmptyCodesLeaveEmptyFormats) {
  FakeClipboard clipboard;
  clipboard.codes = u"old";
  PutCodesOnClipboard(clipboard, u"");
  // An unset optional never equals a value, so these comparisons also require each format to be
  // present.
  EXPECT_EQ(clipboard.codes, u"");
  EXPECT_EQ(clipboard.text, u"");
  EXPECT_EQ(clipboard.narrowText, "");
}

}  // namespace
}  // namespace vellumite
