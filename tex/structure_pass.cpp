#include <cstdint>
#include <vector>

#include "tex/tex_passes.h"

namespace vellumite::tex_detail {

namespace {

constexpr std::u16string_view kNewLine = u"\r\n";
constexpr std::u16string_view kBeginEquation = u"\\begin{equation}\r\n";
constexpr std::u16string_view kEndEquation = u"\r\n\\end{equation}";
constexpr std::u16string_view kRowEnd = u"\\\\ ";
// The two prime symbols.
constexpr CellCode kDoublePrime = 60182;
constexpr CellCode kTriplePrime = 60183;

// Pass 3 reads the decoration markers themselves: each stands in the text as
// its own unit.
constexpr char16_t kDecorationUnits[] = {DecorOpen, DecorClose, OverOpen,  OverClose,
                                         BaseOpen,  BaseClose,  UnderOpen, UnderClose};

std::u16string_view DecorationUnit(CellCode code) {
  for (const char16_t& unit : kDecorationUnits)
    if (unit == code) return std::u16string_view(&unit, 1);
  return {};
}

class StructureWriter {
 public:
  explicit StructureWriter(std::vector<Piece>& pieces) : pieces_(pieces) {}

  std::u16string Run(bool& decorations) {
    out_.reserve(pieces_.size() * 2);
    delimiterRole_.assign(pieces_.size(), Role::None);
    for (i_ = 0; i_ < pieces_.size(); ++i_) Write(pieces_[i_]);
    CloseAll();
    decorations = decorations_;
    return std::move(out_);
  }

 private:
  struct Group {
    CellCode opener;
    std::u16string_view closeText;
  };

  // How a delimiter of a bracket structure is written, so that it stretches
  // around what it holds as the picture's delimiters do.
  enum class Role : uint8_t { None, Left, Middle, Right };
  // Matrix entries follow the shown delimiter when only one is shown.
  enum class Align : uint8_t { Centre, Left, Right };

  CellCode Code(size_t k) const { return k < pieces_.size() ? pieces_[k].code : Filler; }

  // The index past the group that opens at `open` (its closer included), or
  // npos when it does not close within its line and formula.
  size_t PastGroup(size_t open) const {
    const CellCode opener = pieces_[open].code;
    int depth = 0;
    for (size_t k = open; k < pieces_.size(); ++k) {
      const CellCode code = pieces_[k].code;
      if (code == LineEnd || code == FormulaOpen || code == FormulaClose) break;
      if (code == opener) ++depth;
      if (code == CloserOf(opener) && --depth == 0) return k + 1;
    }
    return std::u16string::npos;
  }

  // BracketOpen D (ElementOpen .. ElementClose D)* BracketClose, or
  // BracketOpen D D BracketClose: marks its
  // delimiters as left, middle and right; one of another shape is written as
  // it stands.
  void MarkBracketDelimiters(size_t open) {
    std::vector<size_t> delimiters;
    size_t k = open + 1;
    while (true) {
      if (k >= pieces_.size() || !IsDelimiter(pieces_[k].code)) return;
      delimiters.push_back(k++);
      if (Code(k) == BracketClose) break;
      // A structure without elements: its two delimiters side by side.
      if (delimiters.size() == 1 && IsDelimiter(Code(k)) && Code(k + 1) == BracketClose) continue;
      if (Code(k) != ElementOpen) return;
      k = PastGroup(k);
      if (k == std::u16string::npos) return;
    }
    if (delimiters.size() < 2) return;  // \left needs its \right
    for (size_t d = 0; d < delimiters.size(); ++d)
      delimiterRole_[delimiters[d]] = d == 0                       ? Role::Left
                                      : d + 1 == delimiters.size() ? Role::Right
                                                                   : Role::Middle;
  }

