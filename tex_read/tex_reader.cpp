#include "tex_read/tex_reader.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "document/model/code_string.h"
#include "document/model/codes.h"
#include "document/model/letter_limits.h"
#include "tex_read/tex_names.h"
#include "text/memory_error.h"

namespace vellumite {

namespace {

using tex_read::Act;
using tex_read::Command;

// Groups and structures nest at most this deep while reading; a deeper one
// is kept as its TeX text. (The letter holds structures 32 deep; the loader
// flattens deeper ones into text as well.)
constexpr int kMaxDepth = 48;

// Stands for the delimiters of a bare matrix environment until it is known
// whether \left and \right around it give the matrix its delimiters.
constexpr CellCode kBareDelimiter = 0xFFFE;
constexpr char16_t kPrime = 0x2032;

constexpr bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
constexpr bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
constexpr bool IsNewLine(char16_t c) { return c == u'\n' || c == u'\r'; }
constexpr bool IsSpace(char16_t c) { return IsBlank(c) || IsNewLine(c); }

struct EnvironmentKind {
  std::u16string_view name;
  enum Kind : uint8_t { Zone, Rows, Matrix, Lines } kind;
  CellCode left = DelimEmpty;
  CellCode right = DelimEmpty;
  bool argument = false;  // the column letters of an array follow
};

// The environments the reader knows. Zone: one formula; Rows: a formula for
// each row, each on its own line (align and its kin); Matrix: a matrix of
// the entries; Lines: a one-column matrix of the rows, the alignment marks
// dropped.
constexpr EnvironmentKind kEnvironments[] = {
    {u"equation", EnvironmentKind::Zone},
    {u"equation*", EnvironmentKind::Zone},
    {u"displaymath", EnvironmentKind::Zone},
    {u"math", EnvironmentKind::Zone},
    {u"align", EnvironmentKind::Rows},
    {u"align*", EnvironmentKind::Rows},
    {u"gather", EnvironmentKind::Rows},
    {u"gather*", EnvironmentKind::Rows},
    {u"multline", EnvironmentKind::Rows},
    {u"multline*", EnvironmentKind::Rows},
    {u"eqnarray", EnvironmentKind::Rows},
    {u"eqnarray*", EnvironmentKind::Rows},
    {u"flalign", EnvironmentKind::Rows},
    {u"flalign*", EnvironmentKind::Rows},
    {u"matrix", EnvironmentKind::Matrix, kBareDelimiter, kBareDelimiter},
    {u"smallmatrix", EnvironmentKind::Matrix},
    {u"pmatrix", EnvironmentKind::Matrix, DelimLeftParen, DelimRightParen},
    {u"bmatrix", EnvironmentKind::Matrix, DelimLeftSquare, DelimRightSquare},
    {u"Bmatrix", EnvironmentKind::Matrix, DelimLeftBrace, DelimRightBrace},
    {u"vmatrix", EnvironmentKind::Matrix, DelimBar, DelimBar},
    {u"Vmatrix", EnvironmentKind::Matrix, DelimDoubleBar, DelimDoubleBar},
    {u"cases", EnvironmentKind::Matrix, DelimLeftBrace, DelimEmpty},
    {u"dcases", EnvironmentKind::Matrix, DelimLeftBrace, DelimEmpty},
    {u"rcases", EnvironmentKind::Matrix, DelimEmpty, DelimRightBrace},
    {u"array", EnvironmentKind::Matrix, DelimEmpty, DelimEmpty, true},
    {u"aligned", EnvironmentKind::Lines},
    {u"gathered", EnvironmentKind::Lines},
    {u"split", EnvironmentKind::Lines},
    {u"alignedat", EnvironmentKind::Lines, DelimEmpty, DelimEmpty, true},
};

const EnvironmentKind* FindEnvironment(std::u16string_view name) {
  for (const EnvironmentKind& kind : kEnvironments)
    if (kind.name == name) return &kind;
  return nullptr;
}

class Reader {
 public:
  Reader(std::u16string_view in, TeXSource source) : in_(in), source_(source) {}

  std::u16string Run() {
    out_.reserve(in_.size());
    if (source_ == TeXSource::Fragment && !HoldsDelimitedFormula()) {
      Zone(Closer::None);
    } else if (source_ != TeXSource::PlainText) {
      constexpr std::u16string_view kBegin = u"\\begin{document}";
      if (const size_t at = in_.find(kBegin); at != std::u16string_view::npos) pos_ = at + kBegin.size();
      TextList(false);
    } else if (IsLoneFormula()) {
      Zone(Closer::None);
    } else {
      PlainList();
    }
    return Finish();
  }

  // Whether the TeX has a formula opener, a formula environment or a
  // document.
  bool HoldsDelimitedFormula() const {
    for (const std::u16string_view opener : {u"$", u"\\(", u"\\["})
      if (in_.find(opener) != std::u16string_view::npos) return true;
    for (size_t at = in_.find(u"\\begin"); at != std::u16string_view::npos;
         at = in_.find(u"\\begin", at + 1)) {
      const std::u16string_view name = EnvironmentNameAt(at + 6);
      const EnvironmentKind* kind = FindEnvironment(name);
      if (name == u"document" ||
          (kind != nullptr && (kind->kind == EnvironmentKind::Zone || kind->kind == EnvironmentKind::Rows)))
        return true;
    }
    return false;
  }

