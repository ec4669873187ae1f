/*
 * Builds the lookup tables that turn TeX command names into the actions and codes the reader works
 * with. One Names object, made on the first lookup, scans the export's spellings of the single
 * codes in both modes, then adds hand-written aliases, synonyms, operator names and commands with
 * text arguments. The maps are filled with emplace, which leaves an existing key alone, so the
 * order of these steps is the order of precedence. After that the tables are constant, and the
 * lookup functions at the end answer from them with nullptr or 0 for an unknown name.
 */
#include "tex_read/tex_names.h"

#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>

#include "tex/tex_spelling.h"

namespace vellumite::tex_read {

namespace {

// ASCII letters only. This decides where a control word ends, so it has to agree with the letter
// test the reader uses when it cuts names out of its input.
constexpr bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The command a spelling of the export is: "\name " or "\name{}" or "\name"
// (a control word), "\x " or "\x" (a control symbol). Empty for spellings of
// another form (plain characters, "$..$", "\mathbb{R} ", "{{}^o}").
std::u16string_view CommandOfSpelling(std::u16string_view spelling) {
  // The size test also protects the read of spelling[1] below; a lone backslash has no name.
  if (spelling.size() < 2 || spelling[0] != u'\\') return {};
  size_t end = 1;
  if (IsLetter(spelling[1])) {
    while (end < spelling.size() && IsLetter(spelling[end])) ++end;
  } else {
    // A control symbol is the backslash and exactly one character, so a letter after it belongs to
    // the rest and not to the name.
    end = 2;
  }
  // What follows the name decides the form. For "\alpha " end is 6 and the rest is one space, so
  // the result is "alpha". For "\mathbb{R} " end is 7 and the rest is "{R} ", so the result is
  // empty and the spelling is not taken for a plain command.
  const std::u16string_view rest = spelling.substr(end);
  if (rest.empty() || rest == u" " || rest == u"{}") return spelling.substr(1, end - 1);
  return {};
}

using NameMap = std::unordered_map<std::u16string_view, Command>;

// One hand-written table row. The name has no backslash and is a view of a literal, so it can
// serve as a map key without a copy.
struct Alias {
  std::u16string_view name;
  Command command;
};

// The command that writes one code as it stands; count stays 0 because only Act::Space uses it.
Command AtomOf(CellCode code) { return {Act::Atom, code, 0}; }

// Names people write for things the export spells otherwise, and the common
// symbols the letter holds as ordinary characters.
const Alias kMathAliases[] = {
    {u"lt", AtomOf(u'<')},
    {u"gt", AtomOf(u'>')},
    {u"colon", AtomOf(u':')},
    {u"star", AtomOf(0x22C6)},
    {u"neg", AtomOf(0x00AC)},
    {u"lnot", AtomOf(0x00AC)},
    {u"aleph", AtomOf(0x2135)},
    {u"ell", AtomOf(0x2113)},
    {u"Re", AtomOf(0x211C)},
    {u"Im", AtomOf(0x2111)},
    {u"wp", AtomOf(0x2118)},
    {u"mapsto", AtomOf(0x21A6)},
    {u"longmapsto", AtomOf(0x21A6)},
    {u"hookrightarrow", AtomOf(0x21AA)},
    {u"perp", AtomOf(0x22A5)},
    {u"bot", AtomOf(0x22A5)},
    {u"top", AtomOf(0x22A4)},
    {u"vdash", AtomOf(0x22A2)},
    {u"models", AtomOf(0x22A8)},
    {u"diamond", AtomOf(0x22C4)},
    {u"notin", AtomOf(0x2209)},
    {u"vdots", AtomOf(0x22EE)},
    {u"ddots", AtomOf(0x22F1)},
    {u"surd", AtomOf(0x221A)},
    {u"therefore", AtomOf(0x2234)},
    {u"because", AtomOf(0x2235)},
    {u"nmid", AtomOf(0x2224)},
    {u"prime", AtomOf(0x2032)},
    // Spaces.
    {u" ", {Act::Space, 0, 1}},
    {u",", {Act::Space, 0, 1}},
    {u":", {Act::Space, 0, 1}},
    {u";", {Act::Space, 0, 1}},
    {u">", {Act::Space, 0, 1}},
    {u"enspace", {Act::Space, 0, 1}},
    {u"thinspace", {Act::Space, 0, 1}},
    {u"quad", {Act::Space, 0, 1}},
    {u"qquad", {Act::Space, 0, 2}},
    {u"hspace", {Act::Space, 0, 1}},
    // What shows nothing of its own.
    {u"!", {Act::Nothing}},
    {u"displaystyle", {Act::Nothing}},
    {u"textstyle", {Act::Nothing}},
    {u"scriptstyle", {Act::Nothing}},
    {u"scriptscriptstyle", {Act::Nothing}},
    {u"limits", {Act::Nothing}},
    {u"nolimits", {Act::Nothing}},
    {u"hfill", {Act::Nothing}},
    {u"hline", {Act::Nothing}},
    {u"nonumber", {Act::Nothing}},
    {u"notag", {Act::Nothing}},
    {u"mathstrut", {Act::Nothing}},
    {u"strut", {Act::Nothing}},
    {u"allowbreak", {Act::Nothing}},
    {u"label", {Act::DropArgument}},
    {u"phantom", {Act::DropArgument}},
    {u"vphantom", {Act::DropArgument}},
    {u"hphantom", {Act::DropArgument}},
    // Structures.
    {u"frac", {Act::Fraction}},
    {u"dfrac", {Act::Fraction}},
    {u"tfrac", {Act::Fraction}},
    {u"cfrac", {Act::Fraction}},
    {u"binom", {Act::Binomial}},
    {u"dbinom", {Act::Binomial}},
    {u"tbinom", {Act::Binomial}},
    {u"sqrt", {Act::Root}},
    {u"overset", {Act::OverSet}},
    {u"stackrel", {Act::OverSet}},
    {u"underset", {Act::UnderSet}},
    {u"bar", {Act::Accent, AccentLineOver}},
    {u"vec", {Act::Accent, AccentRightArrowOver}},
    {u"hat", {Act::Accent, AccentWideHatOver}},
    {u"tilde", {Act::Accent, AccentWideTildeOver}},
    {u"underbar", {Act::Accent, AccentLineUnder}},
    {u"dot", {Act::MarkOver, 0x02D9}},
    {u"ddot", {Act::MarkOver, 0x00A8}},
    {u"acute", {Act::MarkOver, 0x00B4}},
    {u"grave", {Act::MarkOver, u'`'}},
    {u"breve", {Act::MarkOver, 0x02D8}},
    {u"check", {Act::MarkOver, 0x02C7}},
    {u"mathring", {Act::MarkOver, 0x02DA}},
    {u"left", {Act::Left}},
    {u"middle", {Act::Middle}},
    {u"right", {Act::Right}},
    {u"begin", {Act::Begin}},
    {u"end", {Act::End}},
    {u"\\", {Act::RowEnd}},
    {u"over", {Act::Over}},
    {u"choose", {Act::Choose}},
    {u"not", {Act::Not}},
    {u"mathbb", {Act::Blackboard}},
    {u"mathrm", {Act::Content}},
    {u"mathit", {Act::Content}},
    {u"mathbf", {Act::Content}},
    {u"mathsf", {Act::Content}},
    {u"mathtt", {Act::Content}},
    {u"mathcal", {Act::Content}},
    {u"mathscr", {Act::Content}},
    {u"mathfrak", {Act::Content}},
    {u"mathnormal", {Act::Content}},
    {u"boldsymbol", {Act::Content}},
    {u"bm", {Act::Content}},
    {u"operatorname", {Act::Content}},
    {u"mathop", {Act::Content}},
    {u"mathrel", {Act::Content}},
    {u"mathbin", {Act::Content}},
    {u"mathord", {Act::Content}},
};

// Other names of what the export spells: each means what its export name
// means.
const std::pair<std::u16string_view, std::u16string_view> kSynonyms[] = {
    {u"le", u"leq"},
    {u"ge", u"geq"},
    {u"leqslant", u"leq"},
    {u"geqslant", u"geq"},
    {u"ne", u"neq"},
    {u"to", u"rightarrow"},
    {u"gets", u"leftarrow"},
    {u"longrightarrow", u"rightarrow"},
    {u"longleftarrow", u"leftarrow"},
    {u"longleftrightarrow", u"leftrightarrow"},
    {u"implies", u"Rightarrow"},
    {u"Longrightarrow", u"Rightarrow"},
    {u"impliedby", u"Leftarrow"},
    {u"Longleftarrow", u"Leftarrow"},
    {u"iff", u"Leftrightarrow"},
    {u"Longleftrightarrow", u"Leftrightarrow"},
    {u"lbrace", u"{"},
    {u"rbrace", u"}"},
    {u"land", u"wedge"},
    {u"lor", u"vee"},
    {u"owns", u"ni"},
    {u"emptyset", u"varnothing"},
    {u"ldots", u"dots"},
    {u"cdots", u"dots"},
    {u"dotsc", u"dots"},
    {u"dotsb", u"dots"},
    {u"dotsm", u"dots"},
    {u"dotso", u"dots"},
    {u"lvert", u"vert"},
    {u"rvert", u"vert"},
    {u"lVert", u"Vert"},
    {u"rVert", u"Vert"},
    {u"|", u"Vert"},
    {u"varepsilon", u"epsilon"},
    {u"vartheta", u"theta"},
    {u"varphi", u"phi"},
    {u"varpi", u"pi"},
    {u"varrho", u"rho"},
    {u"Box", u"square"},
    {u"hslash", u"hbar"},
    {u"smallsetminus", u"setminus"},
    {u"bigcup", u"cup"},
    {u"bigcap", u"cap"},
    {u"bigoplus", u"oplus"},
    {u"bigotimes", u"otimes"},
    {u"bigodot", u"odot"},
    {u"bigsqcup", u"sqcup"},
    {u"biguplus", u"uplus"},
};

// Commands whose argument is text, in formulas and in text.
constexpr std::u16string_view kTextArguments[] = {u"text",   u"textrm", u"textit",     u"textbf",
                                                  u"textsf", u"texttt", u"textup",     u"textsc",
                                                  u"emph",   u"mbox",   u"textnormal", u"hbox"};

// Operator names: written as their letters.
constexpr std::u16string_view kOperators[] = {
    u"sin",    u"cos",    u"tan",  u"cot",  u"sec", u"csc",  u"arcsin", u"arccos", u"arctan",
    u"sinh",   u"cosh",   u"tanh", u"coth", u"exp", u"log",  u"ln",     u"lg",     u"lim",
    u"limsup", u"liminf", u"max",  u"min",  u"sup", u"inf",  u"det",    u"dim",    u"ker",
    u"hom",    u"deg",    u"arg",  u"gcd",  u"Pr",  u"bmod", u"injlim", u"projlim"};

// Size and side make no difference here: all of these become the same Act::Big, and the reader
// writes just the delimiter that follows.
constexpr std::u16string_view kBigNames[] = {u"big",  u"Big",  u"bigg",  u"Bigg",  u"bigl",  u"bigr",
                                             u"Bigl", u"Bigr", u"biggl", u"biggr", u"Biggl", u"Biggr",
                                             u"bigm", u"Bigm", u"biggm", u"Biggm"};

// Text mode has its own list because the same name can act differently there. "\-", "\/" and "\@"
// vanish, and "\par" shares RowEnd with "\\", though the reader looks for a "*" or "[..]" option
// only after "\\".
const Alias kTextAliases[] = {
    {u"\\", {Act::RowEnd}},
    {u"par", {Act::RowEnd}},
    {u" ", {Act::Space, 0, 1}},
    {u",", {Act::Space, 0, 1}},
    {u"quad", {Act::Space, 0, 1}},
    {u"qquad", {Act::Space, 0, 2}},
    {u"-", {Act::Nothing}},
    {u"/", {Act::Nothing}},
    {u"@", {Act::Nothing}},
    {u"noindent", {Act::Nothing}},
    {u"textendash", AtomOf(0x2013)},
    {u"textemdash", AtomOf(0x2014)},
    {u"begin", {Act::Begin}},
    {u"end", {Act::End}},
    {u"label", {Act::DropArgument}},
    {u"fontencoding", {Act::DropArgument}},
    {u"fontfamily", {Act::DropArgument}},
    {u"selectfont", {Act::Nothing}},
};

// Resolved against the text table, not the math one: "\textpercent" gets whatever "\%" means in
// text. The right-hand name must already be in that table, or the row is skipped without notice.
const std::pair<std::u16string_view, std::u16string_view> kTextSynonyms[] = {
    {u"ldots", u"dots"},       {u"textellipsis", u"dots"}, {u"textbraceleft", u"{"},
    {u"textbraceright", u"}"}, {u"textunderscore", u"_"},  {u"textdollar", u"$"},
    {u"textpercent", u"%"},    {u"textsection", u"S"}};

// The map keys are string views, so the characters behind them, including those TeXSpelling and
// AccentName return, must live as long as this object, which is until the program ends.
struct Names {
  NameMap math;
  NameMap text;
  // Kept apart from math because one name can need two codes: an ordinary character on its own,
  // and a delimiter code after \left, \middle or \right.
  std::unordered_map<std::u16string_view, CellCode> delimiters;
  // Indexed by the ASCII letter inside \mathbb{..}; 0 means there is no symbol for it.
  CellCode blackboard[128] = {};

