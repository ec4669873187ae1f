/*
 * Turns one character code into the TeX source that prints it, with one string for math mode (a
 * formula zone) and another for running text. Small helpers build these pairs, and the Table
 * constructor stores them in arrays indexed by the code's offset within its range; Find selects
 * the array, or one of the entries held on their own. TeXSpelling then picks one string of the
 * pair, or reports that the code has none. The table is built on first use and only read
 * afterwards, so the views handed out stay valid as long as it lives. AccentName works without the
 * table and maps accent codes to bare command names.
 */
#include "tex/tex_spelling.h"

#include <array>
#include <cctype>
#include <string>

namespace vellumite {

namespace {

// Both forms of one spelling; `known` is false for codes that pass unchanged.
struct Spelled {
  // Written inside a formula zone, where TeX is already in math mode.
  std::u16string zone;
  // Written outside zones; a math-only spelling brings its own "$" pair here.
  std::u16string text;
  bool known = false;
};

// Copies unit by unit, so it is right for ASCII only: where char is signed, a byte above 0x7F
// would widen to a wrong unit.
std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// In text TeX swallows the spaces after a command whose name is letters:
// such a command ends with "{}" there instead of its space, so "\S b" keeps
// the word space after the sign. After a command of one sign ("\#") TeX
// keeps a space and prints it, so there it is left out. (In math spaces do
// not count.)
std::u16string TextForm(std::string_view text) {
  // A one-sign command: "\# " has size 3 and no letter at index 1, so it becomes "\#". "\S " also
  // has size 3 but falls through to the letter case below.
  if (text.size() == 3 && text[0] == '\\' && !std::isalpha(static_cast<unsigned char>(text[1])) &&
      text[2] == ' ')
    return Widen(text.substr(0, 2));
  // Nothing to protect without a trailing space: "(" and "\textdegree{}" pass as they are, and so
  // do two-unit texts such as "/ ".
  if (text.size() < 3 || text.back() != ' ') return Widen(text);
  // Walks back from the final space over the letters before it. For "\S " start goes from 2 to 1,
  // just after the backslash.
  size_t start = text.size() - 1;
  while (start > 0 && std::isalpha(static_cast<unsigned char>(text[start - 1]))) --start;
  // Only a run of letters directly behind a backslash is a command name. The first test means no
  // letters stood before the space; the second means they reach the beginning, and it must come
  // before the read of text[start - 1].
  if (start == text.size() - 1 || start == 0 || text[start - 1] != '\\') return Widen(text);
  // Drops the space and ends the name with an empty group: "\textless " becomes "\textless{}".
  return Widen(text.substr(0, text.size() - 1)) + u"{}";
}

// A command that TeX knows only in math mode.
Spelled MathCommand(std::string_view name) {
  // The space ends the command name, so that a letter following in the zone is not read as part of
  // it: "\leq " before "x" must not become "\leqx".
  const std::u16string command = u"\\" + Widen(name) + u" ";
  // The text form does not go through TextForm: the space stands inside the "$" pair, where TeX
  // ignores it, and the closing "$" protects the word space that follows.
  return {command, u"$" + command + u"$", true};
}

// A math-mode text written as it stands in a zone and inside "$" elsewhere.
Spelled MathText(std::string_view math) {
  // No space is added here; a caller whose text needs one at its end includes it.
  const std::u16string zone = Widen(math);
  return {zone, u"$" + zone + u"$", true};
}

// A spelling that serves in both modes.
Spelled Both(std::string_view both) { return {Widen(both), TextForm(both), true}; }

// Only the text form is adjusted for spaces; the zone form is stored exactly as given.
Spelled Forms(std::string_view zone, std::string_view text) { return {Widen(zone), TextForm(text), true}; }

// A command valid in both modes, written "\name ".
Spelled AnyCommand(std::string_view name) { return Both("\\" + std::string(name) + " "); }

// Each slot starts with known == false and stays so unless the constructor fills it, which is how
// '<' or a plain letter in the ASCII range passes unchanged.
struct Table {
  // Indexed by the code itself; the other arrays subtract the first code of their range.
  std::array<Spelled, 128> ascii;
  std::array<Spelled, kLastSymbolGlyph - kFirstSymbolGlyph + 1> symbols;
  std::array<Spelled, kLastDelimiter - kFirstDelimiter + 1> delimiters;
  // Codes 913 to 969, capital alpha to small omega: 57 slots, as many as kGreekNames has entries.
  std::array<Spelled, 969 - 913 + 1> greek;
  Spelled section, degree, angstrom, square, hbar, partial, triangle, notEqual, identical;