  // Whether the plain text is one formula without "$": it begins with a
  // math command the reader knows and holds no line break.
  bool IsLoneFormula() const {
    size_t start = 0;
    while (start < in_.size() && IsSpace(in_[start])) ++start;
    if (start + 1 >= in_.size() || in_[start] != u'\\' || !IsLetter(in_[start + 1])) return false;
    const Command* command = tex_read::MathCommand(NameAt(start));
    if (command == nullptr) return false;
    switch (command->act) {
      case Act::Begin:
      case Act::End:
      case Act::Text:
      case Act::RowEnd:
      case Act::Nothing:
      case Act::DropArgument:
      case Act::Space:
        return false;
      default:
        break;
    }
    // One line, and no word outside braces: "\alpha is small" is a sentence.
    const size_t last = in_.find_last_not_of(u" \t\r\n");
    int braces = 0;
    for (size_t k = start; k <= last; ++k) {
      const char16_t c = in_[k];
      if (IsNewLine(c)) return false;
      if (c == u'{') ++braces;
      if (c == u'}') --braces;
      if (c == u'\\') {
        ++k;
        while (k + 1 <= last && IsLetter(in_[k + 1])) ++k;
        continue;
      }
      if (braces == 0 && IsLetter(c) && k + 1 <= last && IsLetter(in_[k + 1])) return false;
    }
    return true;
  }

  // The place of the first formula of plain text; npos when it holds none.
  size_t FirstPlainFormula() {
    for (size_t at = 0; at < in_.size(); ++at) {
      const char16_t c = in_[at];
      if (c != u'$' && c != u'\\') continue;
      pos_ = at;
      if (PlainFormulaAt() != Closer::None) return at;
      if (c == u'\\') ++at;  // "\$" is no formula
    }
    return std::u16string_view::npos;
  }

 private:
  // What ends the formula being read.
  enum class Closer : uint8_t { None, Dollar, DoubleDollar, Paren, Bracket, Environment };

  // ---- input ----
  char16_t Peek(size_t k = 0) const { return pos_ + k < in_.size() ? in_[pos_ + k] : 0; }
  bool AtEnd() const { return pos_ >= in_.size(); }
  bool LooksAt(std::u16string_view text) const { return in_.substr(pos_).starts_with(text); }

