// Key events to virtual-key codes: letters and digits by their place on
// other layouts, the fallback for synthetic events without a key number,
// the numeric pad, the system-key rule, and auto-repeat.

#include "editor/key_translation.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

namespace vellumite::test {
namespace {

struct KeyRow {
  const char* name;
  int qtKey;
  Qt::KeyboardModifiers modifiers;
  uint32_t scanCode;  // X keycode (evdev + 8), 0 for none
  int32_t code;
};

class VirtualKeyTest : public ::testing::TestWithParam<KeyRow> {};

TEST_P(VirtualKeyTest, GivesTheKeysCode) {
  const KeyRow& row = GetParam();
  EXPECT_EQ(VirtualKeyOf(row.qtKey, row.modifiers, row.scanCode), row.code) << row.name;
}

constexpr auto kNone = Qt::NoModifier;
constexpr auto kShift = Qt::ShiftModifier;

INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyTest,
    ::testing::Values(
        KeyRow{"LatinLetter", Qt::Key_G, kNone, 42, 'G'},
        KeyRow{"LatinLetterWithoutScanCode", Qt::Key_G, kNone, 0, 'G'},
        // A German layout puts Z where a US keyboard has Y: a Latin letter
        // counts as itself.
        KeyRow{"LatinLetterOfAnotherLatinLayout", Qt::Key_Z, kNone, 29, 'Z'},
        // On a Russian layout the G key gives the letter ghe: taken by place.
        KeyRow{"CyrillicLetterByItsPlace", 0x413, kNone, 42, 'G'},
        KeyRow{"CyrillicLetterOnThePunctuationKey", 0x416, kNone, 47, 186},
        KeyRow{"GreekLetterByItsPlace", 0x3b1, kNone, 38, 'A'},
        KeyRow{"ShiftedDigitByItsPlace", Qt::Key_Exclam, kShift, 10, '1'},
        KeyRow{"ShiftedDigitWithoutScanCode", Qt::Key_ParenLeft, kShift, 0, '9'},
        KeyRow{"LessThanWithoutScanCode", Qt::Key_Less, kShift, 0, 188},
        KeyRow{"CommaByItsPlace", Qt::Key_Comma, kNone, 59, 188},
        KeyRow{"ApostropheKey", Qt::Key_QuoteDbl, kShift, 48, 222},
        KeyRow{"GraveKey", Qt::Key_AsciiTilde, kShift, 0, 192},
        KeyRow{"BracketKeys", Qt::Key_BraceRight, kShift, 0, 221},
        KeyRow{"NumericPadMultiply", Qt::Key_Asterisk, Qt::KeypadModifier, 63, 106},
        KeyRow{"NumericPadMultiplyWithoutScanCode", Qt::Key_Asterisk, Qt::KeypadModifier, 0, 106},
        KeyRow{"ShiftedEightIsNoMultiply", Qt::Key_Asterisk, kShift, 17, '8'},
        KeyRow{"NumericPadHomeIsHome", Qt::Key_Home, Qt::KeypadModifier, 79, 36},
        KeyRow{"Enter", Qt::Key_Return, kNone, 36, 13},
        KeyRow{"PadEnter", Qt::Key_Enter, Qt::KeypadModifier, 104, 13},
        KeyRow{"Backtab", Qt::Key_Backtab, kShift, 23, 9}, KeyRow{"F7", Qt::Key_F7, kNone, 73, 118},
        KeyRow{"Insert", Qt::Key_Insert, kNone, 118, 45}, KeyRow{"CapsLock", Qt::Key_CapsLock, kNone, 66, 20},
        KeyRow{"AltGrIsNoModifier", Qt::Key_AltGr, kNone, 108, 0}, KeyRow{"UnknownKey", 0, kNone, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyTranslatorTest, SystemKeysFollowAltWithoutCtrl) {
  KeyTranslator t;
  auto key = [&](int32_t code, bool pressed, Qt::KeyboardModifiers mods = Qt::NoModifier,
                 bool modifierKey = false) {
    return *t.Translate(code, pressed, false, modifierKey ? std::nullopt : std::optional(mods));
  };
  // Alt's own press is a system key; G under Alt too; Alt's release as well.
  EXPECT_TRUE(key(18, true, {}, true).system);
  EXPECT_TRUE(key('G', true, Qt::AltModifier).system);
  EXPECT_TRUE(key('G', false, Qt::AltModifier).system);
  EXPECT_TRUE(key(18, false, {}, true).system);
  // After Alt is up nothing is a system key.
  EXPECT_FALSE(key('G', true).system);
  // Ctrl then Alt: no system key, neither the press of Alt nor its release.
  EXPECT_FALSE(key(17, true, {}, true).system);
  EXPECT_FALSE(key(18, true, {}, true).system);
  EXPECT_FALSE(key('F', true, Qt::ControlModifier | Qt::AltModifier).system);
  EXPECT_FALSE(key(18, false, {}, true).system);
  EXPECT_FALSE(key(17, false, {}, true).system);
}

TEST(KeyTranslatorTest, AnotherKeysModifiersMendAMissedRelease) {
  KeyTranslator t;
  t.Translate(18, true, false, std::nullopt);
  ASSERT_TRUE(t.AltDown());
  // Alt went up while another window had the focus: the next key says so.
  EXPECT_FALSE(t.Translate('G', true, false, Qt::KeyboardModifiers())->system);
  EXPECT_FALSE(t.AltDown());
}

TEST(KeyTranslatorTest, AutoRepeatedReleasesAreDroppedAndPressesKept) {
  KeyTranslator t;
  const QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"), true);
  const QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"), true);
  const QKeyEvent realRelease(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"), false);
  ASSERT_TRUE(t.Translate(press).has_value());
  EXPECT_TRUE(t.Translate(press)->pressed);
  EXPECT_FALSE(t.Translate(release).has_value());
  ASSERT_TRUE(t.Translate(realRelease).has_value());
  EXPECT_EQ(t.Translate(realRelease)->code, 'X');
}

TEST(KeyTranslatorTest, QtKeyEventsWithTheirScanCode) {
  KeyTranslator t;
  // A Russian layout's letter ef on the A key, as X11 delivers it.
  const QKeyEvent ef(QEvent::KeyPress, 0x424, Qt::NoModifier, 38, 0x444, 0, QString(QChar(0x444)));
  EXPECT_EQ(t.Translate(ef)->code, 'A');
}

}  // namespace
}  // namespace vellumite::test