  // Moving a step changes which meaning wins for a name listed twice. Synonyms must also come
  // after the names they point to, since they copy the command found at that moment.
  Names() {
    // The export's own spellings first: each reads back as the code that
    // has it; where two codes share one, the lower (the ordinary
    // character) wins.
    for (uint32_t code = 2; code < kFirstOpener; ++code) {
      const CellCode c = static_cast<CellCode>(code);
      // The math-mode spelling feeds three tables: math, blackboard and delimiters.
      if (auto zone = TeXSpelling(c, true)) {
        const std::u16string_view name = CommandOfSpelling(*zone);
        if (!name.empty()) math.emplace(name, AtomOf(c));
        // "\mathbb{R} "
        constexpr std::u16string_view kBlackboard = u"\\mathbb{";
        // The prefix has 8 characters, so the letter is at index 8 and the brace at 9. The size
        // test makes both reads valid, the brace test admits one-letter arguments only, and the
        // limit of 128 keeps the index inside the array. Unlike the maps, this is an assignment,
        // so the highest code with a given letter wins.
        if (zone->starts_with(kBlackboard) && zone->size() > kBlackboard.size() + 1 &&
            (*zone)[kBlackboard.size() + 1] == u'}' && (*zone)[kBlackboard.size()] < 128)
          blackboard[(*zone)[kBlackboard.size()]] = c;
        // Only delimiter codes enter here, so a lower ordinary character that took the same name
        // in math does not hide the delimiter.
        if (IsDelimiter(c) && !name.empty()) delimiters.emplace(name, c);
      }
      // A math-only code is spelled with "$" around it in text, which gives an empty name. Such
      // commands therefore stay out of the text table, and the reader keeps them as their source
      // text.
      if (auto text = TeXSpelling(c, false)) {
        const std::u16string_view name = CommandOfSpelling(*text);
        // The local variable text hides the member of that name, hence this->.
        if (!name.empty()) this->text.emplace(name, AtomOf(c));
      }
    }
    // Accents go into the math table only; the text table gets none from here.
    for (CellCode accent = kFirstAccent; accent <= kLastAccent; ++accent)
      math.emplace(AccentName(accent), Command{Act::Accent, accent});
    // Comes after the export's names, so an alias cannot change how the export's own output reads
    // back.
    for (const Alias& alias : kMathAliases) math.emplace(alias.name, alias.command);
    // Copies the command already stored: "longrightarrow" gets the one under "rightarrow". If the
    // target name is absent, the synonym is left out and the reader treats it as an unknown
    // command.
    for (const auto& [name, same] : kSynonyms)
      if (const auto it = math.find(same); it != math.end()) math.emplace(name, it->second);
    // Act::Word carries no code, because the reader writes the letters of the name it has just
    // read; "bmod" is the exception and is written as "mod".
    for (const std::u16string_view name : kOperators) math.emplace(name, Command{Act::Word});
    // Entered in both tables, so "\textbf{..}" is understood inside a formula as well as in
    // running text.
    for (const std::u16string_view name : kTextArguments) {
      math.emplace(name, Command{Act::Text});
      text.emplace(name, Command{Act::Text});
    }
    for (const std::u16string_view name : kBigNames) math.emplace(name, Command{Act::Big});
    // Follows the export's text spellings, which therefore keep their meaning where a name is in
    // both.
    for (const Alias& alias : kTextAliases) text.emplace(alias.name, alias.command);
    for (const auto& [name, same] : kTextSynonyms)
      if (const auto it = text.find(same); it != text.end()) text.emplace(name, it->second);
    // The synonyms above fill only the math table, so names such as "lvert" have to be given again
    // for use after \left. A name the scan has already entered keeps its code.
    for (const auto& [name, code] :
         std::initializer_list<std::pair<std::u16string_view, CellCode>>{{u"lbrace", DelimLeftBrace},
                                                                         {u"rbrace", DelimRightBrace},
                                                                         {u"{", DelimLeftBrace},
                                                                         {u"}", DelimRightBrace},
                                                                         {u"lvert", DelimBar},
                                                                         {u"rvert", DelimBar},
                                                                         {u"lVert", DelimDoubleBar},
                                                                         {u"rVert", DelimDoubleBar},
                                                                         {u"|", DelimDoubleBar}})
      delimiters.emplace(name, code);
    // Plain assignments after the scan, so these two letters get these codes whatever the scan
    // stored for them.
    blackboard[u'H'] = 0x210D;
    blackboard[u'P'] = 0x2119;
  }
};

// The local static is built once, on the first call, and C++ makes that initialization
// thread-safe. Later calls only read it.
const Names& AllNames() {
  static const Names names;
  return names;
}

// The pointer leads into the map itself. It stays valid because the tables do not change once
// built, and the caller must not delete it.
const Command* Find(const NameMap& map, std::u16string_view name) {
  const auto it = map.find(name);
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace

// Names match exactly, including case: "big" and "Big", or "rightarrow" and "Rightarrow", are
// separate entries.
const Command* MathCommand(std::u16string_view name) { return Find(AllNames().math, name); }
const Command* TextCommand(std::u16string_view name) { return Find(AllNames().text, name); }

// The reader tests the result as a condition: on 0 it leaves the name unread and uses DelimEmpty.
CellCode DelimiterNamed(std::u16string_view name) {
  const auto& map = AllNames().delimiters;
  const auto it = map.find(name);
  return it == map.end() ? 0 : it->second;
}

// Single characters after \left, \middle or \right. Bare braces are not here because in TeX they
// group; brace delimiters come by name, as "\{" or "\lbrace".
CellCode DelimiterCharacter(char16_t c) {
  switch (c) {
    case u'(':
      return DelimLeftParen;
    case u')':
      return DelimRightParen;
    case u'[':
      return DelimLeftSquare;
    case u']':
      return DelimRightSquare;
    case u'|':
      return DelimBar;
    case u'/':
      return DelimSlash;
    // TeX writes a missing delimiter as ".", as in "\left.", so it has a result of its own.
    case u'.':
      return DelimEmpty;
    case u'<':
      return DelimLeftAngle;
    case u'>':
      return DelimRightAngle;
    default:
      return 0;
  }
}

// The range test keeps characters beyond ASCII from indexing past the array. On 0 the reader
// leaves the letter as it was written.
CellCode BlackboardLetter(char16_t letter) { return letter < 128 ? AllNames().blackboard[letter] : 0; }

}  // namespace vellumite::tex_read