  // The name of the command at pos_ (a backslash), without consuming it.
  std::u16string_view NameAt(size_t at) const {
    if (at + 1 >= in_.size()) return {};
    size_t end = at + 1;
    if (IsLetter(in_[end])) {
      while (end < in_.size() && IsLetter(in_[end])) ++end;
    } else {
      ++end;
    }
    return in_.substr(at + 1, end - at - 1);
  }
  bool AtCommand(std::u16string_view name) const { return Peek() == u'\\' && NameAt(pos_) == name; }
  std::u16string_view TakeName() {
    const std::u16string_view name = NameAt(pos_);
    pos_ += 1 + name.size();
    return name;
  }
  void SkipBlanks() {
    while (IsBlank(Peek())) ++pos_;
  }
  // Spaces of a formula; false at a blank line of a TeX document, where TeX
  // ends every formula.
  bool SkipMathSpace() {
    while (IsSpace(Peek())) {
      if (IsNewLine(Peek()) && source_ == TeXSource::Document && BlankLineAt(pos_)) return false;
      ++pos_;
    }
    return true;
  }
  // A line break followed by an empty line.
  bool BlankLineAt(size_t at) const {
    int breaks = 0;
    while (at < in_.size() && IsSpace(in_[at])) {
      if (in_[at] == u'\n' || (in_[at] == u'\r' && (at + 1 >= in_.size() || in_[at + 1] != u'\n'))) ++breaks;
      ++at;
    }
    return breaks >= 2;
  }
  // An environment name in braces at pos_ ("{equation*}"), consumed; empty
  // when there is none.
  std::u16string_view TakeEnvironmentName() {
    SkipBlanks();
    if (Peek() != u'{') return {};
    const size_t close = in_.find(u'}', pos_);
    if (close == std::u16string_view::npos || close - pos_ > 40) return {};
    const std::u16string_view name = in_.substr(pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    return name;
  }
  std::u16string_view EnvironmentNameAt(size_t at) const {
    size_t k = at;
    while (k < in_.size() && IsBlank(in_[k])) ++k;
    if (k >= in_.size() || in_[k] != u'{') return {};
    const size_t close = in_.find(u'}', k);
    if (close == std::u16string_view::npos || close - k > 40) return {};
    return in_.substr(k + 1, close - k - 1);
  }

  // ---- output ----
  void Emit(CellCode code) { out_.push_back(static_cast<char16_t>(code)); }
  // A character of the input as an ordinary code; codes the letter gives
  // another meaning (0, the Placeholder, the private codes above 60000) are
  // left out, so no input makes a marker by itself.
  void EmitCharacter(char16_t c) {
    if (IsOrdinary(c)) out_.push_back(c);
  }
  void EmitText(std::u16string_view text) {
    for (const char16_t c : text) EmitCharacter(c);
  }
  // Closes a slot opened at `start` (the opener just before it), with a
  // Placeholder when it stayed empty.
  void CloseSlot(size_t start, CellCode closer) {
    if (out_.size() == start) Emit(Placeholder);
    Emit(closer);
  }

  // The TeX text from `from` to pos_, kept as it stands.
  void EmitSource(size_t from) { EmitText(in_.substr(from, pos_ - from)); }

  // Copies a brace group as its text, without reading it: what lies deeper
  // than the reader goes. A group that does not close ends where its
  // formula or its paragraph does.
  void EmitRawGroup() {
    const size_t from = pos_;
    int depth = 0;
    const bool dollars = closer_ == Closer::Dollar || closer_ == Closer::DoubleDollar;
    while (!AtEnd()) {
      if ((dollars && Peek() == u'$') ||
          (source_ == TeXSource::Document && IsNewLine(Peek()) && BlankLineAt(pos_)))
        break;
      const char16_t c = in_[pos_++];
      if (c == u'\\') {
        if (!AtEnd()) ++pos_;
      } else if (c == u'{') {
        ++depth;
      } else if (c == u'}' && --depth <= 0) {
        break;
      }
    }
    EmitSource(from);
  }
  // The arguments of an unknown command, as their text.
  void EmitRawArguments() {
    while (true) {
      if (Peek() == u'{') {
        EmitRawGroup();
      } else if (Peek() == u'[') {
        const size_t close = in_.find(u']', pos_);
        if (close == std::u16string_view::npos) return;
        const size_t from = pos_;
        pos_ = close + 1;
        EmitSource(from);
      } else {
        return;
      }
    }
  }

  struct Depth {
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
    int& depth;
  };
  bool TooDeep() const { return depth_ >= kMaxDepth; }

  // ---- plain text ----
  // The formula opening at pos_ in plain text, by the rules for plain text.
  Closer PlainFormulaAt() const {
    if (Peek() == u'$') {
      if (Peek(1) == u'$') {
        const size_t close = in_.find(u"$$", pos_ + 2);
        return close != std::u16string_view::npos && close > pos_ + 2 ? Closer::DoubleDollar : Closer::None;
      }
      if (IsSpace(Peek(1)) || Peek(1) == 0) return Closer::None;
      for (size_t k = pos_ + 1; k < in_.size() && !IsNewLine(in_[k]); ++k) {
        if (in_[k] == u'\\') {
          ++k;
          continue;
        }
        if (in_[k] != u'$') continue;
        const bool spaceBefore = IsBlank(in_[k - 1]);
        const bool digitAfter = k + 1 < in_.size() && in_[k + 1] >= u'0' && in_[k + 1] <= u'9';
        return !spaceBefore && !digitAfter ? Closer::Dollar : Closer::None;
      }
      return Closer::None;
    }
    if (Peek() != u'\\') return Closer::None;
    if (Peek(1) == u'(')
      return in_.find(u"\\)", pos_ + 2) != std::u16string_view::npos ? Closer::Paren : Closer::None;
    if (Peek(1) == u'[')
      return in_.find(u"\\]", pos_ + 2) != std::u16string_view::npos ? Closer::Bracket : Closer::None;
    if (AtCommand(u"begin")) {
      const std::u16string_view name = EnvironmentNameAt(pos_ + 6);
      const EnvironmentKind* kind = FindEnvironment(name);
      if (kind == nullptr || (kind->kind != EnvironmentKind::Zone && kind->kind != EnvironmentKind::Rows))
        return Closer::None;
      const std::u16string end = u"\\end{" + std::u16string(name) + u"}";
      return in_.find(end, pos_) != std::u16string_view::npos ? Closer::Environment : Closer::None;
    }
    return Closer::None;
  }

  void PlainList() {
    while (!AtEnd()) {
      const char16_t c = Peek();
      if (c == u'\r') {
        ++pos_;
        if (Peek() == u'\n') ++pos_;
        Emit(LineEnd);
      } else if (c == u'\n') {
        ++pos_;
        Emit(LineEnd);
      } else if (c == u'$' || c == u'\\') {
        const Closer closer = PlainFormulaAt();
        if (closer != Closer::None) {
          OpenFormula(closer);
        } else if (c == u'\\' && Peek(1) == u'$') {
          EmitCharacter(c);
          EmitCharacter(Peek(1));
          pos_ += 2;
        } else {
          EmitCharacter(c);
          ++pos_;
        }
      } else {
        EmitCharacter(c);
        ++pos_;
      }
    }
  }

  // The formula opening at pos_ (its opener not yet consumed).
  void OpenFormula(Closer closer) {
    switch (closer) {
      case Closer::Dollar:
        pos_ += 1;
        break;
      case Closer::DoubleDollar:
      case Closer::Paren:
      case Closer::Bracket:
        pos_ += 2;
        break;
      case Closer::Environment: {
        pos_ += 6;
        const std::u16string_view name = TakeEnvironmentName();
        const EnvironmentKind* kind = FindEnvironment(name);
        if (kind != nullptr && kind->kind == EnvironmentKind::Rows) {
          DisplayRows(name);
        } else {
          environments_.push_back(name);
          Zone(Closer::Environment);
          if (AtCommand(u"end") && EnvironmentNameAt(pos_ + 4) == name) {
            pos_ += 4;
            TakeEnvironmentName();
          }
          environments_.pop_back();
        }
        return;
      }
      case Closer::None:
        return;
    }
    Zone(closer);
    switch (closer) {
      case Closer::Dollar:
        if (Peek() == u'$') ++pos_;
        break;
      case Closer::DoubleDollar:
        if (LooksAt(u"$$")) pos_ += 2;
        break;
      case Closer::Paren:
        if (LooksAt(u"\\)")) pos_ += 2;
        break;
      case Closer::Bracket:
        if (LooksAt(u"\\]")) pos_ += 2;
        break;
      default:
        break;
    }
  }

  // One formula zone up to its closer (not consumed). A zone inside a zone
  // (a formula in \text) adds no markers of its own.
  void Zone(Closer closer, bool rows = false) {
    const Closer outer = closer_;
    const int outerBraces = braces_;
    const int outerLefts = lefts_, outerCells = cells_;
    closer_ = closer;
    braces_ = lefts_ = 0;
    cells_ = rows ? 1 : 0;
    // Touching formulas are one zone, as the export writes them.
    const bool markers = !inZone_;
    const bool joins = markers && !out_.empty() && out_.back() == FormulaClose;
    if (joins) {
      out_.pop_back();
    } else if (markers) {
      Emit(FormulaOpen);
    }
    const size_t start = out_.size();
    inZone_ = true;
    MathList(false);
    inZone_ = !markers;
    if (markers) {
      if (out_.size() == start && !joins) {
        out_.pop_back();  // an empty formula leaves no trace
      } else {
        Emit(FormulaClose);
      }
    }
    closer_ = outer;
    braces_ = outerBraces;
    lefts_ = outerLefts;
    cells_ = outerCells;
  }

  // align and its kin: each row a formula on a line of its own.
  void DisplayRows(std::u16string_view name) {
    environments_.push_back(name);
    if (!out_.empty() && out_.back() != LineEnd) Emit(LineEnd);
    while (true) {
      Zone(Closer::Environment, true);
      if (Peek() == u'&') {
        ++pos_;
        continue;
      }
      if (AtCommand(u"\\")) {
        pos_ += 2;
        SkipRowEndOption();
        if (!out_.empty() && out_.back() != LineEnd) Emit(LineEnd);
        continue;
      }
      break;
    }
    if (AtCommand(u"end") && EnvironmentNameAt(pos_ + 4) == name) {
      pos_ += 4;
      TakeEnvironmentName();
    }
    environments_.pop_back();
    if (!out_.empty() && out_.back() != LineEnd) Emit(LineEnd);
    while (IsBlank(Peek())) ++pos_;
    if (source_ == TeXSource::PlainText && Peek() == u'\r') ++pos_;
    if (source_ == TeXSource::PlainText && Peek() == u'\n') ++pos_;
  }
  void SkipRowEndOption() {
    if (Peek() == u'*') ++pos_;
    SkipBlanks();
    if (Peek() == u'[') {
      const size_t close = in_.find(u']', pos_);
      if (close != std::u16string_view::npos && close - pos_ < 40) pos_ = close + 1;
    }
  }

  // ---- text of a TeX document ----
  // Text up to the end (or, in a group, its closing brace, not consumed).
  void TextList(bool inGroup) {
    while (!AtEnd()) {
      const char16_t c = Peek();
      switch (c) {
        case u'}':
          if (inGroup) return;
          EmitCharacter(c);
          ++pos_;
          break;
        case u'{':
          if (TooDeep()) {
            EmitRawGroup();
            break;
          }
          ++pos_;
          {
            Depth depth(depth_);
            TextList(true);
          }
          if (Peek() == u'}') ++pos_;
          break;
        case u'$':
          if (Peek(1) == u'$') {
            OpenFormula(Closer::DoubleDollar);
          } else {
            OpenFormula(Closer::Dollar);
          }
          break;
        case u'%':
          // A comment runs to the line end and takes it with the spaces
          // that begin the next line.
          while (!AtEnd() && !IsNewLine(Peek())) ++pos_;
          if (Peek() == u'\r') ++pos_;
          if (Peek() == u'\n') ++pos_;
          SkipBlanks();
          break;
        case u'~':
          Emit(u' ');
          ++pos_;
          break;
        case u'\t':
          Emit(u' ');
          ++pos_;
          break;
        case u'\r':
        case u'\n':
          TextLineBreak(inGroup);
          break;
        case u'\\':
          if (TextCommand(inGroup)) return;
          break;
        default:
          EmitCharacter(c);
          ++pos_;
          break;
      }
    }
  }

  // A line break in a TeX document's text: a blank line (or a run of them)
  // ends a line of the letter, one line end for every two line breaks; a
  // single line break is a space. Spaces after the last line break stay:
  // they begin the next line.
  void TextLineBreak(bool inGroup) {
    int breaks = 0;
    size_t lastBreak = pos_;
    size_t at = pos_;
    while (at < in_.size() && IsSpace(in_[at])) {
      if (in_[at] == u'\n' || (in_[at] == u'\r' && (at + 1 >= in_.size() || in_[at + 1] != u'\n'))) {
        ++breaks;
        lastBreak = at + 1;
      }
      ++at;
    }
    if (breaks >= 2 && !inGroup) {
      DropBreakSpace();
      // A line of spaces alone is a blank line.
      size_t spaces = out_.size();
      while (spaces > 0 && out_[spaces - 1] == u' ') --spaces;
      if (spaces == 0 || out_[spaces - 1] == LineEnd) out_.resize(spaces);
      for (int k = 0; k < breaks / 2; ++k) Emit(LineEnd);
      pos_ = lastBreak;
    } else {
      if (!out_.empty() && out_.back() != u' ' && out_.back() != LineEnd) {
        Emit(u' ');
        breakSpaceAt_ = out_.size();
      }
      pos_ = at;
    }
  }

  // The space a single line break made, at the end of a paragraph: TeX
  // drops it.
  void DropBreakSpace() {
    if (breakSpaceAt_ == out_.size() && !out_.empty() && out_.back() == u' ') out_.pop_back();
  }

  // A command in text; true when it ends the text (\end{document}).
  bool TextCommand(bool inGroup) {
    if (Peek(1) == u'(') {
      OpenFormula(Closer::Paren);
      return false;
    }
    if (Peek(1) == u'[') {
      OpenFormula(Closer::Bracket);
      return false;
    }
    const size_t from = pos_;
    const std::u16string_view name = TakeName();
    if (name.empty()) {  // a backslash at the very end
      EmitCharacter(u'\\');
      return false;
    }
    const bool word = IsLetter(name[0]);
    const Command* command = tex_read::TextCommand(name);
    if (command == nullptr) {
      EmitSource(from);
      EmitRawArguments();
      return false;
    }
    switch (command->act) {
      case Act::Atom:
        Emit(command->code);
        break;
      case Act::Space:
        for (int k = 0; k < command->count; ++k) Emit(u' ');
        if (word) SkipBlanks();
        return false;
      case Act::RowEnd:
        if (name == u"\\") SkipRowEndOption();
        Emit(inGroup ? u' ' : LineEnd);
        if (!inGroup) {
          while (IsSpace(Peek())) ++pos_;
        }
        return false;
      case Act::Text:
        SkipBlanks();
        if (Peek() == u'{') {
          if (TooDeep()) {
            EmitRawGroup();
          } else {
            ++pos_;
            Depth depth(depth_);
            TextList(true);
            if (Peek() == u'}') ++pos_;
          }
        }
        return false;
      case Act::DropArgument:
        SkipBlanks();
        if (Peek() == u'{') SkipGroup();
        return false;
      case Act::Begin: {
        const std::u16string_view env = EnvironmentNameAt(pos_);
        const EnvironmentKind* kind = FindEnvironment(env);
        if (kind != nullptr && (kind->kind == EnvironmentKind::Zone || kind->kind == EnvironmentKind::Rows)) {
          pos_ = from;
          OpenFormula(Closer::Environment);
        } else {
          TakeEnvironmentName();
          if (env != u"document") EmitSource(from);
        }
        return false;
      }
      case Act::End: {
        const std::u16string_view env = EnvironmentNameAt(pos_);
        if (env == u"document") {
          DropBreakSpace();
          pos_ = in_.size();
          return true;
        }
        TakeEnvironmentName();
        EmitSource(from);
        return false;
      }
      default:
        break;
    }
    // After a command of letters TeX takes the spaces (or the "{}" the
    // export writes instead); after a control symbol ("\%") a space stays.
    if (word) {
      if (LooksAt(u"{}")) {
        pos_ += 2;
      } else {
        SkipBlanks();
      }
    }
    return false;
  }

  void SkipGroup() {
    const size_t from = out_.size();
    EmitRawGroup();
    out_.resize(from);
  }

  // ---- formulas ----
  // Whether the formula list stops at pos_: at the zone's closer, a brace
  // closing an open group, the end of an open environment, \right or
  // \middle of an open \left, a cell end of an open matrix, or "]" ending
  // an optional argument; at the end of the text; at a blank line of a TeX
  // document.
  bool StopsHere(bool bracket) const {
    const char16_t c = Peek();
    switch (c) {
      case 0:
        return AtEnd();
      case u'}':
        return braces_ > 0;
      case u']':
        return bracket;
      case u'&':
        return cells_ > 0;
      case u'$':
        return closer_ == Closer::Dollar || (closer_ == Closer::DoubleDollar && Peek(1) == u'$');
      case u'\\': {
        const std::u16string_view name = NameAt(pos_);
        if (name == u")") return closer_ == Closer::Paren;
        if (name == u"]") return closer_ == Closer::Bracket;
        if (name == u"\\") return cells_ > 0;
        if (name == u"right" || name == u"middle") return lefts_ > 0;
        if (name == u"end") {
          const std::u16string_view env = EnvironmentNameAt(pos_ + 4);
          return std::find(environments_.begin(), environments_.end(), env) != environments_.end();
        }
        return false;
      }
      default:
        return false;
    }
  }

  // Items of a formula up to a stop (not consumed). With `over` set, stops
  // at \over and \choose too.
  void MathList(bool bracket, bool over = false) {
    while (true) {
      if (!SkipMathSpace()) return;
      if (StopsHere(bracket)) return;
      if (over && (AtCommand(u"over") || AtCommand(u"choose"))) return;
      MathItem();
    }
  }

  // One item of a formula, with the scripts that follow it.
  void MathItem() {
    const char16_t c = Peek();
    switch (c) {
      case u'^':
      case u'_':
        Scripts();
        return;
      case u'{':
        BraceGroup();
        return;
      case u'&':
        ++pos_;  // an alignment mark outside a matrix
        return;
      case u'}':  // closes no group
      case u']':
      case u'$':
        EmitCharacter(c);
        ++pos_;
        return;
      case u'~':
        Emit(u' ');
        ++pos_;
        return;
      case u'%':
        if (source_ == TeXSource::Document) {
          while (!AtEnd() && !IsNewLine(Peek())) ++pos_;
          return;
        }
        break;
      case u'\\':
        MathCommand();
        return;
      default:
        break;
    }
    EmitCharacter(c);
    ++pos_;
  }

  // A brace group of a formula (its "{" consumed): its content in place, or
  // a fraction for "{a \over b}".
  void Group() {
    Depth depth(depth_);
    ++braces_;
    const size_t start = out_.size();
    MathList(false, true);
    if (AtCommand(u"over") || AtCommand(u"choose")) {
      const bool choose = AtCommand(u"choose");
      TakeName();
      std::u16string first = out_.substr(start);
      out_.resize(start);
      if (choose) {
        Emit(MatrixOpen);
        Emit(DelimLeftParen);
        Emit(DelimRightParen);
        Emit(ColumnOpen);
        Emit(EntryOpen);
      } else {
        Emit(FractionOpen);
        Emit(NumeratorOpen);
      }
      const size_t numerator = out_.size();
      out_ += first;
      CloseSlot(numerator, choose ? EntryClose : NumeratorClose);
      Emit(choose ? EntryOpen : DenominatorOpen);
      const size_t denominator = out_.size();
      MathList(false);
      CloseSlot(denominator, choose ? EntryClose : DenominatorClose);
      if (choose) {
        Emit(ColumnClose);
        Emit(MatrixClose);
      } else {
        Emit(Rule);
        Emit(FractionClose);
      }
    }
    --braces_;
    if (Peek() == u'}') ++pos_;
  }

  // The brace group at pos_, read, or kept as its text when it lies too deep.
  void BraceGroup() {
    if (TooDeep()) {
      EmitRawGroup();
      return;
    }
    ++pos_;
    Group();
  }

  // An argument: a brace group or a single item, written in place.
  void Argument() {
    if (TooDeep() || !SkipMathSpace()) return;
    Depth depth(depth_);
    if (Peek() == u'{') {
      BraceGroup();
      return;
    }
    if (StopsHere(false) || Peek() == u'^' || Peek() == u'_') return;
    if (Peek() == u'\\') {
      MathCommand();
    } else {
      EmitCharacter(Peek());
      ++pos_;
    }
  }
  // An argument in a slot opened by `open`.
  void Slot(CellCode open) {
    Emit(open);
    const size_t start = out_.size();
    Argument();
    CloseSlot(start, CloserOf(open));
  }

  // "^" and "_": a script alone, or a pair when the other follows.
  void Scripts() {
    const bool superscript = Peek() == u'^';
    ++pos_;
    const size_t start = out_.size();
    if (superscript && SkipMathSpace() && Peek() == u'o' && !IsLetter(Peek(1))) {
      ++pos_;  // "{}^o", the degree ring
      Emit(kDegreeRing);
      return;
    }
    if (superscript && (LooksAt(u"\\circ") || LooksAt(u"{\\circ}")) &&
        !IsLetter(Peek(LooksAt(u"{") ? 6 : 5))) {
      pos_ += LooksAt(u"{") ? 7 : 5;  // "^\circ", the degree ring
      Emit(kDegreeRing);
      return;
    }
    Emit(superscript ? UpperIndexOpen : LowerIndexOpen);
    const size_t content = out_.size();
    Argument();
    CloseSlot(content, superscript ? UpperIndexClose : LowerIndexClose);
    if (superscript && PrimesOnly(start)) return;
    SkipMathSpace();
    const char16_t other = superscript ? u'_' : u'^';
    if (Peek() != other) return;
    ++pos_;
    // The pair: superscript first, subscript second.
    std::u16string first(out_.begin() + static_cast<std::ptrdiff_t>(content), out_.end() - 1);
    out_.resize(start);
    Emit(IndicesOpen);
    if (superscript) {
      Emit(SuperscriptOpen);
      out_ += first;
      Emit(SuperscriptClose);
      Slot(SubscriptOpen);
    } else {
      Slot(SuperscriptOpen);
      Emit(SubscriptOpen);
      out_ += first;
      Emit(SubscriptClose);
    }
    Emit(IndicesClose);
  }
  // A superscript of primes only is an apostrophe, the double or the triple
  // prime; true when the superscript at `start` was one and is replaced.
  bool PrimesOnly(size_t start) {
    const size_t count = out_.size() - start - 2;
    if (count == 0 || count > 3) return false;
    for (size_t k = start + 1; k + 1 < out_.size(); ++k)
      if (out_[k] != kPrime) return false;
    static constexpr CellCode kPrimes[] = {u'\'', 60182, 60183};
    out_.resize(start);
    Emit(kPrimes[count - 1]);
    return true;
  }

  CellCode ReadDelimiter() {
    SkipMathSpace();
    const char16_t c = Peek();
    if (c == u'\\') {
      const std::u16string_view name = NameAt(pos_);
      if (const CellCode code = tex_read::DelimiterNamed(name)) {
        TakeName();
        return code;
      }
      return DelimEmpty;
    }
    if (const CellCode code = tex_read::DelimiterCharacter(c)) {
      ++pos_;
      return code;
    }
    return DelimEmpty;
  }

  void MathCommand() {
    const size_t from = pos_;
    const std::u16string_view name = TakeName();
    if (name.empty()) {
      EmitCharacter(u'\\');
      return;
    }
    const Command* command = tex_read::MathCommand(name);
    if (command == nullptr || (TooDeep() && command->act != Act::Atom)) {
      Unknown(from);
      return;
    }
    switch (command->act) {
      case Act::Atom:
        Emit(command->code);
        return;
      case Act::Word:
        EmitText(name == u"bmod" ? std::u16string_view(u"mod") : name);
        return;
      case Act::Space:
        if (name == u"hspace") {
          SkipBlanks();
          if (Peek() == u'{') SkipGroup();
        }
        for (int k = 0; k < command->count; ++k) Emit(u' ');
        return;
      case Act::Nothing:
        return;
      case Act::DropArgument:
        SkipMathSpace();
        if (Peek() == u'{') SkipGroup();
        return;
      case Act::Fraction: {
        Depth depth(depth_);
        Emit(FractionOpen);
        Slot(NumeratorOpen);
        Slot(DenominatorOpen);
        Emit(Rule);
        Emit(FractionClose);
        return;
      }
      case Act::Binomial: {
        Depth depth(depth_);
        Emit(MatrixOpen);
        Emit(DelimLeftParen);
        Emit(DelimRightParen);
        Emit(ColumnOpen);
        Slot(EntryOpen);
        Slot(EntryOpen);
        Emit(ColumnClose);
        Emit(MatrixClose);
        return;
      }
      case Act::Root: {
        Depth depth(depth_);
        Emit(RootOpen);
        Emit(RootIndexOpen);
        const size_t degree = out_.size();
        SkipMathSpace();
        if (Peek() == u'[') {
          ++pos_;
          MathList(true);
          if (Peek() == u']') ++pos_;
        }
        CloseSlot(degree, RootIndexClose);
        Slot(RadicandOpen);
        Emit(RadicalSign);
        Emit(Rule);
        Emit(RootClose);
        return;
      }
      case Act::Accent:
      case Act::MarkOver:
      case Act::OverSet:
      case Act::UnderSet:
        Decoration(*command);
        return;
      case Act::Left:
        LeftRight();
        return;
      case Act::Middle:
      case Act::Right:
      case Act::Big: {
        // Outside a \left group: the delimiter itself.
        const CellCode delimiter = ReadDelimiter();
        if (delimiter != DelimEmpty || command->act == Act::Big) {
          if (delimiter != DelimEmpty) Emit(delimiter);
        } else {
          Unknown(from);
        }
        return;
      }
      case Act::Begin:
        Environment(from);
        return;
      case Act::End:
        // An \end without its \begin: its text.
        TakeEnvironmentName();
        EmitSource(from);
        return;
      case Act::Text: {
        SkipMathSpace();
        if (Peek() != u'{') {
          Argument();
          return;
        }
        Depth depth(depth_);
        ++pos_;
        const int outerBraces = braces_;
        TextList(true);
        braces_ = outerBraces;
        if (Peek() == u'}') ++pos_;
        return;
      }
      case Act::Content:
        Argument();
        return;
      case Act::Blackboard: {
        SkipMathSpace();
        const size_t start = out_.size();
        Argument();
        if (out_.size() == start + 1)
          if (const CellCode code = tex_read::BlackboardLetter(out_.back()))
            out_.back() = static_cast<char16_t>(code);
        return;
      }
      case Act::RowEnd:
        SkipRowEndOption();  // a row end outside a matrix breaks nothing here
        return;
      case Act::Over:
      case Act::Choose:
        Unknown(from);
        return;
      case Act::Not: {
        SkipMathSpace();
        if (Peek() == u'=') {
          ++pos_;
          Emit(kNotEqual);
        } else if (AtCommand(u"in")) {
          TakeName();
          Emit(0x2209);
        } else if (AtCommand(u"equiv")) {
          TakeName();
          Emit(0x2262);
        } else {
          Unknown(from);
        }
        return;
      }
    }
  }

  // A command the reader does not know (or one deeper than it reads): its
  // text and its arguments' text, as they stand.
  void Unknown(size_t from) {
    EmitSource(from);
    EmitRawArguments();
  }

  // \overline{x}, \underbrace{x}, \dot{x}, \overset{a}{b}, \underset{a}{b}.
  void Decoration(const Command& command) {
    Depth depth(depth_);
    const size_t start = out_.size();
    Emit(DecorOpen);
    const bool under = command.act == Act::UnderSet ||
                       (command.act == Act::Accent &&
                        (command.code == AccentBraceUnder ||
                         (command.code >= AccentLineUnder && command.code <= AccentLeftRightArrowUnder)));
    std::u16string underPart;
    switch (command.act) {
      case Act::Accent:
        if (!under) Emit(command.code);
        break;
      case Act::MarkOver:
        Emit(OverOpen);
        Emit(command.code);
        Emit(OverClose);
        break;
      case Act::OverSet:
        Slot(OverOpen);
        break;
      default: {  // \underset: the under part comes first in the TeX
        const size_t at = out_.size();
        Slot(UnderOpen);
        underPart = out_.substr(at);
        out_.resize(at);
        break;
      }
    }
    Emit(BaseOpen);
    const size_t base = out_.size();
    Argument();
    CloseSlot(base, BaseClose);
    if (command.act == Act::Accent && under) Emit(command.code);
    out_ += underPart;
    Emit(DecorClose);
    if (!under) JoinDecorations(start, base);
  }

  // Whether out_[from, to) is exactly one structure opened by `open`.
  bool HoldsOneStructure(size_t from, size_t to, CellCode open) const {
    if (to - from < 3 || out_[from] != open || out_[to - 1] != CloserOf(open)) return false;
    int level = 0;
    for (size_t k = from; k < to; ++k) {
      if (out_[k] == open) ++level;
      if (out_[k] == CloserOf(open) && --level == 0 && k + 1 != to) return false;
    }
    return true;
  }

  // "\overline{\underline{b}}" and "\overset{a}{\underset{c}{b}}" are the
  // export's writing of one decoration with both parts: a decoration whose
  // base is exactly one decoration without an over part becomes that one
  // decoration with this over part.
  void JoinDecorations(size_t start, size_t base) {
    // out_: start: DecorOpen, over part, BaseOpen, [base..]: content, BaseClose, DecorClose
    const size_t end = out_.size() - 2;  // the BaseClose
    if (!HoldsOneStructure(base, end, DecorOpen) || out_[base + 1] != BaseOpen) return;
    // The inner decoration's parts after its DecorOpen, behind this one's
    // over part.
    std::u16string joined = out_.substr(start, base - 1 - start);  // DecorOpen and the over part
    joined.append(out_, base + 1, end - base - 1);                 // the inner base, under part, DecorClose
    out_.resize(start);
    out_ += joined;
  }

  // \left D ... \middle D ... \right D; with one element that is a bare
  // matrix, the delimiters are the matrix's own.
  void LeftRight() {
    Depth depth(depth_);
    const size_t start = out_.size();
    Emit(BracketOpen);
    Emit(ReadDelimiter());
    ++lefts_;
    int elements = 0;
    size_t element = 0;
    while (true) {
      Emit(ElementOpen);
      element = out_.size();
      MathList(false);
      CloseSlot(element, ElementClose);
      ++elements;
      if (AtCommand(u"middle")) {
        TakeName();
        Emit(ReadDelimiter());
        continue;
      }
      if (AtCommand(u"right")) {
        TakeName();
        Emit(ReadDelimiter());
      } else {
        Emit(DelimEmpty);  // no \right: the group ends where the formula ends
      }
      break;
    }
    --lefts_;
    Emit(BracketClose);
    if (elements != 1) return;
    // BracketOpen L ElementOpen [matrix] ElementClose R BracketClose
    const size_t end = out_.size() - 3;  // the ElementClose
    if (!HoldsOneStructure(element, end, MatrixOpen) || out_[element + 1] != kBareDelimiter) return;
    const char16_t left = out_[start + 1];
    const char16_t right = out_[out_.size() - 2];
    std::u16string matrix = out_.substr(element, end - element);
    matrix[1] = left;
    matrix[2] = right;
    out_.resize(start);
    out_ += matrix;
  }

  // \begin{name} in a formula (the \begin consumed).
  void Environment(size_t from) {
    const std::u16string_view name = TakeEnvironmentName();
    const EnvironmentKind* kind = FindEnvironment(name);
    if (kind == nullptr || kind->kind == EnvironmentKind::Zone || kind->kind == EnvironmentKind::Rows) {
      // Unknown, or a formula environment inside a formula: its text, and
      // its content read on.
      EmitSource(from);
      return;
    }
    Depth depth(depth_);
    if (kind->argument) {
      SkipMathSpace();
      if (Peek() == u'{') SkipGroup();
    }
    environments_.push_back(name);
    const bool lines = kind->kind == EnvironmentKind::Lines;
    ++cells_;
    struct Span {
      size_t from, to;
    };
    std::vector<std::vector<Span>> rows(1);
    const size_t base = out_.size();
    size_t entry = out_.size();
    while (true) {
      MathList(false);
      if (Peek() == u'&') {
        ++pos_;
        if (lines) continue;
        rows.back().push_back({entry, out_.size()});
        entry = out_.size();
        continue;
      }
      rows.back().push_back({entry, out_.size()});
      entry = out_.size();
      if (AtCommand(u"\\")) {
        pos_ += 2;
        SkipRowEndOption();
        rows.emplace_back();
        continue;
      }
      break;
    }
    --cells_;
    if (AtCommand(u"end") && EnvironmentNameAt(pos_ + 4) == name) {
      pos_ += 4;
      TakeEnvironmentName();
    }
    environments_.pop_back();
    size_t columns = 0;
    for (const auto& row : rows) columns = std::max(columns, row.size());
    // A row end after the last row makes no row. (In a matrix of one column
    // it is an empty last entry: the export writes that so.)
    if (columns > 1 && rows.back().size() == 1 && rows.back()[0].from == rows.back()[0].to) rows.pop_back();
    std::u16string matrix;
    matrix.reserve(out_.size() - base + 8 + 3 * rows.size() * columns);
    matrix.push_back(MatrixOpen);
    matrix.push_back(static_cast<char16_t>(kind->left));
    matrix.push_back(static_cast<char16_t>(kind->right));
    if (kind->left == kBareDelimiter) bareMatrices_ = true;
    for (size_t column = 0; column < columns; ++column) {
      matrix.push_back(ColumnOpen);
      for (const auto& row : rows) {
        matrix.push_back(EntryOpen);
        if (column < row.size() && row[column].to > row[column].from) {
          matrix.append(out_, row[column].from, row[column].to - row[column].from);
        } else {
          matrix.push_back(Placeholder);
        }
        matrix.push_back(EntryClose);
      }
      matrix.push_back(ColumnClose);
    }
    matrix.push_back(MatrixClose);
    out_.resize(base);
    out_ += matrix;
  }

  std::u16string Finish() {
    DropBreakSpace();
    if (out_.empty() || out_.back() != LineEnd) Emit(LineEnd);
    if (bareMatrices_)
      std::replace(out_.begin(), out_.end(), static_cast<char16_t>(kBareDelimiter),
                   static_cast<char16_t>(DelimEmpty));
    std::u16string letter = RepairCodeString(out_);
    if (!LetterFits(letter)) throw SExceptionLetterTooLarge();
    return letter;
  }

  std::u16string_view in_;
  TeXSource source_;
  size_t pos_ = 0;
  std::u16string out_;
  int depth_ = 0;
  Closer closer_ = Closer::None;
  int braces_ = 0;  // brace groups open in the formula
  int lefts_ = 0;   // \left groups open in the formula
  int cells_ = 0;   // matrices open in the formula
  bool inZone_ = false;
  bool bareMatrices_ = false;
  size_t breakSpaceAt_ = std::u16string::npos;
  std::vector<std::u16string_view> environments_;
};

}  // namespace

std::u16string ReadTeX(std::u16string_view tex, TeXSource source) {
  if (tex.size() > kMaxTeXUnits) throw SExceptionLetterTooLarge();
  return WithMemoryError([&] { return Reader(tex, source).Run(); });
}

bool HoldsTeXMath(std::u16string_view text) {
  if (text.size() > kMaxTeXUnits) return false;
  Reader reader(text, TeXSource::PlainText);
  return reader.IsLoneFormula() || reader.FirstPlainFormula() != std::u16string_view::npos;
}

}  // namespace vellumite