  // Later assignments replace earlier ones, so entries that break the pattern of a name list are
  // set after the loop over that list.
  Table() {
    // Characters TeX would read as commands, parameters or accents.
    for (char c : std::string_view("#$%&_{}"))
      ascii[static_cast<unsigned char>(c)] = Both(std::string("\\") + c + " ");
    // \textquotedbl and the three commands after it are text commands, so the zone form wraps them
    // in \text. Their text forms already end in "{}", and TextForm leaves them alone.
    ascii['"'] = Forms("\\text{\\textquotedbl}", "\\textquotedbl{}");
    ascii['^'] = Forms("\\text{\\textasciicircum}", "\\textasciicircum{}");
    ascii['`'] = Forms("\\text{\\textasciigrave}", "\\textasciigrave{}");
    ascii['~'] = Forms("\\text{\\textasciitilde}", "\\textasciitilde{}");
    // A bare bar is an ordinary math symbol in a zone, while text uses the named command.
    ascii['|'] = Forms("|", "\\textbar{}");
    ascii['\\'] = Forms("\\setminus ", "\\textbackslash ");

    // The position in this list is the code's offset from kFirstSymbolGlyph, so inserting or
    // removing a name shifts every later symbol. An empty name holds the place of a code that is
    // spelled separately below.
    static constexpr std::array<std::string_view, 99> kSymbolNames = {"subset",
                                                                      "supset",
                                                                      "subseteq",
                                                                      "supseteq",
                                                                      "sqsubset",
                                                                      "sqsupset",
                                                                      "sqsubseteq",
                                                                      "sqsupseteq",
                                                                      "in",
                                                                      "ni",
                                                                      "leqq",
                                                                      "geqq",
                                                                      "leq",
                                                                      "geq",
                                                                      "prec",
                                                                      "succ",
                                                                      "preceq",
                                                                      "succeq",
                                                                      "lesssim",
                                                                      "gtrsim",
                                                                      "lessapprox",
                                                                      "gtrapprox",
                                                                      "",
                                                                      "ll",
                                                                      "",
                                                                      "gg",
                                                                      "lll",
                                                                      "ggg",
                                                                      "lessgtr",
                                                                      "gtrless",
                                                                      "sim",
                                                                      "simeq",
                                                                      "eqsim",
                                                                      "cong",
                                                                      "approx",
                                                                      "propto",
                                                                      "parallel",
                                                                      "pm",
                                                                      "mp",
                                                                      "times",
                                                                      "cdot",
                                                                      "",
                                                                      "",
                                                                      "circ",
                                                                      "dotplus",
                                                                      "div",
                                                                      "cup",
                                                                      "cap",
                                                                      "sqcup",
                                                                      "sqcap",
                                                                      "uplus",
                                                                      "bigcirc",
                                                                      "oplus",
                                                                      "ominus",
                                                                      "otimes",
                                                                      "odot",
                                                                      "oslash",
                                                                      "vee",
                                                                      "wedge",
                                                                      "",
                                                                      "forall",
                                                                      "exists",
                                                                      "nexists",
                                                                      "varnothing",
                                                                      "Bbbk",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "bigvee",
                                                                      "bigwedge",
                                                                      "int",
                                                                      "oint",
                                                                      "oiint",
                                                                      "oiiint",
                                                                      "sum",
                                                                      "prod",
                                                                      "coprod",
                                                                      "nabla",
                                                                      "angle",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "doteq",
                                                                      "risingdotseq",
                                                                      "fallingdotseq",
                                                                      "doteqdot",
                                                                      "rightarrow",
                                                                      "leftarrow",
                                                                      "leftrightarrow",
                                                                      "rightleftarrows",
                                                                      "Rightarrow",
                                                                      "Leftarrow",
                                                                      "Leftrightarrow",
                                                                      "mid",
                                                                      "dagger",
                                                                      "ddagger",
                                                                      "infty"};
    // Skips the empty names, leaving their slots unknown until the assignments below fill them.
    for (size_t i = 0; i < kSymbolNames.size(); ++i)
      if (!kSymbolNames[i].empty()) symbols[i] = MathCommand(kSymbolNames[i]);
    // Returns a reference into the array so that an assignment lands in the table. The index is
    // not checked: the code must lie in the symbol glyph range.
    auto symbol = [this](CellCode code) -> Spelled& { return symbols[code - kFirstSymbolGlyph]; };
    // The empty name at index 22 keeps this code's place, and the one at index 24 that of 60125.
    // The relation needs no command in a zone; its text form ends up as "\textless{}".
    symbol(60123) = Forms("< ", "\\textless ");
    symbol(60125) = Forms("> ", "\\textgreater ");
    symbol(60142) = Forms("\\ast ", "\\textasteriskcentered ");
    symbol(60143) = Forms("\\bullet ", "\\textbullet ");
    symbol(60160) = AnyCommand("dots");
    static constexpr std::array<std::string_view, 5> kBlackboard = {"C", "N", "Q", "R", "Z"};
    // Consecutive codes: 60166 is C, 60167 is N, and so on up to 60170 for Z.
    for (size_t i = 0; i < kBlackboard.size(); ++i)
      symbol(static_cast<CellCode>(60166 + i)) = MathText("\\mathbb{" + std::string(kBlackboard[i]) + "} ");
    // The empty base carries the primes, so they do not collide with a superscript already on the
    // symbol before them. The structure pass knows this code and 60183 by number and separates a
    // script that follows them; a change of spelling has to fit that.
    symbol(60182) = MathText("{}^{\\prime\\prime}");
    symbol(60183) = MathText("{}^{\\prime\\prime\\prime}");
    symbol(60184) = Both(":=");

    // Same unchecked indexing as for symbols, over the delimiter range. In a bracket structure the
    // structure pass writes \left, \middle or \right directly before the zone form, so each must
    // begin with something TeX accepts as a delimiter.
    auto delimiter = [this](CellCode code) -> Spelled& { return delimiters[code - kFirstDelimiter]; };
    // The zone form keeps its space; in text TextForm shortens it to "\{".
    delimiter(DelimLeftBrace) = Both("\\{ ");
    delimiter(DelimRightBrace) = Both("\\} ");
    // Angle brackets, not the relations < and >.
    delimiter(DelimLeftAngle) = MathCommand("langle");
    delimiter(DelimRightAngle) = MathCommand("rangle");
    delimiter(DelimLeftFloor) = MathCommand("lfloor");
    delimiter(DelimRightFloor) = MathCommand("rfloor");
    delimiter(DelimLeftCeiling) = MathCommand("lceil");
    delimiter(DelimRightCeiling) = MathCommand("rceil");
    delimiter(DelimBackslash) = MathCommand("backslash");
    delimiter(DelimLeftSquare) = AnyCommand("lbrack");
    // Named rather than written as a bare bracket: inside the "[...]" of \sqrt a bare one would
    // end the degree, and the structure pass looks only for the ASCII code when it decides to
    // brace a degree.
    delimiter(DelimRightSquare) = AnyCommand("rbrack");
    delimiter(DelimLeftParen) = Both("(");
    delimiter(DelimRightParen) = Both(")");
    delimiter(DelimBar) = MathCommand("vert");
    delimiter(DelimDoubleBar) = MathCommand("Vert");
    delimiter(DelimUpArrow) = MathCommand("uparrow");
    delimiter(DelimDoubleUpArrow) = MathCommand("Uparrow");
    delimiter(DelimSlash) = Both("/ ");
    delimiter(DelimUpDownArrow) = MathCommand("updownarrow");
    delimiter(DelimDoubleUpDownArrow) = MathCommand("Updownarrow");
    delimiter(DelimDownArrow) = MathCommand("downarrow");
    delimiter(DelimDoubleDownArrow) = MathCommand("Downarrow");
    // After \left, \middle or \right TeX takes a period as the delimiter that prints nothing.
    delimiter(DelimEmpty) = Both(". ");

    // Greek: capitals with a Latin look-alike are that letter, the rest
    // commands; 930 is the palette's small square, 962 the final sigma.
    static constexpr std::array<std::string_view, 57> kGreekNames = {
        "A",       "B",     "Gamma",   "Delta", "E",     "Z",     "H",       "Theta", "I",     "K",
        "Lambda",  "M",     "N",       "Xi",    "O",     "Pi",    "P",       "",      "Sigma", "T",
        "Upsilon", "Phi",   "X",       "Psi",   "Omega", "",      "",        "",      "",      "",
        "",        "",      "alpha",   "beta",  "gamma", "delta", "epsilon", "zeta",  "eta",   "theta",
        "iota",    "kappa", "lambda",  "mu",    "nu",    "xi",    "o",       "pi",    "rho",   "varsigma",
        "sigma",   "tau",   "upsilon", "phi",   "chi",   "psi",   "omega"};
    // Index i stands for code 913 + i: index 17 is 930, left empty here, and index 49 is 962,
    // "varsigma".
    for (size_t i = 0; i < kGreekNames.size(); ++i) {
      const std::string_view name = kGreekNames[i];
      if (name.empty()) continue;
      // The length of the name tells a letter from a command: "A" is written as it stands in both
      // modes, while "Gamma" becomes "\Gamma " in a zone and "$\Gamma $" in text.
      greek[i] = name.size() == 1 ? Both(name) : MathCommand(name);
    }
    section = AnyCommand("S");
    // The outer braces make the ring one closed item, so a superscript after it attaches to the
    // group; without them TeX would see two superscripts on the same empty base and stop.
    degree = Forms("{{}^o}", "\\textdegree{}");
    angstrom = Forms("\\text{\\AA}", "\\AA{}");
    square = MathCommand("square");
    // Find has no case of its own for the square; it is reached through this Greek slot, which the
    // loop above skipped.
    greek[kSmallSquare - 913] = square;
    hbar = MathCommand("hbar");
    partial = MathCommand("partial");
    triangle = MathCommand("triangle");
    notEqual = MathCommand("neq");
    identical = MathCommand("equiv");
  }

