#pragma once
// The keyboard's bindings as plain data: every key of every layer, with the
// command it runs (key_commands.h). The dispatcher (keyboard.cpp) reads these
// tables and the help pages' key tables are generated from them, so a
// binding is changed in one place only.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "document/model/codes.h"
#include "document/model/edit_context.h"
#include "editor/keyboard/key_commands.h"
#include "editor/keyboard/keys.h"

namespace vellumite {

struct KeyBinding {
  KeyCode key;
  KeyCommand command;
};

// A plain key of the letter area (no layer): its action, and its action with
// Shift held.
struct PlainKey {
  KeyCode key;
  KeyCommand plain;
  KeyCommand shifted;
};

std::span<const PlainKey> PlainKeys();
std::span<const KeyBinding> CommandKeys();         // Ctrl
std::span<const PlainKey> CommandPlainKeys();      // Ctrl with a plain key, and Shift
std::span<const KeyBinding> BracketElementKeys();  // Caps Lock in a bracket element
std::span<const KeyBinding> MatrixKeys();          // Caps Lock in a matrix entry

// The Greek layer: Alt with G (capitals) or S (small letters), then a key.
inline constexpr KeyCode kGreekCapitalKey = 'G';
inline constexpr KeyCode kGreekSmallKey = 'S';
inline constexpr CellCode kGreekCapitalBase = 913;
inline constexpr CellCode kGreekSmallBase = 945;
// The 25 keys of the Greek letters in alphabet order; letter i is base + i.
std::span<const KeyCode> GreekKeys();
// The Greek letter of a pair of keys, or nothing.
std::optional<CellCode> GreekLetter(KeyCode first, KeyCode second);

// The delimiter choice under Caps Lock: L or R, then a letter key.
struct DelimiterChoice {
  KeyCode key;  // the second key
  CellCode left;
  CellCode right;
};
std::span<const DelimiterChoice> DelimiterChoices();
std::optional<CellCode> ChosenDelimiter(KeyCode first, KeyCode second);

// The symbol layer's mnemonics. Keys are written as the normalised
// characters (NormaliseSymbolKey).
enum class MnemonicKind : uint8_t {
  Symbol,  // code typed
  Fraction,
  Root,
  UpperIndex,
  LowerIndex,
  Indices,
  OverSet,
  UnderSet,
  OverUnderSet,
  Brackets,     // one element between left and right
  Matrix,       // rows x columns between left and right
  AccentOver,   // code is the accent
  AccentUnder,  // code is the accent
};

struct Mnemonic {
  std::string_view keys;
  MnemonicKind kind;
  CellCode code = 0;              // the symbol or accent
  std::string_view meaning = {};  // the TeX the symbol is written as, or what the structure is
  CellCode left = 0;              // delimiters of brackets and matrices
  CellCode right = 0;
  int8_t rows = 0;
  int8_t columns = 0;
};

// Every mnemonic, structures first, then the symbols.
std::span<const Mnemonic> SymbolMnemonics();
// The character a key stands for in a mnemonic; 0 for a key that stands for
// none (Shift plays no part: the comma key is "<").
char NormaliseSymbolKey(KeyCode key);
// The mnemonic of a sequence of keys, or nullptr.
const Mnemonic* FindMnemonic(std::span<const KeyCode> keys);
// Types the mnemonic's symbol or inserts its structure at the cursor (inside
// the caller's action), as the symbol layer does.
void InsertMnemonic(EditContext& ctx, const Mnemonic& mnemonic);

}  // namespace vellumite
