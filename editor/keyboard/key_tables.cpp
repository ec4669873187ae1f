/*
 * Stores the key bindings of the layers as constexpr arrays and answers lookups by walking them
 * from the front. The plain accessors hand out views of the arrays, while GreekLetter and
 * ChosenDelimiter resolve a pair of keys, the first choosing the alphabet or the side and the
 * second the entry. FindMnemonic takes a longer sequence, turns each key into a character with
 * NormaliseSymbolKey and compares the result with the table. Nothing here changes at run time, so
 * the lookups may come in any order, and a failed one yields an empty optional or a null pointer.
 */
#include "editor/keyboard/key_tables.h"

#include <array>
#include <string>

namespace vellumite {
namespace {

using C = KeyCommand;

// The third column is the action with Shift; Nothing there means this table gives Shift with
// Backspace, Enter or Delete no action of its own.
constexpr PlainKey kPlainKeys[] = {
    {vk::Backspace, C::DeleteBackward, C::Nothing},
    {vk::Tab, C::Nothing, C::Nothing},  // the focus moves on the release
    {vk::Enter, C::BreakLine, C::Nothing},
    {vk::PageUp, C::PageUp, C::ExtendPageUp},
    {vk::PageDown, C::PageDown, C::ExtendPageDown},
    {vk::End, C::MoveEnd, C::ExtendEnd},
    {vk::Home, C::MoveHome, C::ExtendHome},
    {vk::Left, C::MoveLeft, C::ExtendLeft},
    {vk::Up, C::MoveUp, C::ExtendUp},
    {vk::Right, C::MoveRight, C::ExtendRight},
    {vk::Down, C::MoveDown, C::ExtendDown},
    {vk::Delete, C::DeleteForward, C::Nothing},
};

// Home and End also stand in kPlainKeys, where they work on the line; these rows make them work on
// the whole letter. They are kept apart from kCommandKeys because a KeyBinding has no place for a
// Shift form.
constexpr PlainKey kCommandPlainKeys[] = {
    {vk::Home, C::MoveLetterStart, C::ExtendLetterStart},
    {vk::End, C::MoveLetterEnd, C::ExtendLetterEnd},
};

// The main keys and the number pad have separate codes, so each zoom command needs two rows.
// Letters are given as capitals, which is how key codes name them whatever Shift does.
constexpr KeyBinding kCommandKeys[] = {
    {vk::Enter, C::Send},
    {vk::Left, C::ScrollLeft},
    {vk::Right, C::ScrollRight},
    {vk::Up, C::ScrollUp},
    {vk::Down, C::ScrollDown},
    {vk::Delete, C::Remove},
    {'A', C::SelectAll},
    {'C', C::Copy},
    {'D', C::Delete},
    {'Q', C::Close},
    {'S', C::SaveAs},
    {'V', C::Paste},
    {'X', C::Cut},
    {'Y', C::Redo},
    {'Z', C::Undo},
    {vk::F5, C::EditAddress},
    {vk::F6, C::EditSubject},
    {vk::F7, C::EditAttach},
    // The view keys: none of them is a key of another layer's sequence
    // under Ctrl alone. Shift plays no part (Ctrl + "+" is Ctrl + =).
    {vk::Equals, C::ZoomIn},
    {vk::NumpadPlus, C::ZoomIn},
    {vk::Minus, C::ZoomOut},
    {vk::NumpadMinus, C::ZoomOut},
    {vk::Digit0, C::ZoomReset},
    {vk::Numpad0, C::ZoomReset},
};

// L, R and D also occur in kMatrixKeys with other commands, so the caller has to pick the table by
// where the caret stands before it looks up the key.
constexpr KeyBinding kBracketElementKeys[] = {
    {'L', C::InsertLeftElement},
    {'R', C::InsertRightElement},
    {'D', C::RemoveElement},
};

// A and B add a row above or below, while C and D remove the column or the row; D therefore
// removes something different here than in a bracket element.
constexpr KeyBinding kMatrixKeys[] = {
    {'L', C::InsertLeftCol}, {'R', C::InsertRightCol}, {'A', C::InsertUpRow},
    {'B', C::InsertDownRow}, {'C', C::RemoveCol},      {'D', C::RemoveRow},
};

// Position 17 is the Insert key: capital 930 is unused and small 962 is the
// final sigma.
constexpr KeyCode kGreekKeys[] = {'A', 'B', 'G', 'D', 'E',        'Z', 'H', 'Q', 'I', 'K', 'L', 'M', 'N',
                                  'X', 'O', 'P', 'R', vk::Insert, 'S', 'T', 'U', 'F', 'C', 'J', 'W'};

constexpr DelimiterChoice kDelimiterChoices[] = {
    {'A', DelimLeftParen, DelimRightParen},
    {'B', DelimLeftSquare, DelimRightSquare},
    {'C', DelimLeftBrace, DelimRightBrace},
    {'D', DelimLeftAngle, DelimRightAngle},
    {'E', DelimLeftFloor, DelimRightFloor},
    {'F', DelimLeftCeiling, DelimRightCeiling},
    {'G', DelimUpArrow, DelimDownArrow},
    {'H', DelimDoubleUpArrow, DelimDoubleDownArrow},
    {'I', DelimSlash, DelimBackslash},
    {'K', DelimBar, DelimDoubleBar},
    {'M', DelimUpDownArrow, DelimDoubleUpDownArrow},
    {'N', DelimEmpty, DelimEmpty},
};

using K = MnemonicKind;

// Leaves the delimiters and the matrix size at their zero defaults, which a plain symbol does not
// use.
constexpr Mnemonic Sym(std::string_view keys, CellCode code, std::string_view meaning) {
  return Mnemonic{keys, K::Symbol, code, meaning};
}

// Keys are spelled in the output of NormaliseSymbolKey, so "{" means the Left arrow key and "."
// the Down arrow, and a character that function never returns could not be matched. Structures
// must stay ahead of the symbols. One entry may begin another, as "oi", "oii" and "oiii" do,
// because a lookup compares whole sequences. An entry of more than four keys also needs a larger
// kLongestMnemonic.
constexpr Mnemonic kMnemonics[] = {
    // Structures.
    {"f", K::Fraction, 0, "fraction"},
    {"sq", K::Root, 0, "root"},
    {"ti", K::UpperIndex, 0, "superscript"},
    {"bi", K::LowerIndex, 0, "subscript"},
    {"tbi", K::Indices, 0, "superscript and subscript"},
    {"te", K::OverSet, 0, "over-set"},
    {"be", K::UnderSet, 0, "under-set"},
    {"tbe", K::OverUnderSet, 0, "over-under set"},
    {"br", K::Brackets, 0, "brackets", DelimLeftParen, DelimRightParen, 0, 0},
    {"m", K::Matrix, 0, "matrix", DelimLeftParen, DelimRightParen, 2, 2},
    {"eq", K::Matrix, 0, "system with a left brace", DelimLeftBrace, DelimEmpty, 2, 1},
    {"eqs", K::Matrix, 0, "system with a left bracket", DelimLeftSquare, DelimEmpty, 2, 1},
    {"1", K::AccentOver, AccentLineOver, "accent over"},
    {"2", K::AccentOver, AccentRightArrowOver, "accent over"},
    {"3", K::AccentOver, AccentLeftArrowOver, "accent over"},
    {"4", K::AccentOver, AccentLeftRightArrowOver, "accent over"},
    {"5", K::AccentOver, AccentBraceOver, "accent over"},
    {"6", K::AccentOver, AccentWideHatOver, "accent over"},
    {"7", K::AccentOver, AccentWideTildeOver, "accent over"},
    {"1'", K::AccentUnder, AccentLineUnder, "accent under"},
    {"2'", K::AccentUnder, AccentRightArrowUnder, "accent under"},
    {"3'", K::AccentUnder, AccentLeftArrowUnder, "accent under"},
    {"4'", K::AccentUnder, AccentLeftRightArrowUnder, "accent under"},
    {"5'", K::AccentUnder, AccentBraceUnder, "accent under"},
    // Symbols, one key.
    Sym("c", 60166, "\\mathbb{C}"),
    Sym("d", kPartial, "\\partial"),
    Sym("e", 60162, "\\exists"),
    Sym("g", 60180, "\\nabla"),
    Sym("h", kHBar, "\\hbar"),
    Sym("i", 60173, "\\int"),
    Sym("k", 60165, "\\Bbbk"),
    Sym("n", 60167, "\\mathbb{N}"),
    Sym("o", 60152, "\\bigcirc"),
    Sym("p", 60178, "\\prod"),
    Sym("q", 60168, "\\mathbb{Q}"),
    Sym("r", 60169, "\\mathbb{R}"),
    Sym("s", 60177, "\\sum"),
    Sym("u", 60147, "\\cup"),
    Sym("v", 60158, "\\vee"),
    Sym("w", 60159, "\\wedge"),
    Sym("z", 60170, "\\mathbb{Z}"),
    Sym("0", 60102, "\\supset"),
    Sym("8", GlyphAsterisk, "\\textasteriskcentered"),
    Sym("9", 60101, "\\subset"),
    Sym("*", GlyphAsterisk, "\\textasteriskcentered"),
    Sym("{", 60190, "\\leftarrow"),
    Sym("^", DelimUpArrow, "\\uparrow"),
    Sym("}", 60189, "\\rightarrow"),
    Sym(".", DelimDownArrow, "\\downarrow"),
    Sym("[", 60105, "\\sqsubset"),
    Sym("|", 60196, "\\mid"),
    Sym("]", 60106, "\\sqsupset"),
    Sym("'", 60141, "\\cdot"),
    // Two keys.
    Sym("ao", kAngstrom, "\\AA"),
    Sym("bv", 60171, "\\bigvee"),
    Sym("bw", 60172, "\\bigwedge"),
    Sym("de", 60185, "\\doteq"),
    Sym("dg", kDegreeRing, "degree ring"),
    Sym("dp", 60145, "\\dotplus"),
    Sym("gg", kTriangle, "\\triangle"),
    Sym("in", 60109, "\\in"),
    Sym("mp", 60139, "\\mp"),
    Sym("ne", 60163, "\\nexists"),
    Sym("ni", 60110, "\\ni"),
    Sym("od", 60156, "\\odot"),
    Sym("oi", 60174, "\\oint"),
    Sym("om", 60154, "\\ominus"),
    Sym("on", 60164, "\\varnothing"),
    Sym("oo", 60199, "\\infty"),
    Sym("op", 60153, "\\oplus"),
    Sym("os", 60157, "\\oslash"),
    Sym("ot", 60155, "\\otimes"),
    Sym("pm", 60138, "\\pm"),
    Sym("pp", 167, "\\S"),
    Sym("p=", 60186, "\\risingdotseq"),
    Sym("p'", 60179, "\\coprod"),
    Sym("tt", 60140, "\\times"),
    Sym("up", 60151, "\\uplus"),
    Sym("u'", 60148, "\\cap"),
    Sym("0-", 60104, "\\supseteq"),
    Sym("88", 60144, "\\circ"),
    Sym("9-", 60103, "\\subseteq"),
    Sym("**", 60144, "\\circ"),
    Sym("{}", 60191, "\\leftrightarrow"),
    Sym("^.", DelimUpDownArrow, "\\updownarrow"),
    Sym("}{", 60192, "\\rightleftarrows"),
    Sym(":=", 60184, ":="),
    Sym("=p", 60187, "\\fallingdotseq"),
    Sym("=:", 60188, "\\doteqdot"),
    Sym("==", kIdentical, "\\equiv"),
    Sym("=<", 60194, "\\Leftarrow"),
    Sym("=>", 60193, "\\Rightarrow"),
    Sym("=|", kNotEqual, "\\neq"),
    Sym("<=", 60111, "\\leqq"),
    Sym("<<", 60124, "\\ll"),
    Sym("<-", 60113, "\\leq"),
    Sym("<>", 60129, "\\lessgtr"),
    Sym("<~", 60119, "\\lesssim"),
    Sym("<'", 60115, "\\prec"),
    Sym("-:", 60146, "\\div"),
    Sym("-~", 60133, "\\eqsim"),
    Sym(">=", 60112, "\\geqq"),
    Sym("><", 60130, "\\gtrless"),
    Sym(">-", 60114, "\\geq"),
    Sym(">>", 60126, "\\gg"),
    Sym(">~", 60120, "\\gtrsim"),
    Sym(">'", 60116, "\\succ"),
    Sym("~=", 60134, "\\cong"),
    Sym("~-", 60132, "\\simeq"),
    Sym("~~", 60135, "\\approx"),
    Sym("[-", 60107, "\\sqsubseteq"),
    Sym("['", 60150, "\\sqcap"),
    Sym("|-", 60197, "\\dagger"),
    Sym("||", 60137, "\\parallel"),
    Sym("]-", 60108, "\\sqsupseteq"),
    Sym("]'", 60149, "\\sqcup"),
    Sym("''", 60182, "{}^{\\prime\\prime}"),
    // Three and four keys.
    Sym("oii", 60175, "\\oiint"),
    Sym("'''", 60183, "{}^{\\prime\\prime\\prime}"),
    Sym("ggg", kSmallSquare, "\\square"),
    Sym("***", 60143, "\\textbullet"),
    Sym("888", 60143, "\\textbullet"),
    Sym("<<<", 60127, "\\lll"),
    Sym("<~~", 60121, "\\lessapprox"),
    Sym("<'-", 60117, "\\preceq"),
    Sym(">>>", 60128, "\\ggg"),
    Sym(">~~", 60122, "\\gtrapprox"),
    Sym(">'-", 60118, "\\succeq"),
    Sym("|--", 60198, "\\ddagger"),
    Sym("pro", 60136, "\\propto"),
    Sym("=<>", 60195, "\\Leftrightarrow"),
    Sym("all", 60161, "\\forall"),
    Sym("ang", 60181, "\\angle"),
    Sym("ddd", 60160, "\\dots"),
    Sym("oiii", 60176, "\\oiiint"),
};

// The longest mnemonic; longer sequences match nothing.
constexpr size_t kLongestMnemonic = 4;

}  // namespace

// These accessors return views of static arrays, so nothing is copied and the spans stay valid for
// as long as the program runs.
std::span<const PlainKey> PlainKeys() { return kPlainKeys; }
std::span<const KeyBinding> CommandKeys() { return kCommandKeys; }
std::span<const PlainKey> CommandPlainKeys() { return kCommandPlainKeys; }
std::span<const KeyBinding> BracketElementKeys() { return kBracketElementKeys; }
std::span<const KeyBinding> MatrixKeys() { return kMatrixKeys; }
std::span<const KeyCode> GreekKeys() { return kGreekKeys; }
std::span<const DelimiterChoice> DelimiterChoices() { return kDelimiterChoices; }
std::span<const Mnemonic> SymbolMnemonics() { return kMnemonics; }

// The place of the second key in kGreekKeys is the offset from the base, so moving an entry
// changes the letters typed. G then B is 913 + 1 = 914, and S then W, the last entry, is 945 + 24
// = 969.
std::optional<CellCode> GreekLetter(KeyCode first, KeyCode second) {
  CellCode base = 0;
  if (first == kGreekCapitalKey) {
    base = kGreekCapitalBase;
  } else if (first == kGreekSmallKey) {
    base = kGreekSmallBase;
  } else {
    return std::nullopt;
  }
  for (size_t i = 0; i < std::size(kGreekKeys); ++i) {
    if (kGreekKeys[i] == second) return static_cast<CellCode>(base + i);
  }
  return std::nullopt;
}

// L then A gives DelimLeftParen and R then A gives DelimRightParen. The optional keeps a chosen
// DelimEmpty apart from a second key that has no row.
std::optional<CellCode> ChosenDelimiter(KeyCode first, KeyCode second) {
  if (first != 'L' && first != 'R') return std::nullopt;
  for (const DelimiterChoice& choice : kDelimiterChoices) {
    if (choice.key == second) return first == 'L' ? choice.left : choice.right;
  }
  return std::nullopt;
}

char NormaliseSymbolKey(KeyCode key) {
  if (vk::IsLetter(key)) return static_cast<char>(key - 'A' + 'a');
  // The key code is returned as the character itself, which relies on the digit keys having the
  // codes of '0' to '9'.
  if (key >= vk::Digit0 && key <= vk::Digit0 + 9) return static_cast<char>(key);
  switch (key) {
    case vk::NumpadMultiply:
      return '*';
    // The arrow keys borrow characters that no other key produces here. Down can take '.' because
    // the period key below gives '>'.
    case vk::Left:
      return '{';
    case vk::Up:
      return '^';
    case vk::Right:
      return '}';
    case vk::Down:
      return '.';
    // Each punctuation key has one fixed character, for some the one typed with Shift (: < > ~ |)
    // and for others the plain one (= - [ ] '). The mnemonics must use exactly these.
    case vk::Semicolon:
      return ':';
    case vk::Equals:
      return '=';
    case vk::Comma:
      return '<';
    case vk::Minus:
      return '-';
    case vk::Period:
      return '>';
    case vk::Grave:
      return '~';
    case vk::LeftBracket:
      return '[';
    case vk::Backslash:
      return '|';
    case vk::RightBracket:
      return ']';
    case vk::Apostrophe:
      return '\'';
    default:
      return 0;
  }
}

// Matches the whole sequence, never a beginning of it. The pointer returned leads into kMnemonics,
// so the caller does not own it and it stays valid.
const Mnemonic* FindMnemonic(std::span<const KeyCode> keys) {
  // The length check also protects the array below, which has room for four characters; a fifth
  // key returns before anything is written.
  if (keys.empty() || keys.size() > kLongestMnemonic) return nullptr;
  std::array<char, kLongestMnemonic> text{};
  for (size_t i = 0; i < keys.size(); ++i) {
    text[i] = NormaliseSymbolKey(keys[i]);
    // One key without a character fails the whole sequence; skipping it would let a different,
    // shorter mnemonic match.
    if (text[i] == 0) return nullptr;
  }
  // The length is passed explicitly because four keys fill the array and leave no terminating
  // zero. With two keys, O and I, the view is "oi" and leaves out the unused zeros.
  const std::string_view wanted(text.data(), keys.size());
  // The first equal entry wins, so a second row with the same keys would never be reached.
  for (const Mnemonic& mnemonic : kMnemonics) {
    if (mnemonic.keys == wanted) return &mnemonic;
  }
  return nullptr;
}

}  // namespace vellumite
