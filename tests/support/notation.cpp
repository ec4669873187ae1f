/*
 * Translates between letter codes and a short text notation in which tests can write and compare
 * formulas. The Parser descends recursively through the text and appends codes as it goes, adding
 * the markers that the notation leaves out; malformed text raises std::invalid_argument. The
 * Printer goes the other way: it tries each opener as a whole structure and, if the codes do not
 * fit the shape, writes the opener by number and goes on behind it. Both use the same name tables,
 * depth bound and contexts, so a change to the notation has to be made on both sides.
 */
#include "tests/support/notation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "document/model/codes.h"
#include "document/model/grammar.h"
#include "text/utf.h"

namespace vellumite {

namespace {

// Looked up in both directions, by character when parsing and by code when printing, so neither
// may appear twice in the table.
struct DelimiterName {
  char16_t ch;
  CellCode code;
};

// The "." stands for DelimEmpty, so a side without a visible delimiter still has its place in the
// list.
constexpr std::array<DelimiterName, 23> kDelimiters{{
    {u'{', DelimLeftBrace},     {u'}', DelimRightBrace},
    {u'<', DelimLeftAngle},     {u'>', DelimRightAngle},
    {u'⌊', DelimLeftFloor},     {u'⌋', DelimRightFloor},
    {u'⌈', DelimLeftCeiling},   {u'⌉', DelimRightCeiling},
    {u'\\', DelimBackslash},    {u'[', DelimLeftSquare},
    {u']', DelimRightSquare},   {u'(', DelimLeftParen},
    {u')', DelimRightParen},    {u'|', DelimBar},
    {u'‖', DelimDoubleBar},     {u'↑', DelimUpArrow},
    {u'⇑', DelimDoubleUpArrow}, {u'/', DelimSlash},
    {u'↕', DelimUpDownArrow},   {u'⇕', DelimDoubleUpDownArrow},
    {u'↓', DelimDownArrow},     {u'⇓', DelimDoubleDownArrow},
    {u'.', DelimEmpty},
}};

struct AccentName {
  const char* name;
  CellCode code;
};

// Two names may share a code, and the Printer takes the first that fits: "vec" is read, but
// "rarrow" is written. Names may use only a to z, because the Parser stops reading a name at any
// other character.
constexpr std::array<AccentName, 13> kAccents{{
    {"bar", AccentLineOver},
    {"larrow", AccentLeftArrowOver},
    {"rarrow", AccentRightArrowOver},
    {"vec", AccentRightArrowOver},
    {"lrarrow", AccentLeftRightArrowOver},
    {"ubar", AccentLineUnder},
    {"ularrow", AccentLeftArrowUnder},
    {"urarrow", AccentRightArrowUnder},
    {"ulrarrow", AccentLeftRightArrowUnder},
    {"brace", AccentBraceOver},
    {"ubrace", AccentBraceUnder},
    {"hat", AccentWideHatOver},
    {"tilde", AccentWideTildeOver},
}};

// Decides which characters end a sequence and so need a backslash as text: none at Top, "|" and
// ")" in a Slot, and also "," and ";" in an Entry.
enum class Ctx { Top, Slot, Entry };

// Both directions recurse once per nested structure; the bound keeps them
// well inside the stack, also under the sanitizers' larger frames.
constexpr int kMaxDepth = 200;

// ---- notation to codes ----

class Parser {
 public:
  // The UTF-8 text is kept for error messages only; scanning and the reported position use UTF-16
  // units.
  explicit Parser(std::string_view notation) : text_(notation), in_(Utf8ToUtf16(notation)) {}

  std::u16string Run() {
    std::u16string out;
    Seq(out, Ctx::Top);
    return out;
  }

 private:
  [[noreturn]] void Fail(const char* what) const {
    throw std::invalid_argument(std::string("notation \"") + text_ + "\": " + what + " at unit " +
                                std::to_string(pos_));
  }
  // Past the end this gives 0, so looking ahead needs no bounds check. A 0 in the text looks the
  // same, so pos_ is compared with the size where the end itself matters.
  char16_t At(size_t i) const { return i < in_.size() ? in_[i] : u'\0'; }
  void Expect(char16_t c) {
    if (At(pos_) != c) Fail("unexpected character");
    ++pos_;
  }