  // The alignment of the matrix whose rewritten body begins at `body` (the
  // left delimiter stands before it, the right one after its end).
  Align MatrixAlign(size_t body) const {
    int depth = 0;
    size_t end = body;
    for (; end < pieces_.size(); ++end) {
      if (pieces_[end].code == MatrixBodyBegin) ++depth;
      if (pieces_[end].code == MatrixBodyEnd && --depth == 0) break;
    }
    if (body == 0 || end + 1 >= pieces_.size()) return Align::Centre;
    const bool leftShown = pieces_[body - 1].code != DelimEmpty;
    const bool rightShown = pieces_[end + 1].code != DelimEmpty;
    if (leftShown == rightShown) return Align::Centre;
    return leftShown ? Align::Left : Align::Right;
  }
  Align CurrentAlign() const { return aligns_.empty() ? Align::Centre : aligns_.back(); }
  // The entry ends: an entry of a left-aligned matrix is pushed to the left
  // of its column.
  void EndEntry() {
    if (matrixDepth_ > 0 && CurrentAlign() == Align::Left) out_ += u"\\hfill ";
  }
  CellCode Next() const { return Code(i_ + 1); }
  CellCode Previous() const { return i_ == 0 ? Filler : pieces_[i_ - 1].code; }
  bool InFormula() const { return math_ || display_; }

  void OpenFormula(bool display) {
    formulaStart_ = out_.size();
    formulaGroups_ = groups_.size();
    out_ += display ? kBeginEquation : u"$";
    (display ? display_ : math_) = true;
    contentStart_ = out_.size();
  }

  // Ends the open formula with the groups opened inside it. One that wrote
  // nothing leaves no trace, since "$$" would open display math and an empty
  // equation holds a blank line.
  void CloseFormula() {
    if (!InFormula()) return;
    while (groups_.size() > formulaGroups_) PopGroup();
    if (out_.size() == contentStart_) {
      out_.resize(formulaStart_);
    } else {
      out_ += display_ ? kEndEquation : u"$";
    }
    display_ = math_ = false;
  }

  // A zone that begins a line and ends it (touching zones count as one).
  bool ZoneIsWholeLine() const {
    for (size_t k = i_ + 1; k < pieces_.size(); ++k) {
      const CellCode code = pieces_[k].code;
      if (code == LineEnd) return false;
      if (code != FormulaClose || Code(k + 1) == FormulaOpen) continue;
      return Code(k + 1) == LineEnd || k + 1 == pieces_.size();
    }
    return false;
  }

  void WriteFormulaOpen() {
    // Inside an open formula (touching zones) the formula goes on.
    if (InFormula()) return;
    OpenFormula(i_ == 0 || (Previous() == LineEnd && ZoneIsWholeLine()));
  }

  bool DegreeHoldsClosingBracket() const {
    int depth = 0;
    for (size_t k = i_; k < pieces_.size(); ++k) {
      const CellCode code = pieces_[k].code;
      if (code == u']') return true;
      if (code == LineEnd) break;
      if (code == RootIndexOpen) ++depth;
      if (code == RootIndexClose && --depth == 0) break;
    }
    return false;
  }

  // Groups: an opener's text is written when it is pushed and its closer's
  // text when its closer pops it; a closer that does not close the innermost
  // open group has nothing to close.
  void OpenGroup(CellCode opener, std::u16string_view text, std::u16string_view closeText) {
    out_ += text;
    groups_.push_back({opener, closeText});
  }
  void CloseGroup(CellCode closer) {
    if (groups_.empty() || CloserOf(groups_.back().opener) != closer) return;
    // A formula opened inside the group (only broken codes do that) ends with it.
    if (InFormula() && groups_.size() <= formulaGroups_) CloseFormula();
    PopGroup();
  }
  void PopGroup() {
    out_ += groups_.back().closeText;
    groups_.pop_back();
  }
  // Nothing stays open past a line end or the end of the text.
  void CloseAll() {
    CloseFormula();
    while (!groups_.empty()) PopGroup();
  }

