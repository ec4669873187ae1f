#pragma once
// Key codes and layer numbers of the letter window's keyboard.
//
// Keys are the platform-neutral virtual-key codes the letter widget computes
// from its key events: the same number for a key whatever Shift and the
// keyboard layout make of it (letters and digits by their position on a
// Latin keyboard).

#include <cstdint>

namespace vellumite {

using KeyCode = uint16_t;

namespace vk {
inline constexpr KeyCode Backspace = 8;
inline constexpr KeyCode Tab = 9;
inline constexpr KeyCode Enter = 13;
inline constexpr KeyCode Shift = 16;
inline constexpr KeyCode Ctrl = 17;
inline constexpr KeyCode Alt = 18;
inline constexpr KeyCode CapsLock = 20;
inline constexpr KeyCode Esc = 27;
inline constexpr KeyCode PageUp = 33;
inline constexpr KeyCode PageDown = 34;
inline constexpr KeyCode End = 35;
inline constexpr KeyCode Home = 36;
inline constexpr KeyCode Left = 37;
inline constexpr KeyCode Up = 38;
inline constexpr KeyCode Right = 39;
inline constexpr KeyCode Down = 40;
inline constexpr KeyCode Insert = 45;
inline constexpr KeyCode Delete = 46;
inline constexpr KeyCode Digit0 = 48;  // to 57
inline constexpr KeyCode A = 65;       // to 90, the letter keys
inline constexpr KeyCode Numpad0 = 96;
inline constexpr KeyCode NumpadMultiply = 106;
inline constexpr KeyCode NumpadPlus = 107;
inline constexpr KeyCode NumpadMinus = 109;
inline constexpr KeyCode F1 = 112;
inline constexpr KeyCode F5 = 116;
inline constexpr KeyCode F6 = 117;
inline constexpr KeyCode F7 = 118;
inline constexpr KeyCode Semicolon = 186;
inline constexpr KeyCode Equals = 187;
inline constexpr KeyCode Comma = 188;
inline constexpr KeyCode Minus = 189;
inline constexpr KeyCode Period = 190;
inline constexpr KeyCode Grave = 192;
inline constexpr KeyCode LeftBracket = 219;
inline constexpr KeyCode Backslash = 220;
inline constexpr KeyCode RightBracket = 221;
inline constexpr KeyCode Apostrophe = 222;

// The key of a letter, 'A'..'Z' or 'a'..'z'.
constexpr KeyCode Letter(char letter) {
  return static_cast<KeyCode>(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter);
}
constexpr bool IsLetter(KeyCode key) { return key >= 'A' && key <= 'Z'; }
constexpr bool IsModifier(KeyCode key) {
  return key == Shift || key == Ctrl || key == Alt || key == CapsLock;
}
}  // namespace vk

// The keyboard layers; each number is also the id of the panel that explains
// the layer while it is in force.
namespace layer {
inline constexpr int32_t None = 0;
inline constexpr int32_t Command = 109;         // Ctrl
inline constexpr int32_t Greek = 130;           // Alt
inline constexpr int32_t Symbol = 107;          // Ctrl + Alt
inline constexpr int32_t BracketElement = 110;  // Caps Lock inside a bracket element
inline constexpr int32_t Matrix = 111;          // Caps Lock inside a matrix entry
inline constexpr int32_t Delimiter = 131;       // Caps Lock on a delimiter glyph
}  // namespace layer

}  // namespace vellumite