  // Appends codes up to the character that ends the sequence and leaves that character for the
  // caller. Plain parentheses are counted inside a slot, so "$(f(x))" ends at the second ")".
  // Within them "|", "," and ";" are text too: "M[()](f(x,y),1)" has two entries, not three.
  void Seq(std::u16string& out, Ctx ctx) {
    int parens = 0;
    while (pos_ < in_.size()) {
      const char16_t c = in_[pos_];
      const char16_t next = At(pos_ + 1);
      if (ctx != Ctx::Top && parens == 0 &&
          (c == u'|' || c == u')' || (ctx == Ctx::Entry && (c == u',' || c == u';'))))
        return;
      if (c == u'\\') {
        if (pos_ + 1 >= in_.size()) Fail("backslash at the end");
        // An escaped unit is taken as it is and never reaches the parenthesis count, so "\(" needs
        // no partner.
        out.push_back(next);
        pos_ += 2;
      } else if (c == u'\n') {
        out.push_back(static_cast<char16_t>(LineEnd));
        ++pos_;
      } else if (c == u'?') {
        out.push_back(static_cast<char16_t>(Placeholder));
        ++pos_;
      } else if (c == u'{') {
        // The code is not checked against any structure, so a marker can be written alone. The
        // Printer relies on this for codes that form no complete structure.
        out.push_back(static_cast<char16_t>(Number()));
      } else if (next == u'(' && std::u16string_view(u"$FRSD^_").find(c) != std::u16string_view::npos) {
        // The letter opens a structure only with "(" directly behind it; "F" followed by anything
        // else is text.
        pos_ += 2;
        Deeper();
        Structure(c, out);
        --depth_;
      } else if (next == u'[' && (c == u'B' || c == u'M')) {
        pos_ += 2;
        Deeper();
        if (c == u'B') {
          Bracket(out);
        } else {
          Matrix(out);
        }
        --depth_;
      } else {
        // At the top level nothing waits for a ")", so parentheses are not counted there and may
        // be unbalanced.
        if (ctx != Ctx::Top && c == u'(') ++parens;
        if (ctx != Ctx::Top && c == u')') --parens;
        out.push_back(c);
        ++pos_;
      }
    }
    if (ctx != Ctx::Top) Fail("structure not closed");
  }

  void Deeper() {
    if (++depth_ > kMaxDepth) Fail("structures nested too deep for the notation");
  }

  uint32_t Number() {
    ++pos_;
    uint32_t value = 0;
    size_t digits = 0;
    while (At(pos_) >= u'0' && At(pos_) <= u'9') {
      value = value * 10 + (At(pos_) - u'0');
      // Tested after every digit, so the value cannot overflow however many digits follow.
      // "{65535}" is the largest code accepted.
      if (value > 0xFFFF) Fail("code above 65535");
      ++pos_;
      ++digits;
    }
    if (digits == 0) Fail("no number in {}");
    Expect(u'}');
    return value;
  }

  // The character that ended the content is not consumed, since only the caller knows whether "|"
  // or ")" has to come next.
  void Slot(std::u16string& out, CellCode opener, Ctx ctx = Ctx::Slot) {
    out.push_back(static_cast<char16_t>(opener));
    Seq(out, ctx);
    out.push_back(static_cast<char16_t>(CloserOf(opener)));
  }