  // Scripts side by side (and a script or an apostrophe after a prime) are
  // laid out one after the other; TeX would put the second on the same base ("Double
  // superscript"), so it gets an empty one.
  // Spaces between them do not count: TeX ignores them in math.
  void SeparateScripts() {
    if (OnlySpacesSince(scriptEndAt_)) out_ += u"{}";
  }
  bool OnlySpacesSince(size_t at) const {
    return at <= out_.size() && out_.find_first_not_of(u' ', at) == std::u16string::npos;
  }

  // A character beyond ASCII that passes unchanged is a text character: in
  // math TeX cannot put an accent on it, so it goes into \text, one group for
  // a run (which keeps a surrogate pair together).
  void WriteTextInMath(char16_t unit) {
    if (textRunEnd_ == out_.size()) {
      out_.pop_back();
    } else {
      out_ += u"\\text{";
    }
    WriteTextUnit(unit);
    out_.push_back(u'}');
    textRunEnd_ = out_.size();
  }

  // One unit of text. Cyrillic letters are set in the T2A encoding the
  // preamble loads beside T1, one group for a run.
  void WriteTextUnit(char16_t unit) {
    if (unit < 0x400 || unit > 0x4FF) {
      out_.push_back(unit);
      return;
    }
    if (cyrillicRunEnd_ == out_.size()) {
      out_.pop_back();
    } else {
      out_ += u"{\\fontencoding{T2A}\\selectfont ";
    }
    out_.push_back(unit);
    out_.push_back(u'}');
    cyrillicRunEnd_ = out_.size();
  }

