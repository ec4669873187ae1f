/*
 * Fills the marked places of a help page with HTML tables of keys, built from the key tables the
 * program itself uses. FillKeyTables finds each marker, looks its name up in Tables and calls the
 * builder found there with the language texts that ReadLanguageSource parsed. The builders turn
 * key codes, delimiter codes and accents into readable words through small lookups, most of which
 * throw when an entry is missing, so that a new key without a label stops the run instead of
 * leaving a gap in the page. A symbol without a picture is the exception: its cell stays empty.
 */
#include "tools/help-keys/key_pages.h"

#include <functional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "document/model/codes.h"
#include "editor/keyboard/key_tables.h"
#include "editor/keyboard/keys.h"
#include "shell/commands/command_keys.h"
#include "text/html_text.h"
#include "text/utf.h"

namespace vellumite {
namespace {

// Encodes one code point without checking it, so callers must pass valid ones. U+2033 takes the
// three-byte branch and gives E2 80 B3.
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Escapes the label itself, so callers pass plain text; escaping it before the call would show the
// entities on the page.
std::string Kbd(std::string_view label) { return "<kbd>" + EscapeHtml(label) + "</kbd>"; }

// The label on the key cap.
std::string KeyLabel(KeyCode key) {
  // Letter and digit key codes equal the ASCII codes of their capital letters and digits, so the
  // code itself is the label.
  if (vk::IsLetter(key)) return std::string(1, static_cast<char>(key));
  if (key >= vk::Digit0 && key <= vk::Digit0 + 9) return std::string(1, static_cast<char>(key));
  switch (key) {
    case vk::Backspace:
      return "Backspace";
    case vk::Tab:
      return "Tab";
    case vk::Enter:
      return "Enter";
    case vk::PageUp:
      return "Page Up";
    case vk::PageDown:
      return "Page Down";
    case vk::End:
      return "End";
    case vk::Home:
      return "Home";
    case vk::Left:
      // The arrow labels are spelled as UTF-8 bytes, which keeps them independent of the encoding
      // the compiler assumes for this source.
      return "\xE2\x86\x90";  // arrows
    case vk::Up:
      return "\xE2\x86\x91";
    case vk::Right:
      return "\xE2\x86\x92";
    case vk::Down:
      return "\xE2\x86\x93";
    case vk::Insert:
      return "Insert";
    case vk::Delete:
      return "Delete";
    case vk::NumpadMultiply:
      return "Num *";
    case vk::NumpadPlus:
      return "Num +";
    case vk::NumpadMinus:
      return "Num -";
    case vk::Numpad0:
      return "Num 0";
    case vk::F5:
      return "F5";
    case vk::F6:
      return "F6";
    case vk::F7:
      return "F7";
    case vk::Semicolon:
      return ";";
    case vk::Equals:
      return "=";
    case vk::Comma:
      return ",";
    case vk::Minus:
      return "-";
    case vk::Period:
      return ".";
    case vk::Grave:
      return "`";
    case vk::LeftBracket:
      return "[";
    case vk::Backslash:
      return "\\";
    case vk::RightBracket:
      return "]";
    case vk::Apostrophe:
      return "'";
    default:
      // A key added to one of the tables needs a case above; until it has one, building a table
      // that shows it ends here with the key's number.
      throw std::runtime_error("no label for key " + std::to_string(key));
  }
}

// Every key that can take part in a mnemonic, found through the keyboard's
// own normalisation, so that the table shows the key the user presses.
KeyCode KeyOfMnemonicCharacter(char c) {
  // The reverse of NormaliseSymbolKey, built once on the first call by running every candidate key
  // through it. A key that can start or continue a mnemonic but is missing from the candidates
  // cannot be found here.
  static const std::map<char, KeyCode> keys = [] {
    std::map<char, KeyCode> found;
    std::vector<KeyCode> candidates = {
        vk::Left,  vk::Up,     vk::Right, vk::Down,        vk::Semicolon, vk::Equals,       vk::Comma,
        vk::Minus, vk::Period, vk::Grave, vk::LeftBracket, vk::Backslash, vk::RightBracket, vk::Apostrophe};
    for (KeyCode k = vk::Digit0; k <= vk::Digit0 + 9; ++k) candidates.push_back(k);
    for (KeyCode k = vk::A; k <= vk::A + 25; ++k) candidates.push_back(k);
    candidates.push_back(vk::NumpadMultiply);  // after the digits: "8" keeps its own key
    // emplace keeps the first key stored for a character, so the order of the candidates decides
    // which key is shown when two give the same one. A result of 0 means the key gives no
    // character and is left out.
    for (KeyCode key : candidates) {
      char normalised = NormaliseSymbolKey(key);
      if (normalised != 0) found.emplace(normalised, key);
    }
    return found;
  }();
  auto it = keys.find(c);
  // Reached when a mnemonic uses a character that no candidate produces; the message quotes that
  // character.
  if (it == keys.end()) throw std::runtime_error(std::string("no key gives '") + c + "'");
  return it->second;
}

// One key cap per character, in the order typed, with a space between them: a mnemonic of two
// characters gives two caps. The empty test comes before each cap, so no space leads the list.
std::string MnemonicKeys(std::string_view keys) {
  std::string out;
  for (char c : keys) {
    if (!out.empty()) out += ' ';
    out += Kbd(KeyLabel(KeyOfMnemonicCharacter(c)));
  }
  return out;
}

// Takes the text in the language file's own section and key, so callers add the "Eng" ending
// themselves. The result is not yet escaped for HTML. A missing section and a missing key end in
// the same error, which names both.
std::string Text(const LanguageTexts& texts, const std::string& section, std::string_view key) {
  auto s = texts.find(section);
  if (s != texts.end()) {
    auto t = s->second.find(std::string(key));
    if (t != s->second.end()) return t->second;
  }
  throw std::runtime_error("no text " + std::string(key) + " in section " + section);
}

// What a command does, in a few words (its row's help); the command's name
// on the panel comes from the language file.
std::string Description(KeyCommand command) { return std::string(CommandRow(command).help); }

// The character a delimiter glyph looks like, and its name.
std::pair<std::string, std::string> Delimiter(CellCode code) {
  // The first text is the picture and the second the spoken name. The left and right forms of a
  // pair share one name, so only the picture tells them apart. DelimEmpty has an empty picture,
  // which callers must allow for.
  static const std::map<CellCode, std::pair<std::string, std::string>> names = {
      {DelimLeftBrace, {"{", "brace"}},
      {DelimRightBrace, {"}", "brace"}},
      {DelimLeftAngle, {"\xE2\x9F\xA8", "angle bracket"}},
      {DelimRightAngle, {"\xE2\x9F\xA9", "angle bracket"}},
      {DelimLeftFloor, {"\xE2\x8C\x8A", "floor"}},
      {DelimRightFloor, {"\xE2\x8C\x8B", "floor"}},
      {DelimLeftCeiling, {"\xE2\x8C\x88", "ceiling"}},
      {DelimRightCeiling, {"\xE2\x8C\x89", "ceiling"}},
      {DelimBackslash, {"\\", "backslash"}},
      {DelimLeftSquare, {"[", "square bracket"}},
      {DelimRightSquare, {"]", "square bracket"}},
      {DelimLeftParen, {"(", "parenthesis"}},
      {DelimRightParen, {")", "parenthesis"}},
      {DelimBar, {"|", "vertical bar"}},
      {DelimDoubleBar, {"\xE2\x80\x96", "double vertical bar"}},
      {DelimUpArrow, {"\xE2\x86\x91", "up arrow"}},
      {DelimDoubleUpArrow, {"\xE2\x87\x91", "double up arrow"}},
      {DelimSlash, {"/", "slash"}},
      {DelimUpDownArrow, {"\xE2\x86\x95", "up-down arrow"}},
      {DelimDoubleUpDownArrow, {"\xE2\x87\x95", "double up-down arrow"}},
      {DelimDownArrow, {"\xE2\x86\x93", "down arrow"}},
      {DelimDoubleDownArrow, {"\xE2\x87\x93", "double down arrow"}},
      {DelimEmpty, {"", "empty delimiter"}},
  };
  auto it = names.find(code);
  // Unlike a missing symbol picture, a delimiter without an entry stops the run.
  if (it == names.end()) throw std::runtime_error("no name for delimiter " + std::to_string(code));
  return it->second;
}

// What a symbol looks like, from the TeX it is written as: the picture the
// reader of the page gets beside the key.
std::string SymbolPicture(std::string_view tex) {
  // The keys are compared as exact text, so a symbol's meaning in the mnemonic table must be
  // spelled just as here, backslash and braces included. The views point at string literals, which
  // live as long as the program.
  static const std::map<std::string_view, char32_t> pictures = {
      {"\\mathbb{C}", U'\u2102'},
      {"\\partial", U'\u2202'},
      {"\\exists", U'\u2203'},
      {"\\nabla", U'\u2207'},
      {"\\hbar", U'\u210F'},
      {"\\int", U'\u222B'},
      {"\\Bbbk", U'\U0001D55C'},
      {"\\mathbb{N}", U'\u2115'},
      {"\\bigcirc", U'\u25EF'},
      {"\\prod", U'\u220F'},
      {"\\mathbb{Q}", U'\u211A'},
      {"\\mathbb{R}", U'\u211D'},
      {"\\sum", U'\u2211'},
      {"\\cup", U'\u222A'},
      {"\\vee", U'\u2228'},
      {"\\wedge", U'\u2227'},
      {"\\mathbb{Z}", U'\u2124'},
      {"\\supset", U'\u2283'},
      {"\\textasteriskcentered", U'\u2217'},
      {"\\subset", U'\u2282'},
      {"\\leftarrow", U'\u2190'},
      {"\\uparrow", U'\u2191'},
      {"\\rightarrow", U'\u2192'},
      {"\\downarrow", U'\u2193'},
      {"\\sqsubset", U'\u228F'},
      {"\\mid", U'\u2223'},
      {"\\sqsupset", U'\u2290'},
      {"\\cdot", U'\u22C5'},
      {"\\AA", U'\u00C5'},
      {"\\bigvee", U'\u22C1'},
      {"\\bigwedge", U'\u22C0'},
      {"\\doteq", U'\u2250'},
      {"\\dotplus", U'\u2214'},
      {"\\triangle", U'\u25B3'},
      {"\\in", U'\u2208'},
      {"\\mp", U'\u2213'},
      {"\\nexists", U'\u2204'},
      {"\\ni", U'\u220B'},
      {"\\odot", U'\u2299'},
      {"\\oint", U'\u222E'},
      {"\\ominus", U'\u2296'},
      {"\\varnothing", U'\u2205'},
      {"\\infty", U'\u221E'},
      {"\\oplus", U'\u2295'},
      {"\\oslash", U'\u2298'},
      {"\\otimes", U'\u2297'},
      {"\\pm", U'\u00B1'},
      {"\\S", U'\u00A7'},
      {"\\risingdotseq", U'\u2253'},
      {"\\coprod", U'\u2210'},
      {"\\times", U'\u00D7'},
      {"\\uplus", U'\u228E'},
      {"\\cap", U'\u2229'},
      {"\\supseteq", U'\u2287'},
      {"\\circ", U'\u2218'},
      {"\\subseteq", U'\u2286'},
      {"\\leftrightarrow", U'\u2194'},
      {"\\updownarrow", U'\u2195'},
      {"\\rightleftarrows", U'\u21C4'},
      {"\\fallingdotseq", U'\u2252'},
      {"\\doteqdot", U'\u2251'},
      {"\\equiv", U'\u2261'},
      {"\\Leftarrow", U'\u21D0'},
      {"\\Rightarrow", U'\u21D2'},
      {"\\neq", U'\u2260'},
      {"\\leqq", U'\u2266'},
      {"\\ll", U'\u226A'},
      {"\\leq", U'\u2264'},
      {"\\lessgtr", U'\u2276'},
      {"\\lesssim", U'\u2272'},
      {"\\prec", U'\u227A'},
      {"\\div", U'\u00F7'},
      {"\\eqsim", U'\u2242'},
      {"\\geqq", U'\u2267'},
      {"\\gtrless", U'\u2277'},
      {"\\geq", U'\u2265'},
      {"\\gg", U'\u226B'},
      {"\\gtrsim", U'\u2273'},
      {"\\succ", U'\u227B'},
      {"\\cong", U'\u2245'},
      {"\\simeq", U'\u2243'},
      {"\\approx", U'\u2248'},
      {"\\sqsubseteq", U'\u2291'},
      {"\\sqcap", U'\u2293'},
      {"\\dagger", U'\u2020'},
      {"\\parallel", U'\u2225'},
      {"\\sqsupseteq", U'\u2292'},
      {"\\sqcup", U'\u2294'},
      {"\\oiint", U'\u222F'},
      {"\\square", U'\u25A1'},
      {"\\textbullet", U'\u2022'},
      {"\\lll", U'\u22D8'},
      {"\\lessapprox", U'\u2A85'},
      {"\\preceq", U'\u2AAF'},
      {"\\ggg", U'\u22D9'},
      {"\\gtrapprox", U'\u2A86'},
      {"\\succeq", U'\u2AB0'},
      {"\\ddagger", U'\u2021'},
      {"\\propto", U'\u221D'},
      {"\\Leftrightarrow", U'\u21D4'},
      {"\\forall", U'\u2200'},
      {"\\angle", U'\u2220'},
      {"\\dots", U'\u2026'},
      {"\\oiiint", U'\u2230'},
  };
  // Two characters, so it cannot be an entry of the map, which holds one code point for each TeX
  // text.
  if (tex == ":=") return ":=";
  if (tex == "{}^{\\prime\\prime}") return Utf8(U'\u2033');
  if (tex == "{}^{\\prime\\prime\\prime}") return Utf8(U'\u2034');
  auto it = pictures.find(tex);
  if (it != pictures.end()) return Utf8(it->second);
  // This meaning is words rather than a TeX command, and it is matched as a whole.
  if (tex == "degree ring") return Utf8(U'\u00B0');
  // No picture is no error: the row still shows its keys and its TeX beside an empty cell.
  return "";
}

// Each name ends in "over" or "under" because StructureText puts the object straight after it:
// "accent: line over the selection or a new base".
std::string AccentName(CellCode code) {
  switch (code) {
    case AccentLineOver:
      return "line over";
    case AccentLeftArrowOver:
      return "left arrow over";
    case AccentRightArrowOver:
      return "right arrow over";
    case AccentLeftRightArrowOver:
      return "left-right arrow over";
    case AccentLineUnder:
      return "line under";
    case AccentLeftArrowUnder:
      return "left arrow under";
    case AccentRightArrowUnder:
      return "right arrow under";
    case AccentLeftRightArrowUnder:
      return "left-right arrow under";
    case AccentBraceOver:
      return "brace over";
    case AccentBraceUnder:
      return "brace under";
    case AccentWideHatOver:
      return "wide hat over";
    case AccentWideTildeOver:
      return "wide tilde over";
    default:
      throw std::runtime_error("no name for accent " + std::to_string(code));
  }
}

// Describes what a mnemonic inserts, as HTML ready for a table cell. Symbols have a table of their
// own and are skipped before this is called, so the default case serves the remaining kinds with
// the meaning their row carries.
std::string StructureText(const Mnemonic& m) {
  switch (m.kind) {
    case MnemonicKind::Brackets:
      return "brackets " + Delimiter(m.left).first + " " + Delimiter(m.right).first +
             " with one element, the caret inside";
    case MnemonicKind::Matrix: {
      // Two rows, one column, a left brace and no right delimiter give "a matrix of 2 rows and 1
      // column between { and the empty delimiter".
      std::string text = "a matrix of " + std::to_string(m.rows) + " rows and " + std::to_string(m.columns) +
                         (m.columns == 1 ? " column" : " columns") + " between ";
      text += Delimiter(m.left).first;
      // DelimEmpty has no picture, so it is named in words; otherwise the sentence would end after
      // "and".
      text += m.right == DelimEmpty ? " and the empty delimiter" : " and " + Delimiter(m.right).first;
      // A meaning other than the plain word "matrix" says something the size and the delimiters do
      // not, so it is added in brackets.
      if (m.meaning != "matrix") text += " (" + std::string(m.meaning) + ")";
      return EscapeHtml(text);
    }
    case MnemonicKind::AccentOver:
    case MnemonicKind::AccentUnder:
      return "accent: " + AccentName(m.code) + " the selection or a new base";
    default:
      return EscapeHtml(std::string(m.meaning));
  }
}

using Table = std::function<std::string(const LanguageTexts&)>;

// Lists keys pressed alone or with Shift, then the same two columns for the keys held with Ctrl.
// The texts parameter is unused; it is there so that the function fits the Table signature.
std::string PlainTable(const LanguageTexts&) {
  std::ostringstream out;
  out << "<table class=\"keys\">\n<tr><th>Key</th><th>Alone</th><th>With Shift</th></tr>\n";
  // Both loops share this row builder and differ only in the label, which carries the "Ctrl+" for
  // the second group. A command with an empty help text shows as "nothing".
  const auto row = [&](const PlainKey& key, const std::string& label) {
    std::string plain = Description(key.plain);
    // The text for Tab replaces the help of its command in the unshifted column only.
    if (key.key == vk::Tab) plain = "moves to the next field (on release)";
    std::string shifted = Description(key.shifted);
    out << "<tr><td>" << label << "</td><td>" << (plain.empty() ? "nothing" : plain) << "</td><td>"
        << (shifted.empty() ? "nothing" : shifted) << "</td></tr>\n";
  };
  for (const PlainKey& key : PlainKeys()) row(key, Kbd(KeyLabel(key.key)));
  for (const PlainKey& key : CommandPlainKeys()) row(key, Kbd("Ctrl") + "+" + Kbd(KeyLabel(key.key)));
  out << "</table>\n";
  return out.str();
}

// Serves the three tables whose keys are pressed while another key is held. `held` is that key's
// label and `section` the menu section of the language file that has the commands' captions. A
// caption missing there stops the run through Text.
std::string BindingTable(const LanguageTexts& texts, std::span<const KeyBinding> bindings,
                         const std::string& section, const std::string& held) {
  std::ostringstream out;
  out << "<table class=\"keys\">\n<tr><th>Keys</th><th>Command</th><th>What it does</th></tr>\n";
  for (const KeyBinding& binding : bindings) {
    out << "<tr><td>" << Kbd(held) << "+" << Kbd(KeyLabel(binding.key)) << "</td><td>"
        << EscapeHtml(Text(texts, section, std::string(ItemName(binding.command)) + "Eng")) << "</td><td>"
        << Description(binding.command) << "</td></tr>\n";
  }
  out << "</table>\n";
  return out.str();
}

std::string GreekTable(const LanguageTexts&) {
  std::ostringstream out;
  out << "<table class=\"keys\">\n<tr><th>Key</th><th>Alt+G, key</th><th>Alt+S, key</th></tr>\n";
  for (KeyCode key : GreekKeys()) {
    // `first` is the key pressed before the letter and selects the capital or the small alphabet.
    // Every key that GreekKeys lists must have a letter in both; one without ends the run.
    auto letter = [&](KeyCode first) {
      std::optional<CellCode> code = GreekLetter(first, key);
      if (!code) throw std::runtime_error("a Greek key without its letter");
      // 930 is no letter (Greek has no capital final sigma): the program has
      // its square glyph there.
      if (*code == 930) return std::string("<td class=\"sym\">\xE2\x96\xA1</td>");
      // The cell code is used directly as a Unicode code point: 945 is the small alpha and becomes
      // the bytes CE B1.
      return "<td class=\"sym\">" + Utf8(*code) + "</td>";
    };
    out << "<tr><td>" << Kbd(KeyLabel(key)) << "</td>" << letter(kGreekCapitalKey) << letter(kGreekSmallKey)
        << "</tr>\n";
  }
  out << "</table>\n";
  return out.str();
}

std::string StructureTable(const LanguageTexts&) {
  std::ostringstream out;
  out << "<table class=\"keys\">\n<tr><th>Keys</th><th>Inserts</th></tr>\n";
  for (const Mnemonic& m : SymbolMnemonics()) {
    // Symbols go to SymbolTable, which keeps just the kind left out here, so each mnemonic appears
    // in exactly one of the two tables.
    if (m.kind == MnemonicKind::Symbol) continue;
    out << "<tr><td>" << MnemonicKeys(m.keys) << "</td><td>" << StructureText(m) << "</td></tr>\n";
  }
  out << "</table>\n";
  return out.str();
}

std::string SymbolTable(const LanguageTexts&) {
  // Holds addresses of the rows rather than copies, so the storage behind SymbolMnemonics must
  // last until the table is written. The symbols are collected first because the column length
  // depends on their number.
  std::vector<const Mnemonic*> symbols;
  for (const Mnemonic& m : SymbolMnemonics()) {
    if (m.kind == MnemonicKind::Symbol) symbols.push_back(&m);
  }
  // Three tables side by side keep the long list on one screen's width.
  std::ostringstream out;
  out << "<div class=\"columns\">\n";
  // A third of the symbols, rounded up, so that at most three tables result: 7 symbols give 3 per
  // table, split as 3, 3 and 1. With no symbols this is 0, but the loop below then never starts.
  const size_t per = (symbols.size() + 2) / 3;
  for (size_t start = 0; start < symbols.size(); start += per) {
    out << "<table class=\"keys\">\n<tr><th>Keys</th><th></th><th>TeX</th></tr>\n";
    // The upper bound stops the last table at the end of the list when it is shorter than the
    // others.
    for (size_t i = start; i < std::min(symbols.size(), start + per); ++i) {
      const Mnemonic& m = *symbols[i];
      const std::string tex(m.meaning);
      out << "<tr><td>" << MnemonicKeys(m.keys) << "</td><td class=\"sym\">" << SymbolPicture(m.meaning)
          << "</td><td><code>" << EscapeHtml(tex) << "</code></td></tr>\n";
    }
    out << "</table>\n";
  }
  out << "</div>\n";
  return out.str();
}

// One row for each key pressed after L or R. The two columns show what that same key stands for as
// a left and as a right delimiter.
std::string DelimiterTable(const LanguageTexts&) {
  std::ostringstream out;
  out << "<table class=\"keys\">\n<tr><th>Then</th><th>After " << Kbd("L") << "</th><th>After " << Kbd("R")
      << "</th></tr>\n";
  for (const DelimiterChoice& choice : DelimiterChoices()) {
    auto cell = [](CellCode code) {
      auto [picture, name] = Delimiter(code);
      // An empty picture leaves out the bold element and its space, so the empty delimiter shows
      // its name alone.
      return "<td>" + (picture.empty() ? std::string() : "<b>" + EscapeHtml(picture) + "</b> ") + name +
             "</td>";
    };
    out << "<tr><td>" << Kbd(KeyLabel(choice.key)) << "</td>" << cell(choice.left) << cell(choice.right)
        << "</tr>\n";
  }
  out << "</table>\n";
  return out.str();
}

// The main window's keys, as its menus show them.
std::string MainWindowTable(const LanguageTexts& texts) {
  std::ostringstream out;
  out << "<table class=\"keys\">\n<tr><th>Keys</th><th>Command</th><th>What it does</th></tr>\n";
  for (const CommandKey& key : kCommandKeys) {
    std::string keys;
    std::string_view rest = key.keys;
    // Splits the menu's spelling at each plus sign and gives every part its own key cap:
    // "Ctrl+Del" becomes caps for Ctrl and Delete, joined by a plus. Without a further plus,
    // substr takes all that is left and `rest` becomes empty, which ends the loop.
    while (!rest.empty()) {
      const size_t plus = rest.find('+');
      std::string part(rest.substr(0, plus));
      rest = plus == std::string_view::npos ? std::string_view() : rest.substr(plus + 1);
      // The menus shorten this key's name; the page spells it as KeyLabel does in the other
      // tables.
      if (part == "Del") part = "Delete";
      keys += (keys.empty() ? "" : "+") + Kbd(part);
    }
    // The command table holds its names in UTF-16 while the language texts are keyed in UTF-8,
    // hence the conversions before the lookup.
    const std::string caption = Text(texts, Utf16ToUtf8(key.section), Utf16ToUtf8(key.caption) + "Eng");
    out << "<tr><td>" << keys << "</td><td>" << EscapeHtml(caption) << "</td><td>" << EscapeHtml(key.help)
        << "</td></tr>\n";
  }
  out << "</table>\n";
  return out.str();
}

// The names are those a page writes in its markers, so renaming one here means changing the pages
// too. The lambdas fix the arguments of BindingTable, which gives all entries the same signature.
const std::map<std::string, Table>& Tables() {
  static const std::map<std::string, Table> tables = {
      {"plain-keys", PlainTable},
      {"command-keys",
       [](const LanguageTexts& t) { return BindingTable(t, CommandKeys(), "EditorMenu", "Ctrl"); }},
      {"greek-keys", GreekTable},
      {"structure-keys", StructureTable},
      {"symbol-keys", SymbolTable},
      {"bracket-keys",
       [](const LanguageTexts& t) {
         return BindingTable(t, BracketElementKeys(), "BracketMenu", "Caps Lock");
       }},
      {"matrix-keys",
       [](const LanguageTexts& t) { return BindingTable(t, MatrixKeys(), "MatrixMenu", "Caps Lock"); }},
      {"delimiter-keys", DelimiterTable},
      {"main-window-keys", MainWindowTable},
  };
  return tables;
}

}  // namespace

// Parses the language file's text into sections of keys and values. Nothing is trimmed, so blanks
// around a name or a value belong to it. Sections of the same name are merged, and a key that is
// repeated within one keeps its last value.
LanguageTexts ReadLanguageSource(std::string_view text) {
  LanguageTexts texts;
  std::string section;
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    // getline removes only the line feed. A carriage return left at the end would hide the closing
    // bracket of a section line and become part of a value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    size_t equals = line.find('=');
    // Lines without an equals sign, and keys before the first section line, are ignored.
    if (equals == std::string::npos || section.empty()) continue;
    // Only the first equals sign splits: "A=b=c" stores "b=c" under "A".
    texts[section][line.substr(0, equals)] = line.substr(equals + 1);
  }
  return texts;
}