  // Entered behind the opening parenthesis; each case consumes the closing one.
  void Structure(char16_t kind, std::u16string& out) {
    auto push = [&out](CellCode c) { out.push_back(static_cast<char16_t>(c)); };
    switch (kind) {
      case u'$':
        Slot(out, FormulaOpen);
        Expect(u')');
        break;
      case u'^':
      case u'_':
        Slot(out, kind == u'^' ? UpperIndexOpen : LowerIndexOpen);
        Expect(u')');
        break;
      case u'F':
      case u'R':
      // These three share the form of two slots with "|" between them. Both slots are written even
      // when empty, so "R(|x)" still has its index slot.
      case u'S': {
        const CellCode open = kind == u'F' ? FractionOpen : kind == u'R' ? RootOpen : IndicesOpen;
        const CellCode first = kind == u'F' ? NumeratorOpen : kind == u'R' ? RootIndexOpen : SuperscriptOpen;
        const CellCode second = kind == u'F' ? DenominatorOpen : kind == u'R' ? RadicandOpen : SubscriptOpen;
        push(open);
        Slot(out, first);
        Expect(u'|');
        Slot(out, second);
        Expect(u')');
        // The sign and the rule have no character in the notation. "R(3|x)" becomes the index slot
        // with 3, the radicand slot with x, then RadicalSign and Rule before the closer; "F(a|b)"
        // gets the rule alone, and "S(a|b)" neither.
        if (kind == u'R') push(RadicalSign);
        if (kind != u'S') push(Rule);
        push(CloserOf(open));
        break;
      }
      case u'D':
        push(DecorOpen);
        DecorPart(out, OverOpen);
        Expect(u'|');
        Slot(out, BaseOpen);
        Expect(u'|');
        DecorPart(out, UnderOpen);
        Expect(u')');
        push(DecorClose);
        break;
      default:
        Fail("unknown structure");
    }
  }

  // A part has three forms: nothing, which writes no code; ":hat" or another accent name, which
  // writes one code without opener or closer; or items in a slot. Text that begins with a colon
  // therefore has to be written "\:".
  void DecorPart(std::u16string& out, CellCode opener) {
    const char16_t c = At(pos_);
    if (c == u'|' || c == u')') return;
    if (c != u':') {
      Slot(out, opener);
      return;
    }
    ++pos_;
    std::string name;
    while (At(pos_) >= u'a' && At(pos_) <= u'z') name.push_back(static_cast<char>(in_[pos_++]));
    for (const AccentName& a : kAccents) {
      if (name == a.name) {
        out.push_back(static_cast<char16_t>(a.code));
        return;
      }
    }
    Fail("unknown accent name");
  }

  std::vector<CellCode> Delimiters() {
    std::vector<CellCode> delims;
    for (;;) {
      char16_t c = At(pos_);
      if (pos_ >= in_.size()) Fail("delimiter list not closed");
      // Only "](" together ends the list, so "]" can also be a delimiter: in "B[[]](x)" the first
      // "]" is taken as one and the second ends the list.
      if (c == u']' && At(pos_ + 1) == u'(') {
        pos_ += 2;
        return delims;
      }
      // After a backslash the next unit is a delimiter even where it would end the list, as a "]"
      // in front of "(" would. A backslash as delimiter is written twice.
      if (c == u'\\') c = At(++pos_);
      bool found = false;
      for (const DelimiterName& d : kDelimiters) {
        if (d.ch == c) {
          delims.push_back(d.code);
          found = true;
        }
      }
      if (!found) Fail("unknown delimiter");
      ++pos_;
    }
  }

  // The first delimiter stands before the elements and one follows each, so n elements need n + 1.
  // "B[(|)](a|b)" gives "(", a, "|", b, ")" between the bracket's markers.
  void Bracket(std::u16string& out) {
    const std::vector<CellCode> delims = Delimiters();
    if (delims.empty()) Fail("bracket without delimiters");
    out.push_back(static_cast<char16_t>(BracketOpen));
    out.push_back(static_cast<char16_t>(delims[0]));
    size_t i = 1;
    for (;;) {
      Slot(out, ElementOpen);
      if (i >= delims.size()) Fail("fewer delimiters than elements need");
      out.push_back(static_cast<char16_t>(delims[i++]));
      if (At(pos_) == u'|') {
        ++pos_;
        continue;
      }
      Expect(u')');
      break;
    }
    if (i != delims.size()) Fail("more delimiters than elements need");
    out.push_back(static_cast<char16_t>(BracketClose));
  }

