/*
 * Checks the two in-place conversions between the Cyrillic pages 1251 and 866. The expected bytes
 * are worked out from iconv's tables: a byte is looked up in the source page, and its character in
 * the reversed table of the target page. Characters that are not carried over must become '?',
 * apart from a few given replacements. Fixed strings then show where a conversion ends and that
 * the carried characters survive the way there and back.
 */
#include "encoding/cyrillic.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/posix/code_pages_iconv.h"

namespace vellumite {
namespace {

// The characters the two conversions carry over.
const std::set<char16_t>& CarriedCharacters() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::set<char16_t> carried = [] {
    std::set<char16_t> s;
    for (char16_t c = 0x0410; c <= 0x044F; ++c) s.insert(c);  // A..ya
    for (const char16_t c : {u'\u0401', u'\u0451', u'\u0404', u'\u0454', u'\u0407', u'\u0457', u'\u040E',
                             u'\u045E', u'\u00B0', u'\u00B7', u'\u2116'})
      s.insert(c);
    return s;
  }();
  return carried;
}

// What the published table of a code page (glibc's iconv) gives each high byte.
std::map<uint8_t, char16_t> HighBytes(const char* codePage) {
  std::map<uint8_t, char16_t> table;
  // Each byte is decoded alone. One that gives no text, more than one unit or U+FFFD is left out
  // of the map and so counts as undefined in that page.
  for (int b = 128; b < 256; ++b) {
    const std::optional<std::u16string> text =
        DecodeWithIconv(codePage, std::string(1, static_cast<char>(b)));
    if (text && text->size() == 1 && (*text)[0] != u'\uFFFD') table[static_cast<uint8_t>(b)] = (*text)[0];
  }
  return table;
}

std::map<char16_t, uint8_t> Reverse(const std::map<uint8_t, char16_t>& table) {
  std::map<char16_t, uint8_t> reverse;
  for (const auto& [byte, unit] : table) reverse[unit] = byte;
  return reverse;
}

// Checks every high byte of `from` against the published tables of both pages.
void CheckAgainstTables(void (*convert)(std::span<char>), const char* from, const char* to,
                        const std::map<char16_t, char>& extra) {
  const std::map<uint8_t, char16_t> source = HighBytes(from);
  const std::map<char16_t, uint8_t> target = Reverse(HighBytes(to));
  // Guards against an empty or broken table from iconv, with which '?' would be expected for
  // nearly everything.
  ASSERT_GE(source.size(), 120u);
  for (int b = 128; b < 256; ++b) {
    char text[] = {static_cast<char>(b), 0};
    convert(std::span<char>(text, 1));
    // The answer for an undefined byte or a character that is not carried. For a carried one, take
    // CF in 1251: it is U+041F, which page 866 has at 8F.
    char expected = '?';
    const auto unit = source.find(static_cast<uint8_t>(b));
    if (unit != source.end()) {
      if (CarriedCharacters().count(unit->second) != 0) {
        // A carried character has to exist in the target page, as at() below would throw without
        // it.
        ASSERT_EQ(target.count(unit->second), 1u) << std::hex << b;
        expected = static_cast<char>(target.at(unit->second));
      } else if (extra.count(unit->second) != 0) {
        expected = extra.at(unit->second);
      }
    }
    // Compared as unsigned bytes, so that a failure shows numbers from 0 to 255.
    EXPECT_EQ(static_cast<uint8_t>(text[0]), static_cast<uint8_t>(expected))
        << from << " byte " << std::hex << b;
  }
}

TEST(Cyrillic, Windows1251ToCp866FollowsThePublishedTables) {
  // Page 866 lacks these two letters, so they become the Latin letters of the same shape. The
  // opposite direction needs no such replacements.
  CheckAgainstTables(Cp1251ToCp866, "CP1251", "CP866", {{u'\u0406', 'I'}, {u'\u0456', 'i'}});
}

TEST(Cyrillic, Cp866ToWindows1251FollowsThePublishedTables) {
  CheckAgainstTables(Cp866ToCp1251, "CP866", "CP1251", {});
}

TEST(Cyrillic, LowBytesStayAndTheZeroEnds) {
  std::string text = "Hi \xCF\xF0\xE8\xE2\xE5\xF2!";
  // The zero and the byte after it belong to the string's size and are passed along, yet the
  // conversion has to stop at the zero and leave C0 as it is. The expected strings give their
  // length, 12, because a bare literal would end at the zero.
  text += '\0';
  text += "\xC0";
  Cp1251ToCp866(text);
  EXPECT_EQ(text, std::string("Hi \x8F\xE0\xA8\xA2\xA5\xE2!\0\xC0", 12));
  Cp866ToCp1251(text);
  EXPECT_EQ(text, std::string("Hi \xCF\xF0\xE8\xE2\xE5\xF2!\0\xC0", 12));
}

TEST(Cyrillic, LettersRoundTrip) {
  std::string letters;
  for (int b = 0xC0; b <= 0xFF; ++b) letters.push_back(static_cast<char>(b));
  // The eleven carried characters outside the main run of 64 letters. Letters replaced by Latin
  // ones are not in the list, since they could not come back.
  letters += "\xA8\xB8\xAA\xBA\xAF\xBF\xA1\xA2\xB0\xB7\xB9";
  std::string text = letters;
  Cp1251ToCp866(text);
  Cp866ToCp1251(text);
  EXPECT_EQ(text, letters);
}

}  // namespace
}  // namespace vellumite