// Copies the page and replaces whatever stands between each opening marker and its end mark by a
// fresh table. Both markers are kept, so the result can be filled again later. Text outside the
// markers passes unchanged.
std::string FillKeyTables(std::string_view page, const LanguageTexts& texts) {
  static constexpr std::string_view kOpen = "<!-- generated: ";
  // The line feed is part of the marker, so an opening marker must be the last thing on its line
  // and the table starts on the next one.
  static constexpr std::string_view kOpenEnd = " -->\n";
  static constexpr std::string_view kClose = "<!-- end generated -->";
  std::string out;
  size_t at = 0;
  for (;;) {
    size_t open = page.find(kOpen, at);
    if (open == std::string_view::npos) break;
    size_t nameEnd = page.find(kOpenEnd, open);
    size_t close = page.find(kClose, open);
    // An end mark before the end of the opening marker means that marker was never finished;
    // taking it would make the name run on into later text.
    if (nameEnd == std::string_view::npos || close == std::string_view::npos || close < nameEnd) {
      throw std::runtime_error("a generated table without its end mark");
    }
    std::string name(page.substr(open + kOpen.size(), nameEnd - open - kOpen.size()));
    auto table = Tables().find(name);
    if (table == Tables().end()) throw std::runtime_error("no key table named " + name);
    // Copies everything since the last stop, the opening marker included. The old table after it
    // is not copied.
    out.append(page.substr(at, nameEnd + kOpenEnd.size() - at));
    out += table->second(texts);
    // Continues at the end mark, not behind it, so that the next append copies it to the page.
    at = close;
  }
  // The rest of the page from the last end mark on, or the whole page when it has no marker.
  out.append(page.substr(at));
  return out;
}

}  // namespace vellumite