  void Matrix(std::u16string& out) {
    const std::vector<CellCode> delims = Delimiters();
    if (delims.size() != 2) Fail("a matrix takes two delimiters");
    // The notation goes by rows but the codes go by columns, so the entries are collected as
    // finished code strings before any output. "M[()](a,b;c,d)" is written as column a, c and then
    // column b, d.
    std::vector<std::vector<std::u16string>> rows(1);
    for (;;) {
      std::u16string entry;
      Slot(entry, EntryOpen, Ctx::Entry);
      rows.back().push_back(entry);
      // Seq returns only at "|", ")", "," or ";". A comma needs no action, as the next round adds
      // to the same row.
      const char16_t c = At(pos_++);
      if (c == u'|') Fail("\"|\" in a matrix entry");
      if (c == u';') rows.emplace_back();
      if (c == u')') break;
    }
    size_t columns = 0;
    // The longest row sets the number of columns. A shorter row adds nothing to the later ones:
    // "a,b;c" gives a column of two entries and a column of one.
    for (const auto& row : rows) columns = std::max(columns, row.size());
    out.push_back(static_cast<char16_t>(MatrixOpen));
    out.push_back(static_cast<char16_t>(delims[0]));
    out.push_back(static_cast<char16_t>(delims[1]));
    for (size_t j = 0; j < columns; ++j) {
      out.push_back(static_cast<char16_t>(ColumnOpen));
      for (const auto& row : rows)
        if (j < row.size()) out += row[j];
      out.push_back(static_cast<char16_t>(ColumnClose));
    }
    out.push_back(static_cast<char16_t>(MatrixClose));
  }

  std::string text_;
  std::u16string in_;
  size_t pos_ = 0;
  int depth_ = 0;
};

// ---- codes to notation ----

class Printer {
 public:
  explicit Printer(std::u16string_view codes) : codes_(codes), failed_(codes.size(), false) {}

  std::string Run() {
    std::u16string out;
    size_t pos = 0;
    Items(pos, std::nullopt, Ctx::Top, out);
    return Utf16ToUtf8(out);
  }

 private:
  CellCode At(size_t i) const { return i < codes_.size() ? codes_[i] : 0; }

  // Writes items from `pos` up to `stop` (not consumed) or the end; false
  // when a stop was wanted and the end came first.
  bool Items(size_t& pos, std::optional<CellCode> stop, Ctx ctx, std::u16string& out) {
    while (pos < codes_.size()) {
      const CellCode c = codes_[pos];
      if (stop && c == *stop) return true;
      if (IsUsedOpener(c) && !failed_[pos]) {
        // The attempt works on copies of the position and the text, so a failure leaves no trace
        // in the output.
        std::u16string sugar;
        size_t end = pos;
        if (Structure(end, sugar)) {
          out += sugar;
          pos = end;
          continue;
        }
        // Remembered so that an enclosing structure's failure does not lead to another attempt
        // here. Otherwise each level of unclosed openers would double the work.
        failed_[pos] = true;
      }
      pos += Atom(pos, ctx, out);
    }
    return !stop;
  }

  // Writes one code (two for a surrogate pair); answers how many it took.
  size_t Atom(size_t pos, Ctx ctx, std::u16string& out) {
    const CellCode c = codes_[pos];
    const CellCode next = At(pos + 1);
    if (c == Placeholder) {
      out += u'?';
    } else if (c == LineEnd) {
      out += u'\n';
    } else if (c >= 0xD800 && c <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
      out += static_cast<char16_t>(c);
      out += static_cast<char16_t>(next);
      return 2;
    } else if (c < 32 || c == 127 || (c >= 0xD800 && c <= 0xDFFF) || c >= 0xE000) {
      // Control codes, lone surrogates and codes from 0xE000 up are given by number, as code 7 by
      // "{7}". A lone surrogate has no valid UTF-8 form.
      out += u'{' + Utf8ToUtf16(std::to_string(c)) + u'}';
    } else {
      const char16_t ch = static_cast<char16_t>(c);
      // A backslash goes wherever the Parser would see a sign instead of text. At the top level
      // "F(" becomes "\F(". In a slot each parenthesis is escaped, balanced or not, and so is ":",
      // which would begin an accent name at the start of a decoration part.
      const bool special =
          ch == u'\\' || ch == u'?' || ch == u'{' ||
          (ctx != Ctx::Top && (ch == u'|' || ch == u'(' || ch == u')' || ch == u':')) ||
          (ctx == Ctx::Entry && (ch == u',' || ch == u';')) ||
          (next == u'(' && std::u16string_view(u"$FRSD^_").find(ch) != std::u16string_view::npos) ||
          (next == u'[' && (ch == u'B' || ch == u'M'));
      if (special) out += u'\\';
      out += ch;
    }
    return 1;
  }

