#include "editor/key_translation.h"

#include <QKeyEvent>

namespace vellumite {
namespace {

// Keys by position: evdev code + 8 (the X keycode) of a PC keyboard, and the
// code of the key at that place on a US keyboard.
int32_t PositionKey(uint32_t scanCode) {
  static constexpr struct {
    uint32_t scan;
    int32_t code;
  } kPositions[] = {
      {10, '1'},
      {11, '2'},
      {12, '3'},
      {13, '4'},
      {14, '5'},
      {15, '6'},
      {16, '7'},
      {17, '8'},
      {18, '9'},
      {19, '0'},
      {20, 189},
      {21, 187},
      {24, 'Q'},
      {25, 'W'},
      {26, 'E'},
      {27, 'R'},
      {28, 'T'},
      {29, 'Y'},
      {30, 'U'},
      {31, 'I'},
      {32, 'O'},
      {33, 'P'},
      {34, 219},
      {35, 221},
      {38, 'A'},
      {39, 'S'},
      {40, 'D'},
      {41, 'F'},
      {42, 'G'},
      {43, 'H'},
      {44, 'J'},
      {45, 'K'},
      {46, 'L'},
      {47, 186},
      {48, 222},
      {49, 192},
      {51, 220},
      {52, 'Z'},
      {53, 'X'},
      {54, 'C'},
      {55, 'V'},
      {56, 'B'},
      {57, 'N'},
      {58, 'M'},
      {59, 188},
      {60, 190},
      {61, 191},
      // The numeric-pad multiply, which XKB turns into a grab-breaking
      // action with Ctrl + Alt held (the symbol layer's "*").
      {63, 106},
  };
  for (const auto& p : kPositions)
    if (p.scan == scanCode) return p.code;
  return 0;
}

// The keys of the numeric pad (Qt marks them with KeypadModifier).
int32_t KeypadKey(int qtKey) {
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 96 + (qtKey - Qt::Key_0);
  switch (qtKey) {
    case Qt::Key_Asterisk:
      return 106;
    case Qt::Key_Plus:
      return 107;
    case Qt::Key_Minus:
      return 109;
    case Qt::Key_Period:
    case Qt::Key_Comma:
      return 110;
    case Qt::Key_Slash:
      return 111;
    default:
      return 0;  // the pad's navigation keys count as the ordinary ones
  }
}

// Punctuation and shifted digits of a US keyboard, back to their key.
int32_t UnshiftedKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Exclam:
      return '1';
    case Qt::Key_At:
      return '2';
    case Qt::Key_NumberSign:
      return '3';
    case Qt::Key_Dollar:
      return '4';
    case Qt::Key_Percent:
      return '5';
    case Qt::Key_AsciiCircum:
      return '6';
    case Qt::Key_Ampersand:
      return '7';
    case Qt::Key_Asterisk:
      return '8';
    case Qt::Key_ParenLeft:
      return '9';
    case Qt::Key_ParenRight:
      return '0';
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
      return 186;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
      return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less:
      return 188;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
      return 189;
    case Qt::Key_Period:
    case Qt::Key_Greater:
      return 190;
    case Qt::Key_Slash:
    case Qt::Key_Question:
      return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
      return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
      return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
      return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
      return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
      return 222;
    default:
      return 0;
  }
}

// Keys that have no character: the same on every layout.
int32_t NamedKey(int qtKey) {
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return 9;
    case Qt::Key_Clear:
      return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
      return 18;
    case Qt::Key_Pause:
      return 19;
    case Qt::Key_CapsLock:
      return 20;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Print:
      return 44;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return 46;
    case Qt::Key_Meta:
      return 91;
    case Qt::Key_Menu:
      return 93;
    case Qt::Key_NumLock:
      return 144;
    case Qt::Key_ScrollLock:
      return 145;
    default:
      // AltGr is no modifier of the keyboard: the characters it gives are
      // typed as characters.
      return 0;
  }
}

}  // namespace

int32_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers, uint32_t scanCode) {
  if (modifiers & Qt::KeypadModifier) {
    if (const int32_t pad = KeypadKey(qtKey)) return pad;
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
  if (const int32_t named = NamedKey(qtKey)) return named;
  if (scanCode != 0) {
    if (const int32_t position = PositionKey(scanCode)) return position;
  }
  return UnshiftedKey(qtKey);
}

int32_t VirtualKeyOf(const QKeyEvent& event) {
  return VirtualKeyOf(event.key(), event.modifiers(), event.nativeScanCode());
}

std::optional<TranslatedKey> KeyTranslator::Translate(const QKeyEvent& event) {
  const int32_t code = VirtualKeyOf(event);
  const bool modifierKey = code == 16 || code == 17 || code == 18 || code == 20;
  std::optional<Qt::KeyboardModifiers> modifiers;
  if (!modifierKey) modifiers = event.modifiers();
  return Translate(code, event.type() == QEvent::KeyPress, event.isAutoRepeat(), modifiers);
}

std::optional<TranslatedKey> KeyTranslator::Translate(
    int32_t code, bool pressed, bool autoRepeat, std::optional<Qt::KeyboardModifiers> modifiersOfOtherKey) {
  if (!pressed && autoRepeat) return std::nullopt;
  // Another key's event says truly which modifiers are down: it mends what
  // was missed while the window had no focus.
  if (modifiersOfOtherKey) {
    alt_ = modifiersOfOtherKey->testFlag(Qt::AltModifier);
    ctrl_ = modifiersOfOtherKey->testFlag(Qt::ControlModifier);
  }
  TranslatedKey key{code, pressed, false};
  if (pressed) {
    if (code == 18) alt_ = true;
    if (code == 17) ctrl_ = true;
    key.system = alt_ && !ctrl_;
  } else {
    key.system = alt_ && !ctrl_;
    if (code == 18) alt_ = false;
    if (code == 17) ctrl_ = false;
  }
  return key;
}

}  // namespace vellumite