  void Write(const Piece& piece) {
    if (piece.joinsFormula && !InFormula()) OpenFormula(false);
    switch (piece.code) {
      case FractionOpen:
        out_ += u"\\frac";
        break;
      case RootOpen:
        out_ += u"\\sqrt";
        break;
      case RootIndexOpen:
        // A degree that is a lone Placeholder is a square root: no brackets.
        if (Next() == Placeholder && Code(i_ + 2) == RootIndexClose) {
          OpenGroup(RootIndexOpen, {}, {});
        } else if (DegreeHoldsClosingBracket()) {
          // TeX would end the degree at that bracket.
          OpenGroup(RootIndexOpen, u"[{", u"}]");
        } else {
          OpenGroup(RootIndexOpen, u"[", u"]");
        }
        break;
      case NumeratorOpen:
      case DenominatorOpen:
      case RadicandOpen:
        OpenGroup(piece.code, u"{", u"}");
        break;
      case IndicesOpen:
        SeparateScripts();
        break;
      case UpperIndexOpen:
        SeparateScripts();
        [[fallthrough]];
      case SuperscriptOpen:
        OpenGroup(piece.code, u"^{", u"}");
        break;
      case LowerIndexOpen:
        SeparateScripts();
        [[fallthrough]];
      case SubscriptOpen:
        OpenGroup(piece.code, u"_{", u"}");
        break;
      case IndicesClose:
        scriptEndAt_ = out_.size();
        break;
      case DecorOpen:
      case OverOpen:
      case BaseOpen:
      case UnderOpen:
        OpenGroup(piece.code, DecorationUnit(piece.code), DecorationUnit(CloserOf(piece.code)));
        decorations_ = true;
        break;
      case RootIndexClose:
      case NumeratorClose:
      case DenominatorClose:
      case RadicandClose:
      case SuperscriptClose:
      case SubscriptClose:
      case DecorClose:
      case OverClose:
      case BaseClose:
      case UnderClose:
        CloseGroup(piece.code);
        break;
      case UpperIndexClose:
      case LowerIndexClose:
        CloseGroup(piece.code);
        scriptEndAt_ = out_.size();
        break;
      case BracketOpen:
        if (InFormula()) MarkBracketDelimiters(i_);
        break;
      case EntryOpen:
        if (matrixDepth_ > 0 && CurrentAlign() == Align::Right) out_ += u"\\hfill ";
        break;
      case EntryClose:
        if (matrixDepth_ > 0 && Next() == EntryOpen) {
          EndEntry();
          out_ += u"&";
        }
        break;
      case MatrixOpen:
        if (RewriteMatrix(pieces_, i_)) out_ += u"\\left";
        break;
      case MatrixBodyBegin:
        out_ += u"\\begin{matrix}";
        ++matrixDepth_;
        aligns_.push_back(MatrixAlign(i_));
        break;
      case MatrixRowEnd:
        EndEntry();
        out_ += kRowEnd;
        rowEndAt_ = out_.size();
        break;
      case MatrixBodyEnd:
        // The last row needs no row end.
        if (rowEndAt_ == out_.size()) out_.resize(out_.size() - kRowEnd.size());
        out_ += u"\\end{matrix}\\right";
        if (matrixDepth_ > 0) --matrixDepth_;
        if (!aligns_.empty()) aligns_.pop_back();
        break;
      case FormulaOpen:
        WriteFormulaOpen();
        break;
      case FormulaClose:
        // Touching zones are one formula.
        if (Next() != FormulaOpen) CloseFormula();
        break;
      case LineEnd:
        CloseAll();
        out_ += kNewLine;
        out_ += kNewLine;
        if (Next() == LineEnd) ++i_;
        break;
      default:
        if (IsAccent(piece.code)) {
          out_.push_back(static_cast<char16_t>(piece.code));
          decorations_ = true;
        } else {
          if (delimiterRole_[i_] != Role::None && InFormula()) {
            const Role role = delimiterRole_[i_];
            out_ += role == Role::Left ? u"\\left" : role == Role::Middle ? u"\\middle" : u"\\right";
            // The empty delimiter prints nothing elsewhere; here it is TeX's.
            if (piece.text.empty()) out_ += u". ";
          }
          // Atoms; markers without a TeX form carry no text. In math TeX
          // reads an apostrophe as a superscript prime.
          if (piece.code == u'\'' && InFormula()) SeparateScripts();
          // A star right after a row end would make it the starred row end.
          if (piece.code == u'*' && matrixDepth_ > 0 && OnlySpacesSince(rowEndAt_)) out_ += u"{}";
          out_ += piece.before;
          if (InFormula() && !piece.inWord && piece.code >= 0x80 && piece.text.size() == 1 &&
              piece.text[0] == piece.code) {
            WriteTextInMath(piece.code);
          } else if (piece.text.size() == 1) {
            WriteTextUnit(piece.text[0]);
          } else {
            out_ += piece.text;
          }
          out_ += piece.after;
          // The primes are spelled as a superscript of their own.
          if (piece.code == kDoublePrime || piece.code == kTriplePrime) scriptEndAt_ = out_.size();
        }
        break;
    }
  }

  std::vector<Piece>& pieces_;
  std::u16string out_;
  size_t i_ = 0;
  bool math_ = false;
  bool display_ = false;
  bool decorations_ = false;
  size_t formulaStart_ = 0;
  size_t contentStart_ = 0;
  size_t formulaGroups_ = 0;  // groups open when the formula began
  size_t rowEndAt_ = std::u16string::npos;
  size_t scriptEndAt_ = std::u16string::npos;
  size_t textRunEnd_ = std::u16string::npos;
  size_t cyrillicRunEnd_ = std::u16string::npos;
  int matrixDepth_ = 0;
  std::vector<Group> groups_;
  std::vector<Role> delimiterRole_;
  std::vector<Align> aligns_;  // of the open matrices, innermost last
};

}  // namespace

std::u16string StructurePass(std::vector<Piece>& pieces, bool& decorations) {
  return StructureWriter(pieces).Run(decorations);
}

}  // namespace vellumite::tex_detail