  bool Take(size_t& pos, CellCode c) {
    if (At(pos) != c) return false;
    ++pos;
    return true;
  }

  // A slot opener, its items and its closer, written as the items alone.
  bool Slot(size_t& pos, CellCode opener, Ctx ctx, std::u16string& out) {
    // On false, the position and text may be partly advanced; Shape's callers do not see this,
    // because both are its own copies.
    if (!Take(pos, opener)) return false;
    if (!Items(pos, CloserOf(opener), ctx, out)) return false;
    return Take(pos, CloserOf(opener));
  }

  static std::optional<char16_t> DelimiterChar(CellCode c) {
    for (const DelimiterName& d : kDelimiters)
      if (d.code == c) return d.ch;
    return std::nullopt;
  }

  void PutDelimiters(const std::vector<CellCode>& delims, std::u16string& out) {
    out += u'[';
    for (size_t i = 0; i < delims.size(); ++i) {
      const char16_t ch = *DelimiterChar(delims[i]);
      // "]" needs its backslash only before "(", the one pair that would end the list early.
      const bool beforeParen = i + 1 < delims.size() && delims[i + 1] == DelimLeftParen;
      if (ch == u'\\' || (ch == u']' && beforeParen)) out += u'\\';
      out += ch;
    }
    out += u"](";
  }

  // Structures deeper than the bound are written with their markers by
  // number, which reads back as the same codes.
  bool Structure(size_t& pos, std::u16string& out) {
    // The Parser accepts the same number of levels, so what is printed here is not refused for its
    // depth when read back.
    if (depth_ >= kMaxDepth) return false;
    ++depth_;
    const bool written = Shape(pos, out);
    --depth_;
    return written;
  }

  bool Shape(size_t& pos, std::u16string& out) {
    const CellCode open = codes_[pos];
    // Reading and writing use p and s, which are handed over only at the end, when the whole
    // structure has fitted.
    size_t p = pos + 1;
    std::u16string s;
    auto put = [&s](const char16_t* t) { s += t; };
    switch (open) {
      case FormulaOpen:
      case UpperIndexOpen:
      case LowerIndexOpen: {
        put(open == FormulaOpen ? u"$(" : open == UpperIndexOpen ? u"^(" : u"_(");
        if (!Items(p, CloserOf(open), Ctx::Slot, s) || !Take(p, CloserOf(open))) return false;
        put(u")");
        break;
      }
      case FractionOpen:
      case RootOpen:
      case IndicesOpen: {
        const CellCode first = open == FractionOpen ? NumeratorOpen
                               : open == RootOpen   ? RootIndexOpen
                                                    : SuperscriptOpen;
        const CellCode second = open == FractionOpen ? DenominatorOpen
                                : open == RootOpen   ? RadicandOpen
                                                     : SubscriptOpen;
        put(open == FractionOpen ? u"F(" : open == RootOpen ? u"R(" : u"S(");
        if (!Slot(p, first, Ctx::Slot, s)) return false;
        put(u"|");
        if (!Slot(p, second, Ctx::Slot, s)) return false;
        put(u")");
        // The Parser adds these codes by itself, so they must be present here. Printing a root
        // without its sign in the short form would read back as different codes.
        if (open == RootOpen && !Take(p, RadicalSign)) return false;
        if (open != IndicesOpen && !Take(p, Rule)) return false;
        if (!Take(p, CloserOf(open))) return false;
        break;
      }
      case DecorOpen:
        put(u"D(");
        if (!DecorPart(p, OverOpen, s)) return false;
        put(u"|");
        if (!Slot(p, BaseOpen, Ctx::Slot, s)) return false;
        put(u"|");
        if (!DecorPart(p, UnderOpen, s)) return false;
        put(u")");
        if (!Take(p, DecorClose)) return false;
        break;
      case BracketOpen:
        if (!Bracket(p, s)) return false;
        break;
      case MatrixOpen:
        if (!Matrix(p, s)) return false;
        break;
      default:
        return false;
    }
    pos = p;
    out += s;
    return true;
  }

