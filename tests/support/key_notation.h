#pragma once
// The notation of key scripts, shared by the keyboard's tests (without a
// widget) and the letter window's tests (real key events on the widgets):
//
//   +Name   the key goes down        -Name   the key comes up
//   Name    the key goes down and up
//   "text"  characters typed
//
// Tokens are separated by spaces. Names: Ctrl Alt Shift Caps Esc Enter Tab
// Del Bksp Left Right Up Down Home End PgUp PgDn Ins F1 F5 F6 F7 Mul (the
// numeric-pad multiply), a letter A..Z, a digit, or the unshifted character
// of a punctuation key: ; = , - . ` [ \ ] '

#include <string>
#include <string_view>
#include <vector>

namespace vellumite::test {

struct KeyStroke {
  enum class Kind { Down, Up, Tap, Text };
  Kind kind = Kind::Tap;
  std::string name;  // the key's name, or the text (UTF-8) of a Text stroke
};

// The strokes of a script; an unclosed text raises std::invalid_argument.
std::vector<KeyStroke> ParseKeyScript(std::string_view keys);

}  // namespace vellumite::test