  // Null means the code lies outside all ranges and single entries. A result that is not null may
  // still be an unfilled slot, as for 'a', so the caller has to test known as well.
  const Spelled* Find(CellCode code) const {
    if (code < ascii.size()) return &ascii[code];
    if (code >= 913 && code <= 969) return &greek[code - 913];
    if (IsSymbolGlyph(code)) return &symbols[code - kFirstSymbolGlyph];
    if (IsDelimiter(code)) return &delimiters[code - kFirstDelimiter];
    // Codes that lie apart from the ranges above and so have entries of their own.
    switch (code) {
      case 167:
        return &section;
      case kDegreeRing:
        return &degree;
      case kAngstrom:
        return &angstrom;
      case kHBar:
        return &hbar;
      case kPartial:
        return &partial;
      case kTriangle:
        return &triangle;
      case kNotEqual:
        return &notEqual;
      case kIdentical:
        return &identical;
      default:
        return nullptr;
    }
  }
};

// The local static is constructed on the first call, once even when threads race for it, and is
// destroyed only at program exit.
const Table& Spellings() {
  static const Table table;
  return table;
}

}  // namespace

// Returns nullopt, not an empty view, when there is no spelling, so a caller can tell "write the
// character itself" from a text.
std::optional<std::u16string_view> TeXSpelling(CellCode code, bool inZone) {
  const Spelled* spelled = Spellings().Find(code);
  if (spelled == nullptr || !spelled->known) return std::nullopt;
  // Both branches name strings stored in the table, so the view refers to those and not to a
  // temporary copy.
  return std::u16string_view(inZone ? spelled->zone : spelled->text);
}

// Gives the name without its backslash, and an empty view for a code that is no accent. The list
// must follow the order of the accent codes from kFirstAccent on.
std::u16string_view AccentName(CellCode accent) {
  static constexpr std::array<std::u16string_view, kLastAccent - kFirstAccent + 1> kNames = {
      u"overline",  u"overleftarrow",  u"overrightarrow",  u"overleftrightarrow",
      u"underline", u"underleftarrow", u"underrightarrow", u"underleftrightarrow",
      u"overbrace", u"underbrace",     u"widehat",         u"widetilde"};
  // Has to come before the lookup, since the subtraction below is only a valid index for accent
  // codes.
  if (!IsAccent(accent)) return {};
  return kNames[accent - kFirstAccent];
}

}  // namespace vellumite