  bool DecorPart(size_t& p, CellCode opener, std::u16string& s) {
    const CellCode c = At(p);
    // An accent without a name in the table is not consumed; the base slot expected next then does
    // not match, and the decoration is written by number.
    if (IsAccent(c)) {
      for (const AccentName& a : kAccents) {
        if (a.code == c) {
          s += u':' + Utf8ToUtf16(a.name);
          ++p;
          return true;
        }
      }
    }
    if (c != opener) return true;
    const size_t at = s.size();
    if (!Slot(p, opener, Ctx::Slot, s)) return false;
    return s.size() > at;  // an empty part present cannot be told from an absent one
  }

  // The delimiters stand between the elements in the codes but ahead of them in the notation, so
  // both are gathered apart and joined once the closer is found. At least one element is required.
  bool Bracket(size_t& p, std::u16string& s) {
    std::vector<CellCode> delims;
    std::u16string body;
    if (!IsDelimiter(At(p))) return false;
    delims.push_back(At(p++));
    do {
      if (delims.size() > 1) body += u'|';
      if (!Slot(p, ElementOpen, Ctx::Slot, body)) return false;
      if (!IsDelimiter(At(p))) return false;
      delims.push_back(At(p++));
    } while (At(p) == ElementOpen);
    if (!Take(p, BracketClose)) return false;
    s += u'B';
    PutDelimiters(delims, s);
    s += body + u')';
    return true;
  }

  bool Matrix(size_t& p, std::u16string& s) {
    if (!IsDelimiter(At(p)) || !IsDelimiter(At(p + 1))) return false;
    const std::vector<CellCode> delims{At(p), At(p + 1)};
    p += 2;
    std::vector<std::vector<std::u16string>> columns;
    while (Take(p, ColumnOpen)) {
      auto& column = columns.emplace_back();
      while (At(p) == EntryOpen) {
        if (!Slot(p, EntryOpen, Ctx::Entry, column.emplace_back())) return false;
      }
      if (!Take(p, ColumnClose)) return false;
      // The notation describes full rows, so only columns of one equal length, at least one entry
      // long, can be written this way. Others fall back to numbers.
      if (column.empty() || column.size() != columns.front().size()) return false;
    }
    if (columns.empty() || !Take(p, MatrixClose)) return false;
    s += u'M';
    PutDelimiters(delims, s);
    // Turns the columns back into rows: the entries a, c and b, d are written as "a,b;c,d".
    for (size_t r = 0; r < columns.front().size(); ++r) {
      if (r > 0) s += u';';
      for (size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) s += u',';
        s += columns[c][r];
      }
    }
    s += u')';
    return true;
  }

  std::u16string_view codes_;
  std::vector<bool> failed_;
  int depth_ = 0;
};

}  // namespace

std::u16string Codes(std::string_view notation) { return Parser(notation).Run(); }

// Adds the final line end and a 0 that counts in the string's size, so "ab" gives four units. A
// newline at the end of the notation would make one more line.
std::u16string Letter(std::string_view notation) {
  std::u16string codes = Codes(notation);
  codes.push_back(static_cast<char16_t>(LineEnd));
  codes.push_back(u'\0');
  return codes;
}

// The text may differ from the one the codes were parsed from, as with "vec" or a needless
// backslash, so round trips are better compared by codes.
std::string Notation(std::u16string_view codes) { return Printer(codes).Run(); }

}  // namespace vellumite
